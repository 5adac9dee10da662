/*
 * Guards and reads the request file through which the shell hands over its work. Each function
 * opens the file anew by path, without following a link, and does its checks and changes on that
 * descriptor, so they concern the very file that was opened. A missing file counts as success for
 * the privacy check and for clearing the password, but as no request word when reading.
 */
#include "launcher/request_word.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "formats/request_file.h"
#include "launcher/posix_file.h"

namespace launcher {
namespace {

using formats::kRecordSize;
constexpr off_t kPasswordRecordOffset = formats::kPasswordRecord * kRecordSize;

// Opens the request file itself, never a link's target; non-blocking, so that a FIFO put
// there cannot hang the open.
int OpenRequestFile(const std::string& path, int access) {
    return ::open(path.c_str(), access | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}

}  // namespace

std::optional<std::string> MakeRequestFilePrivate(const std::string& path) {
    FileDescriptor file(OpenRequestFile(path, O_RDONLY));
    if (!file.valid() && errno == ENOENT) return std::nullopt;
    // O_NOFOLLOW makes open fail with ELOOP when the last part of the path is a symbolic link.
    if (!file.valid() && errno == ELOOP) {
        return "die Anfragedatei " + path + " ist ein symbolischer Link und wird nicht benutzt";
    }
    struct stat info {};
    if (!file.valid() || ::fstat(file.get(), &info) != 0) {
        return "die Anfragedatei " + path + " ist nicht lesbar: " + std::strerror(errno);
    }
    if (!S_ISREG(info.st_mode)) {
        return "die Anfragedatei " + path + " ist keine Datei und wird nicht benutzt";
    }
    if (info.st_uid != ::geteuid()) {
        return "die Anfragedatei " + path + " gehört einem anderen Benutzer und wird nicht benutzt";
    }
    // The mask covers the setuid, setgid and sticky bits as well, so 04600 is set to 0600 just as
    // 0644 is.
    if ((info.st_mode & 07777) != 0600 && ::fchmod(file.get(), 0600) != 0) {
        return "die Rechte der Anfragedatei " + path +
               " können nicht gesetzt werden: " + std::strerror(errno);
    }
    return std::nullopt;
}

std::optional<std::string> ReadRequestWord(const std::string& path) {
    FileDescriptor file(OpenRequestFile(path, O_RDONLY));
    if (!file.valid()) return std::nullopt;
    formats::RecordBytes record{};
    // A file shorter than one record gives no word, just like one that cannot be opened.
    if (!ReadAt(file.get(), record.data(), record.size(), 0)) return std::nullopt;
    return formats::DecodeRecord(record);
}

bool ClearPasswordRecord(const std::string& path) {
    FileDescriptor file(OpenRequestFile(path, O_RDWR));
    if (!file.valid()) return errno == ENOENT;
    const off_t size = ::lseek(file.get(), 0, SEEK_END);
    if (size < 0) return false;
    // A file that ends at or before the password record holds none, so there is nothing to clear.
    if (size <= kPasswordRecordOffset) return true;
    const formats::RecordBytes empty{};
    // Only bytes that exist are overwritten, so the file does not grow: if it ends 10 bytes into
    // the record, 10 zero bytes are written.
    const auto length =
        static_cast<std::size_t>(std::min<off_t>(size - kPasswordRecordOffset, kRecordSize));
    // Success is reported only once the zeros are written, synced to storage and the close has
    // succeeded.
    return WriteAt(file.get(), empty.data(), length, kPasswordRecordOffset) &&
           ::fsync(file.get()) == 0 && file.Close();
}

}  // namespace launcher
