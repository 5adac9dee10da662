/*
 * Sets up the two video modes by writing register tables, palettes and video memory, and offers
 * the cursor, attribute and character services on top of them. The BIOS data area in data_ is the
 * shared state: a mode set records the screen size there, and cursor moves, scrolling and
 * character output read it back. Registers and colours go through the adapter's ports, a mode set
 * fills the planes directly, and characters are written through the text window. SetVideoMode has
 * to come first, because with zero columns recorded each cursor position is refused.
 */
#include "platform/vga/bios.h"

#include <algorithm>

namespace vga {
namespace {

constexpr std::uint8_t kTextColumns = 80;
constexpr std::uint8_t kTextRows = 25;
constexpr std::uint16_t kTextCursorShape = 0x0D0E;  // underline in a 16-line cell
constexpr std::uint8_t kBlankAttribute = 0x07;

// Register sets of the two modes, in port order (sequencer 0-4, CRT controller 0-0x18,
// graphics controller 0-8, attribute controller 0-0x14).
constexpr std::uint8_t kTextMisc = 0x67;  // colour ports, 28 MHz dot clock
// Map mask 0x03 opens planes 0 and 1 only, and memory mode 0x02 leaves odd/even addressing on, so
// character writes cannot touch the font in plane 2.
constexpr std::uint8_t kTextSequencer[] = {0x03, 0x00, 0x03, 0x00, 0x02};
constexpr std::uint8_t kTextCrtc[] = {0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00,
                                      0x4F, 0x0D, 0x0E, 0x00, 0x00, 0x00, 0x00, 0x9C, 0x8E,
                                      0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF};
// Register 6 holds 0x0E, whose bits 2-3 are 3: the window at 0xB8000.
constexpr std::uint8_t kTextGraphics[] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0E, 0x00, 0xFF};
constexpr std::uint8_t kTextAttribute[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14,
                                           0x07, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D,
                                           0x3E, 0x3F, 0x0C, 0x00, 0x0F, 0x08, 0x00};

constexpr std::uint8_t kGraphicsMisc = 0x63;  // colour ports, 25 MHz dot clock
// Map mask 0x0F opens all four planes, and memory mode 0x0E has the chain 4 bit set.
constexpr std::uint8_t kGraphicsSequencer[] = {0x03, 0x01, 0x0F, 0x00, 0x0E};
constexpr std::uint8_t kGraphicsCrtc[] = {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0xBF, 0x1F, 0x00,
                                          0x41, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x9C, 0x8E,
                                          0x8F, 0x28, 0x40, 0x96, 0xB9, 0xA3, 0xFF};
// Register 6 holds 0x05, whose bits 2-3 are 1: the 64 KB window at 0xA0000.
constexpr std::uint8_t kGraphicsGraphics[] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x05, 0x0F, 0xFF};
constexpr std::uint8_t kGraphicsAttribute[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06,
                                               0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D,
                                               0x0E, 0x0F, 0x41, 0x00, 0x0F, 0x00, 0x00};

// One ring of 24 hues of the 256-colour palette: from blue through magenta, red, yellow,
// green and cyan back towards blue, each component stepping through `levels`.
void AddHueRing(std::array<Rgb, 256>& palette, std::size_t at, const std::uint8_t (&levels)[5]) {
    // The levels must rise from the lowest to the highest. The caller leaves room for 24 entries
    // from `at`.
    const std::uint8_t lo = levels[0], hi = levels[4];
    for (int step = 0; step < 24; ++step) {
        // Six segments of four steps. Each stops one step short of its end colour, which is where
        // the next one starts, so no hue comes twice. With levels 0, 16, 31, 47, 63, step 5 is
        // segment 1, k 1: red 63, green 0, blue 47.
        const int segment = step / 4, k = step % 4;
        const std::uint8_t up = levels[k], down = levels[4 - k];
        Rgb colour;
        switch (segment) {
            case 0: colour = {up, lo, hi}; break;
            case 1: colour = {hi, lo, down}; break;
            case 2: colour = {hi, up, lo}; break;
            case 3: colour = {down, hi, lo}; break;
            case 4: colour = {lo, hi, up}; break;
            default: colour = {lo, down, hi}; break;
        }
        palette[at + step] = colour;
    }
}

}  // namespace

std::array<Rgb, 64> TextModePalette() {
    // Bits 0-2 are blue, green, red at 2/3 intensity; bits 3-5 add 1/3 of each.
    std::array<Rgb, 64> palette{};
    for (unsigned i = 0; i < 64; ++i) {
        auto level = [i](unsigned strong, unsigned weak) {
            // Both bits together give 42 + 21 = 63, the highest 6-bit value. Entry 0x14 has bits 2
            // and 4 set, which makes red 42, green 21, blue 0: the brown that text attribute 6
            // selects.
            return static_cast<std::uint8_t>(((i >> strong) & 1) * 42 + ((i >> weak) & 1) * 21);
        };
        palette[i] = {level(2, 5), level(1, 4), level(0, 3)};
    }
    return palette;
}

std::array<Rgb, 256> GraphicsModePalette() {
    std::array<Rgb, 256> palette{};
    // 0-15: the sixteen text colours (brown has the halved green).
    for (unsigned i = 0; i < 16; ++i) {
        // Bit 3 lifts all three components alike, so colour 12 is red 63, green 21, blue 21.
        const std::uint8_t bright = (i & 8) ? 21 : 0;
        palette[i] = {static_cast<std::uint8_t>(((i >> 2) & 1) * 42 + bright),
                      static_cast<std::uint8_t>(((i >> 1) & 1) * 42 + bright),
                      static_cast<std::uint8_t>((i & 1) * 42 + bright)};
    }
    // Without this, colour 6 would have equal red and green, a dark yellow.
    palette[6].green = 21;
    // 16-31: a grey ramp.
    constexpr std::uint8_t kGreys[16] = {0,  5,  8,  11, 14, 17, 20, 24,
                                         28, 32, 36, 40, 45, 50, 56, 63};
    for (unsigned i = 0; i < 16; ++i) palette[16 + i] = {kGreys[i], kGreys[i], kGreys[i]};
    // 32-247: three intensities, each in strong, medium and pale saturation.
    constexpr std::uint8_t kRings[9][5] = {
        {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
        {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
        {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
    // Nine rings of 24 fill 216 entries; the last starts at 32 + 192 = 224 and ends at 247.
    for (std::size_t ring = 0; ring < 9; ++ring) AddHueRing(palette, 32 + 24 * ring, kRings[ring]);
    return palette;  // 248-255 stay black
}

// The adapter is kept by reference and must outlive this object; the fonts are copied. No mode is
// set here.
VideoBios::VideoBios(Adapter& adapter, const BiosFonts& fonts) : adapter_(adapter), fonts_(fonts) {}

// Low byte first, as the PC stores words. Offsets wrap within the 256 bytes kept.
void VideoBios::SetDataWord(std::uint16_t offset, std::uint16_t value) {
    data_[offset & 0xFF] = static_cast<std::uint8_t>(value & 0xFF);
    data_[(offset + 1) & 0xFF] = static_cast<std::uint8_t>(value >> 8);
}

void VideoBios::ProgramRegisters(std::uint8_t misc, std::span<const std::uint8_t> sequencer,
                                 std::span<const std::uint8_t> crtcValues,
                                 std::span<const std::uint8_t> graphics,
                                 std::span<const std::uint8_t> attribute) {
    // The miscellaneous register goes first: its bit 0 moves the CRT controller to 0x3D4, where
    // the loop further down writes.
    adapter_.Out(kMiscWritePort, misc);
    for (std::size_t i = 0; i < sequencer.size(); ++i) {
        // The register number sits in the low byte and its value in the high byte: value 0x03 for
        // register 2 is sent as 0x0302.
        adapter_.OutWord(kSequencerPort, static_cast<std::uint16_t>(sequencer[i] << 8 | i));
    }
    for (std::size_t i = 0; i < crtcValues.size(); ++i) {
        adapter_.OutWord(kCrtcPort, static_cast<std::uint16_t>(crtcValues[i] << 8 | i));
    }
    for (std::size_t i = 0; i < graphics.size(); ++i) {
        adapter_.OutWord(kGraphicsPort, static_cast<std::uint16_t>(graphics[i] << 8 | i));
    }
    // Had a program left the port waiting for data, the first index below would be stored as a
    // value and the rest would be out of step.
    adapter_.In(kInputStatusPort);  // attribute controller to its index state
    for (std::size_t i = 0; i < attribute.size(); ++i) {
        // These indexes are below 0x20, so bit 5 is clear and the palette registers accept their
        // values.
        adapter_.Out(kAttributePort, static_cast<std::uint8_t>(i));
        adapter_.Out(kAttributePort, attribute[i]);
    }
    // Gives the palette back to the display. This is an index byte, so the port now waits for
    // data; the next user must read input status first.
    adapter_.Out(kAttributePort, attr::kPaletteAddressSource);
}

void VideoBios::LoadDac(std::span<const Rgb> colours) {
    adapter_.Out(kPelMaskPort, 0xFF);
    // One index is enough, as it advances after each third component; after 256 colours it is back
    // at 0.
    adapter_.Out(kDacWriteIndexPort, 0);
    for (unsigned i = 0; i < 256; ++i) {
        // Entries past the end of the span are loaded black, so text mode clears 64-255 of
        // whatever the last mode left there.
        const Rgb colour = i < colours.size() ? colours[i] : Rgb{};
        adapter_.Out(kDacDataPort, colour.red);
        adapter_.Out(kDacDataPort, colour.green);
        adapter_.Out(kDacDataPort, colour.blue);
    }
}

bool VideoBios::SetVideoMode(std::uint8_t mode) {
    if (mode == kTextMode) {
        ProgramRegisters(kTextMisc, kTextSequencer, kTextCrtc, kTextGraphics, kTextAttribute);
        LoadDac(TextModePalette());
        // Blank cells over the whole text window; the 8 x 16 font into plane 2.
        auto characters = adapter_.planeForBios(0);
        auto attributes = adapter_.planeForBios(1);
        // Filling the planes directly covers all 64 KB of each and does not depend on the map mask
        // or the decoded window.
        std::fill(characters.begin(), characters.end(), ' ');
        std::fill(attributes.begin(), attributes.end(), kBlankAttribute);
        auto generator = adapter_.planeForBios(2);
        std::fill(generator.begin(), generator.end(), 0);
        for (std::size_t ch = 0; ch < 256; ++ch) {
            // Each glyph has a slot of 32 bytes but only 16 rows; the rest keep the zeros just
            // filled in. Character 65 is copied from offset 1040 to offset 2080.
            std::copy_n(fonts_.tall.begin() + ch * 16, 16, generator.begin() + ch * 32);
        }
        data_[bda::kVideoMode] = kTextMode;
        // The size must be recorded before SetCursorPosition at the end, which checks against it.
        SetDataWord(bda::kColumns, kTextColumns);
        data_[bda::kRowsMinusOne] = kTextRows - 1;
        SetDataWord(bda::kCharHeight, 16);
        SetCursorShape(kTextCursorShape);
    } else if (mode == kGraphicsMode) {
        ProgramRegisters(kGraphicsMisc, kGraphicsSequencer, kGraphicsCrtc, kGraphicsGraphics,
                         kGraphicsAttribute);
        LoadDac(GraphicsModePalette());
        for (std::size_t p = 0; p < kPlaneCount; ++p) {
            auto plane = adapter_.planeForBios(p);
            std::fill(plane.begin(), plane.end(), 0);
        }
        data_[bda::kVideoMode] = kGraphicsMode;
        // 40 columns and 25 rows of 8 x 8 characters cover the 320 x 200 pixels.
        SetDataWord(bda::kColumns, 40);
        data_[bda::kRowsMinusOne] = kTextRows - 1;
        SetDataWord(bda::kCharHeight, 8);
        // Only the recorded shape is cleared; the cursor registers already have their zeros from
        // the table.
        SetDataWord(bda::kCursorShape, 0);
    } else {
        // No register, plane or data byte has been touched yet, so a refused mode leaves the
        // screen as it was.
        return false;
    }
    SetDataWord(bda::kCrtcPort, kCrtcPort);
    SetCursorPosition(0, 0);
    return true;
}

void VideoBios::SetCursorShape(std::uint16_t shape) {
    SetDataWord(bda::kCursorShape, shape);
    adapter_.OutWord(kCrtcPort, static_cast<std::uint16_t>((shape & 0xFF00) | crtc::kCursorStart));
    adapter_.OutWord(kCrtcPort, static_cast<std::uint16_t>(shape << 8 | crtc::kCursorEnd));
}

void VideoBios::SetCursorPosition(std::uint8_t column, std::uint8_t row) {
    const std::uint16_t columns = dataWord(bda::kColumns);
    // Checked before anything is stored, so an ignored position leaves both the data area and the
    // hardware cursor alone.
    if (column >= columns || row > dataByte(bda::kRowsMinusOne)) return;
    data_[bda::kCursorPosition] = column;
    data_[bda::kCursorPosition + 1] = row;
    // Counted in cells, not bytes. Row 1, column 5 gives 85, or 0x0055, sent as 0x000E and 0x550F.
    const std::uint16_t location = static_cast<std::uint16_t>(row * columns + column);
    adapter_.OutWord(kCrtcPort,
                     static_cast<std::uint16_t>((location & 0xFF00) | crtc::kCursorHigh));
    adapter_.OutWord(kCrtcPort, static_cast<std::uint16_t>(location << 8 | crtc::kCursorLow));
}

void VideoBios::SetAttributeRegister(std::uint8_t index, std::uint8_t value) {
    adapter_.In(kInputStatusPort);
    // Masking clears bit 5, which opens the palette registers but takes the palette from the
    // display; the last write gives it back. Without that write the display would stay off.
    adapter_.Out(kAttributePort, index & 0x1F);
    adapter_.Out(kAttributePort, value);
    adapter_.Out(kAttributePort, attr::kPaletteAddressSource);
}

void VideoBios::ScrollTextUp(std::uint8_t attr) {
    const std::uint16_t columns = dataWord(bda::kColumns);
    const unsigned rows = dataByte(bda::kRowsMinusOne) + 1u;
    // Cells are copied from the top down, so each is read before a later step overwrites it. With
    // 80 columns cell 0 takes its two bytes from offset 160.
    for (unsigned cell = 0; cell < (rows - 1) * columns; ++cell) {
        const auto from = static_cast<std::uint16_t>(2 * (cell + columns));
        const auto to = static_cast<std::uint16_t>(2 * cell);
        adapter_.WriteMemory(kTextSegment, to, adapter_.ReadMemory(kTextSegment, from));
        adapter_.WriteMemory(kTextSegment, to + 1, adapter_.ReadMemory(kTextSegment, from + 1));
    }
    // The last row still holds its old text after the copy, so it is blanked in the caller's
    // attribute.
    for (unsigned column = 0; column < columns; ++column) {
        const auto at = static_cast<std::uint16_t>(2 * ((rows - 1) * columns + column));
        adapter_.WriteMemory(kTextSegment, at, ' ');
        adapter_.WriteMemory(kTextSegment, at + 1, attr);
    }
}

void VideoBios::WriteCharacter(std::uint8_t ch, std::uint8_t attr) {
    // Outside text mode the text window is not decoded and the cells would have no meaning, so
    // nothing happens, the cursor included.
    if (data_[bda::kVideoMode] != kTextMode) return;
    const unsigned columns = dataWord(bda::kColumns);
    const unsigned lastRow = dataByte(bda::kRowsMinusOne);
    unsigned column = dataByte(bda::kCursorPosition);
    unsigned row = dataByte(bda::kCursorPosition + 1);
    switch (ch) {
        case 7: return;
        // Backspace moves left without erasing and stops at column 0 instead of going up a row.
        case 8:
            if (column > 0) --column;
            break;
        case 13: column = 0; break;
        // A line feed keeps the column; a new line at the left edge takes CR as well.
        case 10: ++row; break;
        default: {
            // Two bytes per cell, character then attribute: row 24, column 79 is at offset 3998.
            const auto at = static_cast<std::uint16_t>(2 * (row * columns + column));
            adapter_.WriteMemory(kTextSegment, at, ch);
            adapter_.WriteMemory(kTextSegment, at + 1, attr);
            // The wrap comes at once, not with the next character, so filling the bottom right
            // cell scrolls the screen.
            if (++column == columns) {
                column = 0;
                ++row;
            }
        }
    }
    // The row grows by at most one per call, so a single scroll brings it back on the screen. The
    // fresh row takes the attribute passed for this character, even when a line feed caused the
    // scroll.
    if (row > lastRow) {
        ScrollTextUp(attr);
        row = lastRow;
    }
    SetCursorPosition(static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row));
}

}  // namespace vga
