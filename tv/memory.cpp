#include "tv/memory.h"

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
    if (heapLimit != 0) avail = std::min(avail, heapLimit > inUse ? heapLimit - inUse : 0);
    return avail;
}

bool lowMemory() { return maxAvail() < safetyPoolSize; }

THeapCharge::~THeapCharge() { inUse -= block_.size(); }

bool THeapCharge::take(std::size_t bytes) {
    if (bytes > maxAvail()) return false;
    dos::HeapBlock block(static_cast<std::uint32_t>(bytes));
    if (!block) return false;
    block_ = std::move(block);
    inUse += bytes;
    return true;
}

bool THeapCharge::resize(std::size_t bytes) {
    const std::size_t old = block_.size();
    if (bytes == old) return true;
    block_ = dos::HeapBlock();  // the old block goes back to the budget first
    inUse -= old;
    if (bytes == 0 || take(bytes)) return true;
    take(old);  // fits: it was just given back
    return false;
}

}  // namespace tv
