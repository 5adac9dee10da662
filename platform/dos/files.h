// DOS files: handles, attributes, packed dates, delete, rename, directories.
// Paths are DOS paths (drive letter optional, "\" or "/", relative to the current directory
// of the drive); see drives.h for how they reach the host.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos/errors.h"

namespace dos {

// ---- Attributes ---------------------------------------------------------------------------
// read-only = no write permission bit on the host; hidden = a leading dot on the host or the
// stored bit; system and archive (and hidden without a dot) live in the user extended
// attribute "user.hbx.dosattr" where the file system has one. A file without stored bits has
// the archive bit, as every file written since the last backup has; writing sets it again.
enum : std::uint8_t {
    faReadOnly = 0x01,
    faHidden = 0x02,
    faSysFile = 0x04,
    faVolumeID = 0x08,
    faDirectory = 0x10,
    faArchive = 0x20,
    faAnyFile = 0x3F,
};

// ---- Packed date and time -----------------------------------------------------------------
// DOS packed local time: high word = date (bits 15-9 year - 1980, 8-5 month, 4-0 day), low
// word = time (bits 15-11 hour, 10-5 minute, 4-0 seconds / 2).
struct DateTime {
    std::uint16_t year = 1980;
    std::uint8_t month = 1, day = 1, hour = 0, minute = 0, second = 0;
};
std::uint32_t PackDateTime(const DateTime& dt);  // seconds halved, rounded down
DateTime UnpackDateTime(std::uint32_t packed);
// Host time -> packed local time, clamped to 1980-01-01 00:00:00 .. 2107-12-31 23:59:58.
std::uint32_t PackedFromUnixTime(std::int64_t unixSeconds);
std::int64_t UnixTimeFromPacked(std::uint32_t packed);  // the local time it stands for

// ---- Files by handle ----------------------------------------------------------------------
enum class Access : std::uint8_t { Read, Write, ReadWrite };
enum class SeekFrom : std::uint8_t { Start, Current, End };

class Directory;

// An open DOS file. Move-only; the destructor closes it. A file of 2^31 bytes or more is never
// opened, and writing stops short at 2^31 - 1 bytes or when the disk is full (DOS reports a
// full disk as a short count, not as an error).
//
// A file made anew (Create of a missing file, CreateNew, CreateNewIn) is private to its owner
// (host mode 0600) while it is written: when its handle is closed it gets the mode a new file
// gets on the host (0666 less the umask), or the one TakeModeOf gave it.
class File {
public:
    File() = default;
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    // Gives the file its time, mode and attributes (as set below) and closes it;
    // errInvalidHandle when not open.
    Error Close();

    Error Read(void* buffer, std::uint32_t count, std::uint32_t& done);  // done 0 at end
    Error Write(const void* buffer, std::uint32_t count, std::uint32_t& done);
    Error Seek(std::int64_t offset, SeekFrom from, std::uint32_t& position);
    Error Seek(std::int64_t offset) {
        std::uint32_t p;
        return Seek(offset, SeekFrom::Start, p);
    }
    Error Position(std::uint32_t& position) const;
    Error Size(std::uint32_t& size) const;
    Error Truncate();  // cut the file at the current position
    // Sets aside room on the host's disk for the first `bytes` of a file about to be written,
    // its size unchanged, so that writing them costs less. Only a hint: nothing is reported
    // (a full disk still shows in the writes), and a removable disk is left alone.
    void Reserve(std::uint32_t bytes);
    // To stable storage (fsync). After CommitAhead, with nothing written since, only what it
    // met is reported.
    Error Commit();
    // Starts writing what was written so far to stable storage and returns at once, so that a
    // later Commit has little left to wait for. Only a hint: nothing is reported.
    void StartCommit();
    // Waits until what was written so far is on stable storage, without the critical-error
    // handler: for a helper thread that does the waiting while the program goes on, after
    // which Commit has nothing left to wait for (it reports what this met: the host reports a
    // failed writeback only once). Nothing else may use the file meanwhile.
    void CommitAhead();
    // Takes an advisory lock on the file that lasts until it is closed or the process ends
    // (DOS's share lock); false when another open of the file holds one. A temporary file is
    // locked while it is written, so that a later run tells it from one left by a run that
    // was killed.
    bool TryLock();
    Error GetTime(std::uint32_t& packed) const;  // the file's packed date and time
    Error SetTime(std::uint32_t packed);  // takes effect now, and again at Close after a write
    // The DOS attributes the file has once closed (writing sets the archive bit before).
    void SetAttributes(std::uint8_t attributes);

    // For a file that is to be renamed over another: it takes the host permissions (without
    // set-id bits) and, where the host permits, the owner and group of the regular file at
    // `path`, or of `name` in `directory`; the permissions when closed. A link or nothing there
    // leaves the file as it is.
    Error TakeModeOf(std::string_view path);
    Error TakeModeOf(const Directory& directory, std::string_view name);
    // A file written to replace another later: private (host mode 0600) when closed too, until
    // TakeModeOf gives it the mode of the file it replaces.
    void StayPrivate() {
        mode_ = 0600;
        modeTaken_ = true;
    }
    // A program: once closed, the host's execute permission wherever its mode gives read
    // permission. DOS knows no such bit; the host needs it to run the file.
    void MarkExecutable() { executable_ = true; }

private:
    friend struct FileAccess;  // the opening functions (detail/file_access.h)
    Error TakeModeFrom(int directoryFd, const std::string& hostName);

    int fd_ = -1;
    char drive_ = 0;              // for the critical-error handler
    std::string diskRoot_;        // removable drives: the disk, and
    std::uint32_t capacity_ = 0;  // its capacity (0: a fixed drive)
    bool written_ = false;
    bool timeSet_ = false;
    bool timeHeld_ = false;  // the host has time_ now: nothing written since it was given
    std::uint32_t time_ = 0;
    std::int64_t hostTime_ = 0;  // time_ as host time
    bool created_ = false;       // made by this handle: private until closed
    unsigned storesMark_ = 0;    // the layer's stores of attributes by path at the creation
    bool modeTaken_ = false;
    std::uint16_t mode_ = 0;  // host permissions given at Close (created_ or modeTaken_)
    bool executable_ = false;
    bool attributesSet_ = false;
    std::uint8_t attributes_ = 0;
    bool committedAhead_ = false;  // by CommitAhead, and nothing written since
    int aheadErrno_ = 0;           // what CommitAhead met, for Commit
};

// Create (or truncate) a file for reading and writing; a DOS name gets its upper-case host
// name, a final "." dropped. A read-only existing file: errAccessDenied.
Error Create(std::string_view path, File& file);
// Create a file that must not exist yet (errFileExists otherwise): for temporary files.
Error CreateNew(std::string_view path, File& file);
// Open an existing regular file. Write access to a read-only file: errAccessDenied.
Error Open(std::string_view path, Access access, File& file);

Error Erase(std::string_view path);  // read-only files: errAccessDenied
// Rename or move a file or directory on one drive; an existing target file is replaced,
// atomically on one host file system.
Error Rename(std::string_view from, std::string_view to);
// Makes the changes of the names in the directory that holds `path` (renames, new and
// deleted entries) durable.
Error CommitDirectory(std::string_view path);

Error GetAttributes(std::string_view path, std::uint8_t& attributes);
Error SetAttributes(std::string_view path, std::uint8_t attributes);  // faDirectory ignored
Error GetFileTime(std::string_view path, std::uint32_t& packed);
Error SetFileTime(std::string_view path, std::uint32_t packed);

// Directories: a new directory's full DOS path must stay within 66 characters, so that every
// file below it still has a path of at most 79.
Error MakeDirectory(std::string_view path);
Error RemoveDirectory(std::string_view path);  // must be empty

// ---- Directories held open ------------------------------------------------------------------
// A directory held by its host descriptor, and the calls that act on one name in it (a DOS name,
// no "\"). A sub-directory is entered from its parent's descriptor without following a link,
// and files are made exclusively and renamed within the directory, so what is written through
// them stays below the directory first opened, whatever links the tree below it holds or
// someone puts there meanwhile: extraction works so below its target directory. A link in
// the place of a file is no way out: a rename replaces the link itself.
class Directory {
public:
    Directory() = default;
    ~Directory();
    Directory(Directory&& other) noexcept;
    Directory& operator=(Directory&& other) noexcept;
    Directory(const Directory&) = delete;
    Directory& operator=(const Directory&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }  // its full DOS path, ending in "\"

private:
    friend struct DirectoryAccess;  // the calls below (directory.cpp)
    friend class File;
    int fd_ = -1;
    std::uint64_t device_ = 0, inode_ = 0;  // what fd_ holds, as the host tells it
    std::string path_;
    std::string hostPath_;  // where the DOS names of its entries are looked up
    char drive_ = 0;
    std::string diskRoot_;
    std::uint32_t capacity_ = 0;
};

// Opens the existing directory `path`; the links on the way to it are followed (they are the
// caller's choice). errPathNotFound when it is no directory.
Error OpenDirectory(std::string_view path, Directory& directory);
// Enters the sub-directory `name` of `parent`, making it first when it is missing and `create`
// is set (within the 66 characters of a directory path). A symbolic link there, to whatever:
// errThroughLink; a file: errPathNotFound.
Error EnterDirectory(const Directory& parent, std::string_view name, bool create,
                     Directory& directory);
// Whether `name` in `directory` is a file (or a link to one: what a rename there replaces).
bool FileExistsIn(const Directory& directory, std::string_view name);
// A new file `name` in `directory`; errFileExists when anything has that name, a link too.
Error CreateNewIn(const Directory& directory, std::string_view name, File& file);
// Opens the existing file `name` in `directory`, never a link's target: a symbolic link there
// is errThroughLink. Write access to a read-only file: errAccessDenied.
Error OpenIn(const Directory& directory, std::string_view name, Access access, File& file);
// Renames the file `from` in `directory` to `to`, replacing a file or link of that name.
Error RenameIn(const Directory& directory, std::string_view from, std::string_view to);
// Deletes the file (or link) `name` in `directory`; a read-only file: errAccessDenied.
Error EraseIn(const Directory& directory, std::string_view name);

}  // namespace dos
