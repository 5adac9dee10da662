// The program's side of DOS: arguments, own path, system date, memory budget, settings.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/dos/errors.h"
#include "platform/dos/files.h"

namespace dos {

// ---- Arguments ----------------------------------------------------------------------------
void SetArguments(int argc, char** argv);  // main() hands them over first
int ParamCount();
std::string ParamStr(int index);  // 0: the program's own DOS path ("" if none)

// The running program's file: /proc/self/exe, as a host path and as a DOS path.
std::string ProgramHostPath();
Error ProgramPath(std::string& dosPath);

// ---- System date and time -----------------------------------------------------------------
struct SystemDate {
    std::uint16_t year;
    std::uint8_t month, day, dayOfWeek;  // dayOfWeek 0 = Sunday
};
SystemDate GetDate();
std::uint32_t PackedNow();  // the local time now, packed

// ---- Memory budget ------------------------------------------------------------------------
// What a 640 KB DOS machine leaves the program; blocks taken count against it until freed.
inline constexpr std::uint32_t kDefaultMemoryBudget = 573440;
std::uint32_t MaxAvail();                   // largest free block
std::uint32_t MemAvail();                   // all free memory
void SetMemoryBudget(std::uint32_t bytes);  // tests; HBX_MEMORY sets it at start

// A heap block charged to the budget; empty (false) when the budget cannot hold it.
class HeapBlock {
public:
    HeapBlock() = default;
    explicit HeapBlock(std::uint32_t size);
    ~HeapBlock();
    HeapBlock(HeapBlock&& other) noexcept;
    HeapBlock& operator=(HeapBlock&& other) noexcept;
    explicit operator bool() const { return data_ != nullptr; }
    std::uint8_t* data() const { return data_.get(); }
    std::uint32_t size() const { return size_; }

private:
    std::unique_ptr<std::uint8_t[]> data_;
    std::uint32_t size_ = 0;
};

// ---- Settings -----------------------------------------------------------------------------
// Reads HBX_DRIVES, HBX_MACHINE and HBX_MEMORY again and forgets the in-process state (tests,
// and the launcher after it set HBX_MACHINE for itself).
void ReloadConfiguration();

}  // namespace dos
