/*
 * A ring buffer of keys and a cursor that walks a script's items. Script time restarts at each
 * KeyRead, so a due time only holds for keys whose predecessors have been read.
 */
#include "platform/vga/keyboard.h"

namespace vga {

using console::ScriptItem;

bool BiosKeyBuffer::Push(console::KeyCode key) {
    if (count_ == kCapacity) return false;
    // Wraps past the end of the array: with first_ 13 and count_ 4 the key goes to slot 17 % 15 =
    // 2.
    keys_[(first_ + count_) % kCapacity] = key;
    ++count_;
    return true;
}

std::optional<console::KeyCode> BiosKeyBuffer::Peek() const {
    if (count_ == 0) return std::nullopt;
    return keys_[first_];
}

std::optional<console::KeyCode> BiosKeyBuffer::Pop() {
    const auto key = Peek();
    if (key) {
        first_ = (first_ + 1) % kCapacity;
        --count_;
    }
    return key;
}

ScriptedKeys::ScriptedKeys(std::vector<ScriptItem> items) : items_(std::move(items)) {}

bool ScriptedKeys::isKey(std::size_t index) const {
    const ScriptItem& item = items_[index];
    return item.kind == ScriptItem::Kind::Input && item.event.kind == console::EventKind::Key;
}

bool ScriptedKeys::keysLeft() const {
    for (std::size_t i = next_; i < items_.size(); ++i) {
        if (isKey(i)) return true;
    }
    return false;
}

// Sums the waits up to the next key: lastRead_ 1000 with waits of 200 and 300 ms gives 501000.
std::uint64_t ScriptedKeys::nextTime() const {
    std::uint64_t due = lastRead_;
    for (std::size_t i = next_; i < items_.size() && !isKey(i); ++i) {
        if (items_[i].kind == ScriptItem::Kind::Wait) due += std::uint64_t{items_[i].waitMs} * 1000;
    }
    return due;
}

std::vector<console::KeyCode> ScriptedKeys::Take() {
    std::vector<console::KeyCode> keys;
    while (next_ < items_.size() && !isKey(next_)) ++next_;
    // The trailing waits are now skipped, so nextTime no longer counts them; ask keysLeft first.
    if (next_ == items_.size()) return keys;
    keys.push_back(items_[next_++].event.key);
    while (next_ < items_.size() && isKey(next_) && items_[next_].typedAhead) {
        keys.push_back(items_[next_++].event.key);
    }
    return keys;
}

}  // namespace vga
