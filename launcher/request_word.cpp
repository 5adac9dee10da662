#include "launcher/request_word.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "launcher/posix_file.h"

namespace launcher {
namespace {

constexpr std::size_t kRecordSize = 80;
constexpr off_t kPasswordRecordOffset = 5 * kRecordSize;

}  // namespace

std::optional<std::string> ReadRequestWord(const std::string& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.valid()) return std::nullopt;
    std::array<unsigned char, kRecordSize> record{};
    if (!ReadAt(file.get(), record.data(), record.size(), 0)) return std::nullopt;
    const std::size_t length = std::min<std::size_t>(record[0], kRecordSize - 1);
    return std::string(reinterpret_cast<const char*>(record.data()) + 1, length);
}

bool ClearPasswordRecord(const std::string& path) {
    FileDescriptor file(::open(path.c_str(), O_RDWR | O_CLOEXEC));
    if (!file.valid()) return errno == ENOENT;
    const off_t size = ::lseek(file.get(), 0, SEEK_END);
    if (size < 0) return false;
    if (size <= kPasswordRecordOffset) return true;
    const std::array<unsigned char, kRecordSize> empty{};
    const auto length =
        static_cast<std::size_t>(std::min<off_t>(size - kPasswordRecordOffset, kRecordSize));
    return WriteAt(file.get(), empty.data(), length, kPasswordRecordOffset) &&
           ::fsync(file.get()) == 0 && file.Close();
}

}  // namespace launcher
