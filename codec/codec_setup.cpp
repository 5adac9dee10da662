/*
 * Charges an operation's buffers to the DOS memory budget one after another and stops at the first
 * that does not fit. Buffers obtained before such a failure stay in the CodecBuffers record.
 */
#include "codec/codec.h"

namespace codec {

namespace {

// Obtains `size` bytes when the budget's largest free block holds them.
bool obtain(dos::HeapBlock& block, uint32_t size) {
    if (dos::MaxAvail() < size) return false;
    block = dos::HeapBlock(size);
    return static_cast<bool>(block);
}

constexpr uint32_t kPlaneSize = 64032;
constexpr uint32_t kHeadTableSize = 65535;
constexpr uint32_t kReserveSize = 64;

}  // namespace

CodecResult codecSetUp(CodecBuffers& buffers, Direction direction, CompressionMethod method) {
    if (!obtain(buffers.window, kWindowBufferSize) ||
        !obtain(buffers.blockBuffer, kBlockBufferSize))
        return CodecNoMemory;
    const bool packing = direction == Direction::Pack;
    if (packing) {
        // LessMem skips both planes, so their members are left as they were.
        if (method != CompressionMethod::LessMem &&
            (!obtain(buffers.firstPlane, kPlaneSize) || !obtain(buffers.secondPlane, kPlaneSize)))
            return CodecNoMemory;
        if (!obtain(buffers.headTable, kHeadTableSize) || !obtain(buffers.reserve, kReserveSize))
            return CodecNoMemory;
    }
    // Reached only when every buffer was obtained; unpacking sets false whatever the method.
    buffers.fixedCodes = packing && method == CompressionMethod::SuperFast;
    return CodecOk;
}

}  // namespace codec
