// The framework's heap: its limit, and what it has handed out.
//
// Large framework buffers (editor texts, list collections of programs that ask for it) are
// charged to this heap. What it can give is bounded by the heap limit (set in paragraphs of
// 16 bytes, as DOS counts) and by the DOS layer's memory budget. Memory counts as low when
// less than the safety pool is left; validView then refuses new views.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/dos/process.h"

namespace tv {

inline constexpr std::size_t safetyPoolSize = 4096;

void setHeapLimit(std::uint32_t paragraphs);  // 0: no limit beyond the DOS budget
std::size_t heapLimitBytes();
std::size_t memoryInUse();
std::size_t maxAvail();  // bytes the heap can still give
bool lowMemory();        // maxAvail() below the safety pool

// A charge on the heap, released when it ends; grows and shrinks with its buffer. It holds
// a block of the DOS budget of that size, so the charge shows in every budget query.
class THeapCharge {
public:
    THeapCharge() = default;
    ~THeapCharge();
    THeapCharge(const THeapCharge&) = delete;
    THeapCharge& operator=(const THeapCharge&) = delete;
    // false (and the charge unchanged) when the heap cannot give that much.
    bool resize(std::size_t bytes);
    std::size_t size() const { return block_.size(); }

private:
    bool take(std::size_t bytes);
    dos::HeapBlock block_;
};

}  // namespace tv
