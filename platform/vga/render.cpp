/*
 * Turns adapter registers and plane memory into RGB pixels without changing the adapter. ScanOut
 * picks the text or graphics scanner from the attribute mode register, or a plain overscan picture
 * when the palette source is off; DisplayedPicture then widens a 640-dot raster to 720. Text
 * colours pass through the palette registers and then the DAC, while graphics bytes go to the DAC
 * directly. Registers are read once per picture, so a change made by the program shows from the
 * next scan-out on.
 */
#include "platform/vga/render.h"

namespace vga {
namespace {

constexpr int kScanLines = 400;
constexpr std::uint8_t kModeGraphics = 0x01;
constexpr std::uint8_t kModeLineGraphics = 0x04;
constexpr std::uint8_t kModeBlink = 0x08;
constexpr std::uint8_t kModeSelectColour54 = 0x80;
constexpr std::uint8_t kClockingEightDots = 0x01;
constexpr std::uint8_t kCursorDisabled = 0x20;

struct Colour8 {
    std::uint8_t r, g, b;
};

// DAC components have six bits. Repeating the top two bits at the bottom makes the range reach
// both ends: 63 becomes 252 | 3 = 255, and 32 becomes 128 | 2 = 130.
Colour8 Expand(Rgb colour) {
    auto widen = [](std::uint8_t v) {
        v &= 0x3F;
        return static_cast<std::uint8_t>(v << 2 | v >> 4);
    };
    return {widen(colour.red), widen(colour.green), widen(colour.blue)};
}

Colour8 DacColour(const Adapter& adapter, std::uint8_t index) {
    return Expand(adapter.dacColour(index & adapter.pelMask()));
}

// A 4-bit attribute colour through the palette registers and colour select to the DAC.
Colour8 AttributeColour(const Adapter& adapter, unsigned colour) {
    const std::uint8_t mode = adapter.attributeRegister(attr::kModeControl);
    const std::uint8_t select = adapter.attributeRegister(attr::kColourSelect);
    unsigned index = adapter.attributeRegister(static_cast<std::uint8_t>(colour & 0x0F)) & 0x3F;
    // Colour select replaces bits 4 and 5 here and always supplies bits 6 and 7 below. With this
    // mode bit set, palette value 0x3A and select 0x06 give 0x0A | 0x20 = 0x2A, then 0x6A.
    if (mode & kModeSelectColour54) index = (index & 0x0F) | (select & 0x03) << 4;
    index |= (select & 0x0C) << 4;
    return DacColour(adapter, static_cast<std::uint8_t>(index));
}

void Put(Picture& picture, int x, int y, Colour8 colour) {
    std::uint8_t* pixel = &picture.rgb[(static_cast<std::size_t>(y) * picture.width + x) * 3];
    pixel[0] = colour.r;
    pixel[1] = colour.g;
    pixel[2] = colour.b;
}

Picture Blank(int width, int height, Colour8 colour) {
    Picture picture{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 3)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) Put(picture, x, y, colour);
    }
    return picture;
}

std::uint16_t StartAddress(const Adapter& adapter) {
    return static_cast<std::uint16_t>(adapter.crtcRegister(crtc::kStartHigh) << 8 |
                                      adapter.crtcRegister(crtc::kStartLow));
}

Picture ScanText(const Adapter& adapter, std::uint64_t frame) {
    const bool eightDots = adapter.sequencerRegister(seq::kClockingMode) & kClockingEightDots;
    const int cellWidth = eightDots ? 8 : 9;
    const int width = 80 * cellWidth;
    const int charHeight = (adapter.crtcRegister(crtc::kMaxScanLine) & 0x1F) + 1;
    const int presetRowScan = adapter.crtcRegister(crtc::kPresetRowScan) & 0x1F;
    // The offset register counts in units of two cells, so 40 means 80 cells from one row to the
    // next.
    const unsigned rowPitch = adapter.crtcRegister(crtc::kOffset) * 2u;
    const std::uint16_t start = StartAddress(adapter);
    const std::uint8_t mode = adapter.attributeRegister(attr::kModeControl);
    const std::uint8_t pan = adapter.attributeRegister(attr::kPanning) & 0x0F;
    // In 9-dot cells a pan of 0 shifts by 1, 7 by 8, and 8 or more by 0. The shift is therefore at
    // most 8, and width - 1 + shift stays inside the 81 cells of `line`.
    const int shift = eightDots ? (pan & 7) : (pan >= 8 ? 0 : pan + 1);
    // Frames 0 to 15 show blinking characters and 16 to 31 hide them; the cursor is on in frames 0
    // to 7 and off in 8 to 15.
    const bool blinkOff = (frame / 16) % 2 == 1;
    const bool cursorOn = (frame / 8) % 2 == 0;
    const std::uint16_t cursorAt = static_cast<std::uint16_t>(
        adapter.crtcRegister(crtc::kCursorHigh) << 8 | adapter.crtcRegister(crtc::kCursorLow));
    const std::uint8_t cursorStart = adapter.crtcRegister(crtc::kCursorStart);
    const int cursorEnd = adapter.crtcRegister(crtc::kCursorEnd) & 0x1F;
    Colour8 colours[16];
    for (unsigned c = 0; c < 16; ++c) colours[c] = AttributeColour(adapter, c);

    const auto characters = adapter.plane(0);
    const auto attributes = adapter.plane(1);
    const auto generator = adapter.plane(2);
    Picture picture = Blank(width, kScanLines, Colour8{0, 0, 0});
    // One scan line of 81 cells: panning shifts in dots of the cell after the 80th.
    std::uint8_t line[81 * 9];
    for (int y = 0; y < kScanLines; ++y) {
        const int scan = y + presetRowScan;
        const unsigned row = static_cast<unsigned>(scan / charHeight);
        const int glyphLine = scan % charHeight;
        for (unsigned column = 0; column < 81; ++column) {
            // The cast wraps the cell address at 65536, so a picture that starts near the end of
            // the address range continues at cell 0.
            const auto cell = static_cast<std::uint16_t>(start + row * rowPitch + column);
            const std::uint8_t ch = characters[cell];
            const std::uint8_t attribute = attributes[cell];
            // Glyphs lie 32 bytes apart whatever the character height, and glyphLine is at most
            // 31, so a lookup never runs into the next glyph.
            unsigned bits = generator[ch * 32u + static_cast<unsigned>(glyphLine)];
            std::uint8_t foreground = attribute & 0x0F;
            std::uint8_t background = attribute >> 4;
            if (mode & kModeBlink) {
                // With blinking enabled, attribute bit 7 is the blink flag, which leaves eight
                // background colours; otherwise it selects backgrounds 8 to 15.
                background &= 7;
                if ((attribute & 0x80) && blinkOff) bits = 0;
            }
            // A start line greater than the end line matches no glyph line, so no cursor appears.
            // The test comes after blinking so that the cursor stays visible over a hidden
            // character.
            const bool cursorHere = cell == cursorAt && cursorOn &&
                                    !(cursorStart & kCursorDisabled) &&
                                    glyphLine >= (cursorStart & 0x1F) && glyphLine <= cursorEnd;
            if (cursorHere) bits = 0xFF;
            const bool ninthLit = cursorHere || ((mode & kModeLineGraphics) && ch >= 0xC0 &&
                                                 ch <= 0xDF && (bits & 1));
            std::uint8_t* dots = line + column * cellWidth;
            for (int dot = 0; dot < 8; ++dot)
                dots[dot] = (bits >> (7 - dot)) & 1 ? foreground : background;
            if (cellWidth == 9) dots[8] = ninthLit ? foreground : background;
        }
        // `line` holds colour numbers, not pixels, so panning is just an offset into it.
        for (int x = 0; x < width; ++x) Put(picture, x, y, colours[line[x + shift]]);
    }
    return picture;
}

Picture ScanGraphics(const Adapter& adapter) {
    const int lineRepeat = (adapter.crtcRegister(crtc::kMaxScanLine) & 0x1F) + 1;
    const int height = kScanLines / lineRepeat;
    const int width = 320;
    // The offset register counts eight pixels per unit, so 40 gives 320 bytes per line; the start
    // address counts four pixels per unit.
    const unsigned rowPitch = adapter.crtcRegister(crtc::kOffset) * 8u;
    const std::uint32_t start = std::uint32_t{StartAddress(adapter)} * 4;
    Picture picture = Blank(width, height, Colour8{0, 0, 0});
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Chain 4: pixel address a lies in plane a & 3 at index a >> 2.
            const std::uint32_t address = start + static_cast<std::uint32_t>(y) * rowPitch + x;
            const std::uint8_t value = adapter.plane(address & 3)[(address >> 2) % kPlaneSize];
            Put(picture, x, y, DacColour(adapter, value));
        }
    }
    return picture;
}

}  // namespace

Picture ScanOut(const Adapter& adapter, std::uint64_t frame) {
    const bool graphics = adapter.attributeRegister(attr::kModeControl) & kModeGraphics;
    if (!adapter.paletteAddressSource()) {
        const Colour8 overscan =
            AttributeColour(adapter, adapter.attributeRegister(attr::kOverscan));
        // The blank text picture is 720 wide in either cell width, so DisplayedPicture returns it
        // unstretched.
        return graphics ? Blank(320, 200, overscan) : Blank(80 * 9, kScanLines, overscan);
    }
    return graphics ? ScanGraphics(adapter) : ScanText(adapter, frame);
}

Picture DisplayedPicture(const Adapter& adapter, std::uint64_t frame) {
    Picture raster = ScanOut(adapter, frame);
    if (raster.width != 640) return raster;
    Picture wide{720, raster.height, std::vector<std::uint8_t>(720u * raster.height * 3)};
    for (int y = 0; y < raster.height; ++y) {
        for (int x = 0; x < 720; ++x) {
            // Each ninth output column repeats the one before it: x = 8 reads 64 / 9 = 7, x = 9
            // reads 8, and x = 719 reads 639.
            const std::uint8_t* from = &raster.rgb[(std::size_t(y) * 640 + x * 8 / 9) * 3];
            std::uint8_t* to = &wide.rgb[(std::size_t(y) * 720 + x) * 3];
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
        }
    }
    return wide;
}

}  // namespace vga
