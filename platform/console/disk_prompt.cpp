#include "platform/console/disk_prompt.h"

#include <optional>
#include <string>

namespace console {
namespace {

constexpr int kStatusRow = kRows - 1;
// The colours of the programs' status-line texts: a question (light red blinking on black),
// and a text that waits for a key (light grey blinking on black).
constexpr uint8_t kQuestionAttr = kBlink | LightRed;
constexpr uint8_t kKeyWaitAttr = kBlink | LightGray;
constexpr size_t kMaxDigits = 3;

std::string DiskText(int disk) {
    return disk == 0 ? "keine Diskette" : "Diskette " + std::to_string(disk);
}

// The row holds `text` alone, the cursor after it when `cursor` is set.
void ShowRow(const std::string& text, uint8_t attr, bool cursor) {
    PutText(0, kStatusRow, std::string(kColumns, ' '), Black);
    PutText(0, kStatusRow, text, attr);
    const int end = int(text.size());
    SetCursorPosition(end < kColumns ? end : kColumns - 1, kStatusRow);
    SetCursorShape(cursor ? kCursorNormal : kCursorNormal | kCursorHiddenBit);
}

// Asks for the disk number; nothing after Esc, 0 for the next disk.
std::optional<int> AskNumber(const DiskInDrive& now, const std::function<KeyCode()>& nextKey) {
    const std::string question = std::string("Laufwerk ") + now.drive + ": " + DiskText(now.disk) +
                                 "   Diskette Nr. (ENTER = " + std::to_string(now.nextDisk) +
                                 ", ESC = keine): ";
    std::string digits;
    while (true) {
        ShowRow(question + digits, kQuestionAttr, true);
        const KeyCode key = nextKey();
        const char typed = char(AsciiOf(key));
        if (key == kbEsc) return std::nullopt;
        if (key == kbEnter) return digits.empty() ? 0 : std::stoi(digits);
        if (key == kbBack && !digits.empty()) digits.pop_back();
        const bool digit = typed >= '0' && typed <= '9';
        if (digit && digits.size() < kMaxDigits && !(digits.empty() && typed == '0')) {
            digits += typed;
        }
    }
}

// The outcome of one round, shown until the next key; nothing after Esc.
std::optional<std::string> OneRound(const DiskChangeHook& hook,
                                    const std::function<KeyCode()>& nextKey) {
    const DiskInDrive now = hook.inDrive();
    if (now.drive == 0) return "Kein Wechsellaufwerk vorhanden";
    const std::optional<int> wanted = AskNumber(now, nextKey);
    if (!wanted) return std::nullopt;
    if (!hook.insert(*wanted)) return "Diskettenwechsel fehlgeschlagen";
    const DiskInDrive after = hook.inDrive();
    return "Diskette " + std::to_string(after.disk) + " in Laufwerk " + after.drive + ":";
}

}  // namespace

void RunDiskPrompt(const DiskChangeHook& hook, const std::function<KeyCode()>& nextKey) {
    while (const std::optional<std::string> outcome = OneRound(hook, nextKey)) {
        ShowRow(*outcome, kKeyWaitAttr, false);
        if (nextKey() != kbCtrlF4) return;
    }
}

}  // namespace console
