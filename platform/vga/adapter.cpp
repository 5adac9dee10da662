/*
 * Turns port accesses into register state and CPU memory accesses into accesses to the four
 * planes. Most registers are reached in two steps, an index and then its data, so the stored
 * indexes, the attribute flip-flop and the DAC component counter carry state from one call to the
 * next. Memory accesses go through Locate, which reads the graphics controller and sequencer
 * registers each time, so a register write takes effect on the very next byte read or written.
 */
#include "platform/vga/adapter.h"

namespace vga {
namespace {

constexpr std::uint8_t kMiscColourPorts = 0x01;  // CRT controller at 0x3D4 rather than 0x3B4
constexpr std::uint8_t kMemoryModeOddEvenOff = 0x04;
constexpr std::uint8_t kMemoryModeChain4 = 0x08;
constexpr std::uint8_t kGcReadMapSelect = 0x04;
constexpr std::uint16_t kMonoCrtcPort = 0x3B4;

struct Window {
    std::uint32_t base, size;
};

// Memory map select, bits 2-3 of the graphics controller's miscellaneous register.
constexpr Window kWindows[4] = {
    {0xA0000, 0x20000}, {0xA0000, 0x10000}, {0xB0000, 0x8000}, {0xB8000, 0x8000}};

}  // namespace

Adapter::Adapter() : memory_(kPlaneSize * kPlaneCount, 0) {}

std::uint8_t Adapter::In(std::uint16_t port) {
    // misc_ starts at 0, so until its bit 0 is set the CRT controller answers at 0x3B4 and input
    // status 1 at 0x3BA, while 0x3D4 and 0x3DA read 0xFF.
    const std::uint16_t crtcPort = (misc_ & kMiscColourPorts) ? kCrtcPort : kMonoCrtcPort;
    if (port == crtcPort) return crtcIndex_;
    // The index is stored unchecked and tested at the data port: past the last register a read
    // gives 0xFF and a write is dropped.
    if (port == crtcPort + 1) return crtcIndex_ < crtc::kCount ? crtc_[crtcIndex_] : 0xFF;
    if (port == crtcPort + 6) {
        // A read with a side effect: callers read this port just to be sure that the next
        // attribute byte is taken as an index.
        attrExpectsData_ = false;
        return retrace_ ? (kStatusRetrace | 0x01) : 0x00;
    }
    switch (port) {
        case kAttributePort:
            // Reading the index back leaves the flip-flop alone.
            return attrIndex_ | (paletteAddressSource_ ? attr::kPaletteAddressSource : 0);
        case kAttributeReadPort: return attrIndex_ < attr::kCount ? attr_[attrIndex_] : 0xFF;
        case kSequencerPort: return seqIndex_;
        case kSequencerPort + 1: return seqIndex_ < seq::kCount ? seq_[seqIndex_] : 0xFF;
        case kPelMaskPort: return pelMask_;
        case kDacReadIndexPort: return dacReading_ ? 0x03 : 0x00;
        case kDacWriteIndexPort: return dacIndex_;
        case kDacDataPort: return ReadDacData();
        case kMiscReadPort: return misc_;
        case kGraphicsPort: return gcIndex_;
        case kGraphicsPort + 1: return gcIndex_ < gc::kCount ? gc_[gcIndex_] : 0xFF;
        default: return 0xFF;
    }
}

void Adapter::Out(std::uint16_t port, std::uint8_t value) {
    const std::uint16_t crtcPort = (misc_ & kMiscColourPorts) ? kCrtcPort : kMonoCrtcPort;
    if (port == crtcPort) {
        crtcIndex_ = value;
        return;
    }
    if (port == crtcPort + 1) {
        if (crtcIndex_ < crtc::kCount) crtc_[crtcIndex_] = value;
        return;
    }
    switch (port) {
        case kAttributePort: WriteAttribute(value); break;
        case kMiscWritePort: misc_ = value; break;
        case kSequencerPort: seqIndex_ = value; break;
        case kSequencerPort + 1:
            if (seqIndex_ < seq::kCount) seq_[seqIndex_] = value;
            break;
        case kPelMaskPort: pelMask_ = value; break;
        case kDacReadIndexPort:
            // Setting either index restarts at red, so a colour of which only one or two
            // components were sent is abandoned.
            dacIndex_ = value;
            dacComponent_ = 0;
            dacReading_ = true;
            break;
        case kDacWriteIndexPort:
            dacIndex_ = value;
            dacComponent_ = 0;
            dacReading_ = false;
            break;
        case kDacDataPort: WriteDacData(value); break;
        case kGraphicsPort: gcIndex_ = value; break;
        case kGraphicsPort + 1:
            if (gcIndex_ < gc::kCount) gc_[gcIndex_] = value;
            break;
        default: break;
    }
}

// The low byte must go first: it selects the register that the high byte then fills.
void Adapter::OutWord(std::uint16_t port, std::uint16_t value) {
    Out(port, static_cast<std::uint8_t>(value & 0xFF));
    Out(static_cast<std::uint16_t>(port + 1), static_cast<std::uint8_t>(value >> 8));
}

// One port takes index and data in turn. For example 0x30 selects register 0x10 and gives the
// palette to the display; the next byte is then the value of register 0x10.
void Adapter::WriteAttribute(std::uint8_t value) {
    if (!attrExpectsData_) {
        attrIndex_ = value & 0x1F;
        paletteAddressSource_ = (value & attr::kPaletteAddressSource) != 0;
        attrExpectsData_ = true;
        return;
    }
    // The flip-flop turns back even when the value is dropped below, so index and data stay in
    // step.
    attrExpectsData_ = false;
    if (attrIndex_ < 16) {
        // While the palette feeds the display its registers are locked.
        if (!paletteAddressSource_) attr_[attrIndex_] = value & 0x3F;
    } else if (attrIndex_ < attr::kCount) {
        attr_[attrIndex_] = value;
    }
}

// Components collect in dacPending_ and reach the palette together with the third, so a
// half-written colour is never visible. The index is 8 bits wide and wraps from 255 to 0.
void Adapter::WriteDacData(std::uint8_t value) {
    dacPending_[dacComponent_] = value & 0x3F;
    if (++dacComponent_ < 3) return;
    dac_[dacIndex_] = Rgb{dacPending_[0], dacPending_[1], dacPending_[2]};
    dacComponent_ = 0;
    ++dacIndex_;
}

std::uint8_t Adapter::ReadDacData() {
    const Rgb& colour = dac_[dacIndex_];
    const std::uint8_t value = dacComponent_ == 0   ? colour.red
                               : dacComponent_ == 1 ? colour.green
                                                    : colour.blue;
    // Reading shares the index and the component counter with writing, and likewise moves to the
    // next colour after blue.
    if (++dacComponent_ == 3) {
        dacComponent_ = 0;
        ++dacIndex_;
    }
    return value;
}

Adapter::Location Adapter::Locate(std::uint16_t segment, std::uint16_t offset) const {
    const Window window = kWindows[(gc_[gc::kMisc] >> 2) & 3];
    const std::uint32_t linear = std::uint32_t{segment} * 16 + offset;
    // The first test also keeps the subtraction from wrapping. The empty Location returned here
    // has valid false.
    if (linear < window.base || linear - window.base >= window.size) return {};
    const std::uint32_t o = linear - window.base;
    const std::uint8_t mode = seq_[seq::kMemoryMode];
    Location at;
    if (mode & kMemoryModeChain4) {
        // Offset 5 becomes plane 1, index 1.
        at = {true, o & 3u, o >> 2};
    } else if (!(mode & kMemoryModeOddEvenOff)) {
        // Offset 5 becomes plane 1, index 2: odd addresses go to plane 1 and even ones to plane 0.
        at = {true, o & 1u, o >> 1};
    } else {
        // Planar: the plane comes from the map mask (writes) or read map select (reads).
        at = {true, gc_[kGcReadMapSelect] & 3u, o};
    }
    // Only a planar access through the 128 KB window can fail this test, since the other two modes
    // divide the offset.
    at.valid = at.index < kPlaneSize;
    return at;
}

void Adapter::WriteMemory(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
    const Location at = Locate(segment, offset);
    if (!at.valid) return;
    const std::uint8_t mask = seq_[seq::kMapMask];
    const bool planar = (seq_[seq::kMemoryMode] & (kMemoryModeChain4 | kMemoryModeOddEvenOff)) ==
                        kMemoryModeOddEvenOff;
    for (std::size_t p = 0; p < kPlaneCount; ++p) {
        // In planar mode the map mask alone chooses the planes, so one write can fill up to four.
        // In the other modes the address chooses one plane, and its mask bit must still be set.
        const bool addressed = planar || p == at.plane;
        if (addressed && (mask & (1u << p))) memory_[p * kPlaneSize + at.index] = value;
    }
}

std::uint8_t Adapter::ReadMemory(std::uint16_t segment, std::uint16_t offset) const {
    const Location at = Locate(segment, offset);
    return at.valid ? memory_[at.plane * kPlaneSize + at.index] : 0xFF;
}

}  // namespace vga
