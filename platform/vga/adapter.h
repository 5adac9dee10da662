// The VGA card itself: its registers as the I/O ports show them, and its 256 KB video memory.
//
// Programs talk to it the way a DOS program talks to the hardware: In()/Out() on the port
// numbers, and byte accesses to the CPU windows at segment 0xA000 (mode 13h) and 0xB800
// (colour text). What the adapter models is what the scan-out (render.h) and the programs
// depend on:
//   0x3C0/0x3C1  attribute controller: index/data flip-flop, palette address source (bit 5 of
//                the index; the 16 palette registers are writable only while it is 0),
//                palette, mode control, overscan, horizontal panning, colour select
//   0x3C2/0x3CC  miscellaneous output (write / read): dot clock select in bits 2-3
//   0x3C4/0x3C5  sequencer: clocking mode (bit 0: 8-dot character cells), map mask,
//                memory mode (chain 4, odd/even)
//   0x3C6..0x3C9 DAC: pixel mask, read index, write index, data (three 6-bit components per
//                colour, the index advancing by itself after the third)
//   0x3CE/0x3CF  graphics controller: memory map select (which CPU window is decoded)
//   0x3D4/0x3D5  CRT controller: preset row scan, character height, cursor, start address,
//                row offset
//   0x3DA        input status 1: bit 3 vertical retrace (bit 0 follows it); reading it resets
//                the attribute controller's flip-flop
// Memory is four planes of 64 KB. In text mode character codes sit in plane 0, attributes in
// plane 1 and the character generator in plane 2 (32 bytes per glyph); in mode 13h the four
// planes hold every fourth pixel (chain 4). Planes are addressed compactly: CPU offset o goes
// to index o >> 1 (odd/even) or o >> 2 (chain 4) of its plane. Accesses outside the decoded
// window, and ports the card does not have, are ignored (reads give 0xFF).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vga {

inline constexpr std::size_t kPlaneSize = 64 * 1024;
inline constexpr std::size_t kPlaneCount = 4;

struct Rgb {
    std::uint8_t red = 0, green = 0, blue = 0;  // 6-bit DAC values 0..63
};

// Register numbers the BIOS, the scan-out and the tests name.
namespace crtc {
inline constexpr std::uint8_t kPresetRowScan = 0x08;
inline constexpr std::uint8_t kMaxScanLine = 0x09;
inline constexpr std::uint8_t kCursorStart = 0x0A;
inline constexpr std::uint8_t kCursorEnd = 0x0B;
inline constexpr std::uint8_t kStartHigh = 0x0C;
inline constexpr std::uint8_t kStartLow = 0x0D;
inline constexpr std::uint8_t kCursorHigh = 0x0E;
inline constexpr std::uint8_t kCursorLow = 0x0F;
inline constexpr std::uint8_t kOffset = 0x13;
inline constexpr std::uint8_t kCount = 0x19;
}  // namespace crtc
namespace seq {
inline constexpr std::uint8_t kReset = 0x00;
inline constexpr std::uint8_t kClockingMode = 0x01;
inline constexpr std::uint8_t kMapMask = 0x02;
inline constexpr std::uint8_t kMemoryMode = 0x04;
inline constexpr std::uint8_t kCount = 0x05;
}  // namespace seq
namespace attr {
inline constexpr std::uint8_t kModeControl = 0x10;
inline constexpr std::uint8_t kOverscan = 0x11;
inline constexpr std::uint8_t kPlaneEnable = 0x12;
inline constexpr std::uint8_t kPanning = 0x13;
inline constexpr std::uint8_t kColourSelect = 0x14;
inline constexpr std::uint8_t kCount = 0x15;
inline constexpr std::uint8_t kPaletteAddressSource = 0x20;  // in the index byte
}  // namespace attr
namespace gc {
inline constexpr std::uint8_t kMisc = 0x06;
inline constexpr std::uint8_t kCount = 0x09;
}  // namespace gc

// Ports.
inline constexpr std::uint16_t kAttributePort = 0x3C0;
inline constexpr std::uint16_t kAttributeReadPort = 0x3C1;
inline constexpr std::uint16_t kMiscWritePort = 0x3C2;
inline constexpr std::uint16_t kSequencerPort = 0x3C4;
inline constexpr std::uint16_t kPelMaskPort = 0x3C6;
inline constexpr std::uint16_t kDacReadIndexPort = 0x3C7;
inline constexpr std::uint16_t kDacWriteIndexPort = 0x3C8;
inline constexpr std::uint16_t kDacDataPort = 0x3C9;
inline constexpr std::uint16_t kMiscReadPort = 0x3CC;
inline constexpr std::uint16_t kGraphicsPort = 0x3CE;
inline constexpr std::uint16_t kCrtcPort = 0x3D4;
inline constexpr std::uint16_t kInputStatusPort = 0x3DA;

inline constexpr std::uint8_t kStatusRetrace = 0x08;

class Adapter {
public:
    Adapter();

    std::uint8_t In(std::uint16_t port);
    void Out(std::uint16_t port, std::uint8_t value);
    // A 16-bit OUT: low byte to `port` (the index), high byte to `port` + 1.
    void OutWord(std::uint16_t port, std::uint16_t value);

    // The retrace signal that input status 1 reports; driven by the machine's clock.
    void SetVerticalRetrace(bool active) { retrace_ = active; }

    // CPU accesses through the window that the graphics controller decodes.
    void WriteMemory(std::uint16_t segment, std::uint16_t offset, std::uint8_t value);
    std::uint8_t ReadMemory(std::uint16_t segment, std::uint16_t offset) const;

    // Register state as the scan-out and the BIOS see it.
    std::uint8_t crtcRegister(std::uint8_t index) const { return crtc_[index % crtc::kCount]; }
    std::uint8_t sequencerRegister(std::uint8_t index) const { return seq_[index % seq::kCount]; }
    std::uint8_t attributeRegister(std::uint8_t index) const { return attr_[index % attr::kCount]; }
    std::uint8_t graphicsRegister(std::uint8_t index) const { return gc_[index % gc::kCount]; }
    std::uint8_t miscOutput() const { return misc_; }
    bool paletteAddressSource() const { return paletteAddressSource_; }
    Rgb dacColour(std::uint8_t index) const { return dac_[index]; }
    std::uint8_t pelMask() const { return pelMask_; }
    std::span<const std::uint8_t, kPlaneSize> plane(std::size_t p) const {
        return std::span<const std::uint8_t, kPlaneSize>(
            memory_.data() + (p % kPlaneCount) * kPlaneSize, kPlaneSize);
    }
    // The video BIOS loads the character generator straight into plane 2.
    std::span<std::uint8_t, kPlaneSize> planeForBios(std::size_t p) {
        return std::span<std::uint8_t, kPlaneSize>(memory_.data() + (p % kPlaneCount) * kPlaneSize,
                                                   kPlaneSize);
    }

private:
    struct Location {
        bool valid = false;
        std::size_t plane = 0, index = 0;
    };
    Location Locate(std::uint16_t segment, std::uint16_t offset) const;
    void WriteAttribute(std::uint8_t value);
    void WriteDacData(std::uint8_t value);
    std::uint8_t ReadDacData();

    std::vector<std::uint8_t> memory_;  // kPlaneCount planes of kPlaneSize bytes
    std::array<std::uint8_t, crtc::kCount> crtc_{};
    std::array<std::uint8_t, seq::kCount> seq_{};
    std::array<std::uint8_t, attr::kCount> attr_{};
    std::array<std::uint8_t, gc::kCount> gc_{};
    std::uint8_t crtcIndex_ = 0, seqIndex_ = 0, attrIndex_ = 0, gcIndex_ = 0;
    bool attrExpectsData_ = false;
    bool paletteAddressSource_ = true;
    std::uint8_t misc_ = 0;
    bool retrace_ = false;

    std::array<Rgb, 256> dac_{};
    std::uint8_t pelMask_ = 0xFF;
    std::uint8_t dacIndex_ = 0;      // one address register for reading and writing
    std::uint8_t dacComponent_ = 0;  // 0 red, 1 green, 2 blue
    bool dacReading_ = false;
    std::array<std::uint8_t, 3> dacPending_{};
};

}  // namespace vga
