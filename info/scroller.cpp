// F2: the maker's message in 8 x 8 glyphs, drawn as a wavy field of dots in mode 13h.
#include <cstdint>
#include <string_view>

#include "info/cp437_text.h"
#include "info/info.h"
#include "info/retrace.h"
#include "info/tables.h"

namespace info {
namespace {

constexpr std::string_view kScrollerUtf8 =
    "+++ BME präsentiert Hyperbale, den Archivierer mit fünf Methoden von SuperFast bis Max "
    "+++ Archive packen, prüfen und entpacken, mit Kommentaren und Paßwörtern, über viele "
    "Disketten und als Programm, das sich selbst entpackt +++ Viel Spaß von BME +++ ";

// Counted in code page 437 characters, not bytes: each umlaut and ß takes two bytes in the UTF-8
// literal but one entry in codes.
constexpr std::size_t kScrollerLength = Cp437Length(kScrollerUtf8);
static_assert(kScrollerLength == 251);

struct ScrollerText {
    std::array<std::uint8_t, kScrollerLength> codes{};
    bool complete = true;
};

// Runs at compile time. The loop steps through codes while `at` steps through the UTF-8 bytes by
// each character's own length, so the two drift apart from the first umlaut on. One unknown
// character clears complete for good, and the assertion below stops the build.
constexpr ScrollerText EncodeScrollerText() {
    ScrollerText text;
    std::size_t at = 0;
    for (std::uint8_t& code : text.codes) {
        const Cp437Char ch = DecodeCp437(kScrollerUtf8, at);
        text.complete = text.complete && ch.known;
        code = ch.code;
        at += ch.length;
    }
    return text;
}

constexpr ScrollerText kScrollerText = EncodeScrollerText();
static_assert(kScrollerText.complete, "the scroller text has a character outside code page 437");

constexpr int kMatrixColumns = 56, kMatrixRows = 8;

}  // namespace

// Each pass of the outer loop feeds one character into a 56 x 8 matrix, one glyph column per
// frame, and redraws all 448 dots at waving positions. Keys are looked at only between characters,
// so a key takes effect after up to eight frames.
void ScrollerDemo(Viewer& viewer) {
    vga::Machine& machine = viewer.vga;
    RestoreCursor(viewer);
    machine.SetVideoMode(vga::kTextMode);
    const std::array<std::int16_t, 256> wave = ComputeWaveTable();
    const auto font = machine.graphicsFont();
    SetPaletteLevel(viewer, 63);
    machine.SetVideoMode(vga::kGraphicsMode);

    std::uint8_t colour[kMatrixColumns][kMatrixRows] = {};
    std::uint16_t offset[kMatrixColumns][kMatrixRows] = {};
    std::size_t p = 1;  // the next character, counted from 1
    std::uint16_t phase = 0;
    do {
        const std::uint8_t ch = kScrollerText.codes[p - 1];
        if (++p > kScrollerLength) p = 1;
        for (int j = 0; j < 8; ++j) {
            for (int l = 0; l < kMatrixColumns - 1; ++l) {
                for (int k = 0; k < kMatrixRows; ++k) colour[l][k] = colour[l + 1][k];
            }
            for (int k = 0; k < kMatrixRows; ++k) {
                const bool set = (font[8 * ch + k] >> (7 - j)) & 1;
                // p has already moved on to the next character here. After the last one it is 1,
                // so k = 0, j = 7 gives -6, stored as 65530; 65530 % 70 + 32 = 42. Colours stay
                // within 32 to 101, and 0 remains free for unset dots.
                const auto hue = static_cast<std::uint16_t>(k + p - j);
                colour[kMatrixColumns - 1][k] = set ? static_cast<std::uint8_t>(hue % 70 + 32) : 0;
            }
            // Both waits are needed: the first lets a retrace in progress run out, so a short
            // drawing pass cannot use the same one twice.
            WaitWhileRetrace(machine);
            WaitUntilRetrace(machine);
            for (int l = 0; l < kMatrixColumns; ++l) {
                for (int k = 0; k < kMatrixRows; ++k) {
                    // Blanks the dot's old place before offset, the only record of it, is
                    // overwritten. In the first frame every offset is 0, so this merely clears the
                    // top left pixel.
                    machine.WriteMemory(vga::kGraphicsSegment, offset[l][k], 0);
                    const int row =
                        5 * k + wave[static_cast<std::uint16_t>(phase + l + 3 * k) % 255];
                    const int column = 5 * l + wave[static_cast<std::uint16_t>(k + l) % 255] - 100;
                    offset[l][k] = static_cast<std::uint16_t>(row * 320 + column);
                    machine.WriteMemory(vga::kGraphicsSegment, offset[l][k], colour[l][k]);
                }
            }
            // Read as unsigned, the remainder with the sign of the dividend: 0, 65535, 254, ...
            phase = static_cast<std::uint16_t>((static_cast<int>(phase) - 1) % 255);
        }
    } while (!machine.KeyCodeWaiting());
    machine.ReadKeyCode();
    machine.SetVideoMode(vga::kTextMode);
}

}  // namespace info
