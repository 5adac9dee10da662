#include "launcher/request_word.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "formats/request_file.h"
#include "launcher/posix_file.h"

namespace launcher {
namespace {

using formats::kRecordSize;
constexpr off_t kPasswordRecordOffset = formats::kPasswordRecord * kRecordSize;

}  // namespace

void MakeRequestFilePrivate(const std::string& path) { ::chmod(path.c_str(), 0600); }

std::optional<std::string> ReadRequestWord(const std::string& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.valid()) return std::nullopt;
    formats::RecordBytes record{};
    if (!ReadAt(file.get(), record.data(), record.size(), 0)) return std::nullopt;
    return formats::DecodeRecord(record);
}

bool ClearPasswordRecord(const std::string& path) {
    FileDescriptor file(::open(path.c_str(), O_RDWR | O_CLOEXEC));
    if (!file.valid()) return errno == ENOENT;
    const off_t size = ::lseek(file.get(), 0, SEEK_END);
    if (size < 0) return false;
    if (size <= kPasswordRecordOffset) return true;
    const formats::RecordBytes empty{};
    const auto length =
        static_cast<std::size_t>(std::min<off_t>(size - kPasswordRecordOffset, kRecordSize));
    return WriteAt(file.get(), empty.data(), length, kPasswordRecordOffset) &&
           ::fsync(file.get()) == 0 && file.Close();
}

}  // namespace launcher
