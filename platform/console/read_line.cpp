// CRT-style line input over the key reads and teletype output.
#include "platform/console/console.h"

namespace console {

std::string ReadLine(size_t maxLength) {
    std::string line;
    const auto takeBack = [&line] {
        // Needs a non-empty line, which both uses check first. \b only moves the cursor, so a
        // space has to blank the character between two moves.
        line.pop_back();
        Write("\b \b");
    };
    while (true) {
        const KeyCode key = ReadKeyWord();
        const uint8_t ch = AsciiOf(key);
        if (key == kbEnter) {
            WriteLn();
            return line;
        }
        // Other codes below 0x20, and characters past maxLength, are dropped without an echo.
        if (ch == 0x08) {
            if (!line.empty()) takeBack();
        } else if (ch == 0x1B) {
            while (!line.empty()) takeBack();
        } else if (ch >= 0x20 && line.size() < maxLength) {
            line += char(ch);
            WriteChar(ch);
        }
    }
}

}  // namespace console
