// The video BIOS: the INT 10h services hbxinfo calls, and the BIOS data area they keep.
//
// Like the ROM on a real card it programs the adapter through its ports (mode set, cursor,
// attribute registers) and keeps its variables in the data area at 0040:0000 (mode 0x49,
// columns 0x4A, cursor position 0x50, cursor shape 0x60, CRT controller port 0x63, rows - 1
// 0x84, character height 0x85), which programs read as words. Modes: 0x03 (80 x 25 colour
// text, 9-dot cells of 16 scan lines, the 8 x 16 font in plane 2) and 0x13 (320 x 200 in 256
// colours, the standard 256-colour palette).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/vga/adapter.h"
#include "platform/vga/font.h"

namespace vga {

inline constexpr std::uint8_t kTextMode = 0x03;
inline constexpr std::uint8_t kGraphicsMode = 0x13;
inline constexpr std::uint16_t kTextSegment = 0xB800;
inline constexpr std::uint16_t kGraphicsSegment = 0xA000;

// Offsets in the BIOS data area.
namespace bda {
inline constexpr std::uint16_t kVideoMode = 0x49;
inline constexpr std::uint16_t kColumns = 0x4A;
inline constexpr std::uint16_t kCursorPosition = 0x50;  // column, row of page 0
inline constexpr std::uint16_t kCursorShape = 0x60;     // end line, start line
inline constexpr std::uint16_t kCrtcPort = 0x63;
inline constexpr std::uint16_t kRowsMinusOne = 0x84;
inline constexpr std::uint16_t kCharHeight = 0x85;
}  // namespace bda

class VideoBios {
public:
    VideoBios(Adapter& adapter, const BiosFonts& fonts);

    // AH=00h. Modes other than 0x03 and 0x13 are refused: false, nothing changed.
    bool SetVideoMode(std::uint8_t mode);
    // AH=01h: high byte start scan line (bit 5 hides the cursor), low byte end line.
    void SetCursorShape(std::uint16_t shape);
    // AH=02h, page 0; positions off the screen are ignored.
    void SetCursorPosition(std::uint8_t column, std::uint8_t row);
    // AH=03h: CX, the cursor shape.
    std::uint16_t cursorShape() const { return dataWord(bda::kCursorShape); }
    // AX=1000h: one attribute controller register, the display left on.
    void SetAttributeRegister(std::uint8_t index, std::uint8_t value);
    // AX=1130h, BH=01h: the 8 x 8 graphics font, 8 bytes per character, bit 7 leftmost.
    std::span<const std::uint8_t, 256 * 8> graphicsFont() const { return fonts_.small; }
    // Writes a character in text mode as a CRT unit does: at the cursor in attribute `attr`;
    // CR, LF, BS and BEL act as controls; the line wraps and the screen scrolls up.
    void WriteCharacter(std::uint8_t ch, std::uint8_t attr);

    std::uint8_t dataByte(std::uint16_t offset) const { return data_[offset & 0xFF]; }
    std::uint16_t dataWord(std::uint16_t offset) const {
        return static_cast<std::uint16_t>(dataByte(offset) | dataByte(offset + 1) << 8);
    }

private:
    void SetDataWord(std::uint16_t offset, std::uint16_t value);
    void ProgramRegisters(std::uint8_t misc, std::span<const std::uint8_t> sequencer,
                          std::span<const std::uint8_t> crtc,
                          std::span<const std::uint8_t> graphics,
                          std::span<const std::uint8_t> attribute);
    void LoadDac(std::span<const Rgb> colours);
    void ScrollTextUp(std::uint8_t attr);

    Adapter& adapter_;
    const BiosFonts fonts_;
    std::array<std::uint8_t, 256> data_{};
};

// The colours the BIOS loads: the 64 of the EGA for text mode, the 256 of mode 13h.
std::array<Rgb, 64> TextModePalette();
std::array<Rgb, 256> GraphicsModePalette();

}  // namespace vga
