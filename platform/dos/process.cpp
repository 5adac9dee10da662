// Arguments, own path, system date and the memory budget.
#include "platform/dos/process.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <utility>
#include <vector>

#include "platform/dos/detail/listing.h"
#include "platform/dos/detail/settings.h"
#include "platform/dos/detail/state.h"
#include "platform/dos/drives.h"

namespace dos {
namespace {

// Without the program's name, so ParamStr(1) is element 0.
std::vector<std::string> arguments;

struct Budget {
    bool loaded = false;
    std::uint32_t limit = kDefaultMemoryBudget;
    std::uint32_t used = 0;
};
Budget budget;

// The environment is read at the first use, and again at the first use after ReloadConfiguration
// has cleared loaded.
Budget& TheBudget() {
    if (!budget.loaded) {
        budget.loaded = true;
        budget.limit = kDefaultMemoryBudget;
        if (const char* text = std::getenv("HBX_MEMORY"); text && *text) {
            char* end = nullptr;
            const unsigned long long value = std::strtoull(text, &end, 10);
            // The whole text must be a number that fits 32 bits: "300000" is taken, while "640K"
            // stops at the "K" and leaves the default.
            if (end && *end == '\0' && value <= 0xFFFFFFFFull)
                budget.limit = static_cast<std::uint32_t>(value);
        }
    }
    return budget;
}

}  // namespace

void SetArguments(int argc, char** argv) {
    // The min keeps the range valid when argc is 0 and there is no program name to skip.
    arguments.assign(argv + std::min(argc, 1), argv + argc);
}

int ParamCount() { return static_cast<int>(arguments.size()); }

std::string ParamStr(int index) {
    if (index == 0) {
        std::string path;
        return ProgramPath(path) == errNone ? path : std::string();
    }
    return index > 0 && index <= ParamCount() ? arguments[index - 1] : std::string();
}

std::string ProgramHostPath() {
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink writes no terminating zero, so the length has to come from n.
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

Error ProgramPath(std::string& dosPath) {
    const std::string host = ProgramHostPath();
    return host.empty() ? errFileNotFound : HostToDosPath(host, dosPath);
}

SystemDate GetDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return SystemDate{static_cast<std::uint16_t>(local.tm_year + 1900),
                      static_cast<std::uint8_t>(local.tm_mon + 1),
                      static_cast<std::uint8_t>(local.tm_mday),
                      static_cast<std::uint8_t>(local.tm_wday)};
}

std::uint32_t PackedNow() { return PackedFromUnixTime(std::time(nullptr)); }

std::uint32_t MaxAvail() {
    const Budget& b = TheBudget();
    // A lowered limit can fall below what is already taken: with limit 100 and used 150 the plain
    // difference would wrap to 4294967246.
    return b.used >= b.limit ? 0 : b.limit - b.used;
}

// The budget is a plain count without fragmentation, so the largest block is all there is.
std::uint32_t MemAvail() { return MaxAvail(); }

// Going through TheBudget loads HBX_MEMORY first; a later first load would overwrite the limit set
// here.
void SetMemoryBudget(std::uint32_t bytes) { TheBudget().limit = bytes; }

HeapBlock::HeapBlock(std::uint32_t size) {
    if (size > MaxAvail()) return;
    // A size of 0 still gets one byte, so that the block tests true; the memory is zeroed, and a
    // failed allocation leaves the block empty and uncharged.
    data_.reset(new (std::nothrow) std::uint8_t[size == 0 ? 1 : size]());
    if (!data_) return;
    size_ = size;
    TheBudget().used += size;
}

HeapBlock::~HeapBlock() {
    if (data_) TheBudget().used -= size_;
}

HeapBlock::HeapBlock(HeapBlock&& other) noexcept { *this = std::move(other); }

HeapBlock& HeapBlock::operator=(HeapBlock&& other) noexcept {
    if (this != &other) {
        // The block held so far is refunded, while the charge for the incoming one moves along
        // with it and used stays as it is for that part.
        if (data_) TheBudget().used -= size_;
        data_ = std::move(other.data_);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

void ReloadConfiguration() {
    detail::ForgetSettings();
    detail::ForgetState();
    detail::ForgetListings();
    // Live blocks still subtract their size when they are freed, so used must survive the reset or
    // it would wrap below zero.
    const std::uint32_t used = budget.used;
    budget = Budget{};
    budget.used = used;
}

}  // namespace dos
