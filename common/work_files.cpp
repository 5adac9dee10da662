/*
 * Tells leftover temporary files from those in use by trying to lock them, and creates new ones
 * under the names that are free. Creation goes through the same removal step first, so a name is
 * either cleared, reported as held, or refused with the error met.
 */
#include "common/work_files.h"

#include "common/io_errors.h"
#include "formats/archive_format.h"
#include "formats/request_file.h"

namespace common {
namespace {

constexpr char kCopyDigits[] = "0123456789";

std::string CopyName(const std::string& directory, char digit) {
    return directory + "HBXCOPY" + digit + std::string(formats::kWorkFileExtension);
}

}  // namespace

dos::Error RemoveLeftOver(std::string_view path) {
    dos::File file;
    const dos::Error error = dos::Open(path, dos::Access::Read, file);
    if (error == dos::errFileNotFound || error == dos::errPathNotFound) return dos::errNone;
    if (error != dos::errNone) return error;
    // A lock that cannot be had means a live run is writing the file, so the name counts as taken.
    if (!file.TryLock()) return dos::errFileExists;
    // Removed while this run holds the lock, so that no other run takes it for its own.
    return dos::Erase(path);
}

dos::Error RemoveLeftOverIn(const dos::Directory& directory, std::string_view name) {
    dos::File file;
    const dos::Error error = dos::OpenIn(directory, name, dos::Access::Read, file);
    if (error == dos::errFileNotFound || error == dos::errPathNotFound) return dos::errNone;
    if (error != dos::errNone) return error;
    if (!file.TryLock()) return dos::errFileExists;
    return dos::EraseIn(directory, name);
}

dos::Error CreateLocked(std::string_view path, dos::File& file) {
    if (const dos::Error error = RemoveLeftOver(path)) return error;
    // Another run may take the name after the removal; CreateNew then reports errFileExists and
    // leaves that file alone.
    const dos::Error error = dos::CreateNew(path, file);
    if (error == dos::errNone) file.TryLock();
    return error;
}

dos::File CreateBeside(const std::string& path, std::string& created) {
    const std::string directory = formats::SplitPath(path).directory;
    // The string_view leaves out the array's closing NUL, which would otherwise be tried as an
    // eleventh digit.
    for (const char digit : std::string_view(kCopyDigits)) {
        created = CopyName(directory, digit);
        dos::File copy;
        const dos::Error error = CreateLocked(created, copy);
        if (error == dos::errNone) return copy;
        if (error != dos::errFileExists) {
            // CopyTempBack passes io.workFilePath here, and DiscardWorkFile erases any path that
            // is not empty; clearing it protects a file this run does not own.
            created.clear();
            FailIO(error);
        }
    }
    created.clear();
    FailIO(dos::errFileExists);
}

bool ClearCopiesBeside(const std::string& path) {
    const std::string directory = formats::SplitPath(path).directory;
    bool nameFree = false;
    for (const char digit : std::string_view(kCopyDigits)) {
        // The loop goes on after the first free name so that every leftover is removed.
        if (RemoveLeftOver(CopyName(directory, digit)) == dos::errNone) nameFree = true;
    }
    return nameFree;
}

}  // namespace common
