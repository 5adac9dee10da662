// The BIOS keyboard buffer and the scripted typist of headless runs.
//
// The BIOS holds up to 15 key words; a key typed into a full buffer is lost, as on a PC.
// A key script (console::ParseKeyScript notation, HBX_KEYS) is typed like this: each key
// waits until the program has taken every key before it, then for the virtual time of the
// wait:MS items in front of it, counted from the moment the program read the last key (or
// from the start); an ahead:KEY is typed together with the key before it. Mouse items mean
// nothing to the VGA machine and are passed over.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/console/console.h"

namespace vga {

class BiosKeyBuffer {
public:
    static constexpr std::size_t kCapacity = 15;
    bool Push(console::KeyCode key);  // false when the buffer is full
    std::optional<console::KeyCode> Peek() const;
    std::optional<console::KeyCode> Pop();
    bool empty() const { return count_ == 0; }

private:
    std::array<console::KeyCode, kCapacity> keys_{};
    std::size_t first_ = 0, count_ = 0;
};

class ScriptedKeys {
public:
    explicit ScriptedKeys(std::vector<console::ScriptItem> items);

    bool keysLeft() const;
    // When the next key is typed; once no key is left, when the script ends (its last waits
    // counted). Microseconds of machine time.
    std::uint64_t nextTime() const;
    // The next key and the keys typed ahead behind it; the script moves past them.
    std::vector<console::KeyCode> Take();
    // The program took a key from the buffer at `now`.
    void KeyRead(std::uint64_t now) { lastRead_ = now; }

private:
    bool isKey(std::size_t index) const;

    std::vector<console::ScriptItem> items_;
    std::size_t next_ = 0;
    std::uint64_t lastRead_ = 0;
};

}  // namespace vga
