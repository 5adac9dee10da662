/*
 * Keeps one running total of the bytes held by all charges and measures it against an optional
 * limit given in 16-byte paragraphs. A resize takes the old block out of that total before it asks
 * what is available, so a request is judged as if the old block were gone.
 */
#include "platform/tv/memory.h"

#include <algorithm>

namespace tv {
namespace {

std::size_t heapLimit = 0;  // bytes; 0 = only the DOS budget
std::size_t inUse = 0;

}  // namespace

void setHeapLimit(std::uint32_t paragraphs) { heapLimit = std::size_t{paragraphs} * 16; }
std::size_t heapLimitBytes() { return heapLimit; }
std::size_t memoryInUse() { return inUse; }

std::size_t maxAvail() {
    std::size_t avail = dos::MaxAvail();
    // The limit can be lower than what is already held; the comparison keeps the unsigned
    // subtraction from wrapping.
    if (heapLimit != 0) avail = std::min(avail, heapLimit > inUse ? heapLimit - inUse : 0);
    return avail;
}

bool lowMemory() { return maxAvail() < safetyPoolSize; }

THeapCharge::~THeapCharge() { inUse -= block_.size(); }

// A change of size does not carry the contents over, even when it fails and the old size is taken
// again.
bool THeapCharge::resize(std::size_t bytes) {
    const std::size_t old = block_.size();
    if (bytes == old) return true;
    dos::HeapBlock released = std::move(block_);  // give the old block back first
    inUse -= old;
    released = dos::HeapBlock();
    if (bytes == 0) return true;
    if (bytes <= maxAvail()) {
        dos::HeapBlock grown(static_cast<std::uint32_t>(bytes));
        if (grown) {
            block_ = std::move(grown);
            inUse += bytes;
            return true;
        }
    }
    dos::HeapBlock restored(static_cast<std::uint32_t>(old));  // fits: it was just freed
    block_ = std::move(restored);
    // Adds the size the block really has, matching what the destructor will subtract.
    inUse += block_.size();
    return false;
}

}  // namespace tv
