// The engine's operations as a library: the public interface of hbx_engine.
//
// Every operation works on the DOS machine of platform/dos (paths are DOS paths on its drive
// table, relative ones against its current directory), carries out one piece of work and
// returns what happened to each entry; nothing in it ends the process, draws a screen or
// waits for a key. What goes on while it works is told to a Report: the engine's progress
// screen is one (ScreenReport, engine/screen.h), hbxcli's progress bar another. A cancel flag,
// which a signal handler may set, stops the work between two blocks as Esc does on the screen.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codec/codec.h"
#include "common/fatal_error.h"
#include "formats/archive_format.h"

namespace engine {

using Method = codec::CompressionMethod;

// The operations, as the progress screen and the reports tell them apart.
enum class OperationKind : std::uint8_t {
    Add,
    Freshen,
    Update,
    Extract,           // without the stored paths
    ExtractWithPaths,  // into the stored paths below the target
    Test,
    MakeVolumes,         // a multi-volume archive
    ExtractVolumes,      // a multi-volume archive, with paths
    MakeSelfExtracting,  // the archive behind a copy of the self-extractor stub
    SelfExtractor,       // the stub unpacking the archive behind itself
    DeleteEntries,
    SetComment,
};

// How an operation ended; its own messages went to Report::Notice.
enum class Outcome {
    Done,       // carried out to its end
    Abandoned,  // Esc or the cancel flag: at a question, at a disk prompt or during the work
    Stopped,    // ended with its own message: a damaged archive, too little memory, a missing
                // comment file, no room for the new archive, ...
};

// The counters of the progress display: what was selected, what is done.
struct Counters {
    std::uint16_t selectedCount = 0;
    std::uint32_t selectedBytes = 0;
    std::uint16_t processedCount = 0;
    std::uint32_t processedBytes = 0;
};

struct OperationStart {
    OperationKind kind = OperationKind::Add;
    std::string archiveTitle;  // NAME.EXT of the archive (code page 437)
    Method method = Method::Normal;
    Counters counters;
};

enum class EntryStatus : std::uint8_t {
    Packed,                // packed into the archive (packed: its bytes of blocks)
    Kept,                  // update, freshen: the file is not newer, the entry stays
    SkippedArchiveItself,  // the file is the archive being written
    PathTooLong,           // the file's directory, made relative, is longer than an entry holds
    Extracted,             // written, its check value right
    Tested,                // decoded, its check value right
    BadCheck,              // decoded whole, but the check value is wrong: damaged data
    Damaged,               // the coded data cannot be decoded
    WrongPassword,         // a protected entry decoded whole whose check fails with the password
    PasswordMissing,       // a protected entry, and no password given
    Refused,  // its name could write outside the target (its path runs through a link below the
              // target, a ".." part, a drive, ...) or names no DOS file
    NotOverwritten,  // the target exists and was not to be overwritten
    Deleted,         // taken out of the archive (DeleteEntries)
};

// True for the statuses whose entry was not written or failed its check.
constexpr bool FailedCheck(EntryStatus status) {
    return status == EntryStatus::BadCheck || status == EntryStatus::Damaged ||
           status == EntryStatus::WrongPassword || status == EntryStatus::PasswordMissing;
}

// One entry as the work meets it. Texts are code page 437, DOS paths with "\".
struct EntryReport {
    EntryStatus status = EntryStatus::Packed;
    std::string name;          // packing: the file's work-list name; else stored path + NAME.EXT
    std::string fileName;      // NAME.EXT
    std::string target;        // extraction: the DOS path written (empty in a test or when refused)
    std::uint32_t offset = 0;  // the entry header's offset in the archive (unpacking, deleting)
    std::uint32_t size = 0;    // the file's size
    std::uint32_t packed = 0;  // packing: the bytes of blocks written (on the last volume)
};

enum class MessageKind : std::uint8_t {
    NoMemory,            // the codec's buffers do not fit the memory budget
    DamagedArchive,      // subject: the archive's title
    VolumeOfSet,         // subject: the archive's title; a volume of a set is not rebuilt
    CommentFileMissing,  // subject: the comment file
    NoRoomOnDisk,        // the first volume's disk has too little free space
    NoRoomForCopy,       // subject: the work directory, drive: the archive's drive letter
    UserAbort,           // update: Esc stopped the repacking of an entry
    DamagedVolume,       // subject: the volume's path
    Deleting,            // status: subject, a packed file deleted after archiving
    CopyingBack,         // status: the new archive is copied over the old one
    NotAStubCopy,        // subject: the program's title; "SEA" appends only to a bare stub
};

struct Message {
    MessageKind kind = MessageKind::NoMemory;
    std::string subject;  // code page 437
    char drive = 0;
};

enum class OverwriteAnswer : std::uint8_t { Overwrite, Skip, Abort };

// The answer to a disk or volume asked for: taken, to be asked again, or given up (after
// Esc the operation is abandoned; otherwise the caller decides).
enum class DiskAnswer : std::uint8_t { Accept, AskAgain, GiveUp };
struct DiskRequest {
    bool writing = false;    // a volume to be written, or one to be read
    std::string volumePath;  // its DOS path
    bool removable = false;  // on a removable drive, whose disk Ctrl-F4 changes
};
// What a look at the disk behind Enter found; when it is to be asked for again, why (code
// page 437, "Diskette 3 enthält DATEN.001 nicht").
struct DiskCheck {
    DiskAnswer answer = DiskAnswer::AskAgain;
    std::string why;
};

// What moved on the progress display: the bytes and the bar, the count of files, or the end of
// a packing operation (the full bar).
enum class Moved : std::uint8_t { Bytes, Count, Finished };

// The observer of an operation. Every call comes on the thread that runs the operation. The
// defaults tell nothing, skip existing files and stop at a volume that is not there.
class Report {
public:
    virtual ~Report() = default;
    // The codec is set up and the work begins.
    virtual void Started(const OperationStart&) {}
    // An entry's work begins: packing a file, extracting or testing an entry.
    virtual void EntryBegins(const EntryReport&) {}
    // An entry's result (also for entries that had no beginning: refused, kept, skipped).
    virtual void EntryEnds(const EntryReport&) {}
    // The archive's comment, or an entry's, as read from the archive (raw bytes).
    virtual void Comment(std::string_view /*bytes*/, bool /*ofEntry*/) {}
    virtual void Progress(const Counters&, Moved) {}
    // A message the user must see: the operation stops after most of them.
    virtual void Notice(const Message&) {}
    // Work going on that has no entry: deleting packed files, copying the new archive back.
    virtual void Status(const Message&) {}
    // The target of `entry` exists.
    virtual OverwriteAnswer AskOverwrite(const EntryReport&) { return OverwriteAnswer::Skip; }
    // A further disk or volume is needed; `accept` looks at what is there now.
    virtual DiskAnswer AskForDisk(const DiskRequest&, const std::function<DiskCheck()>& accept) {
        const DiskAnswer answer = accept().answer;
        return answer == DiskAnswer::AskAgain ? DiskAnswer::GiveUp : answer;
    }
    // Polled between blocks and entries, where Esc is polled on the screen.
    virtual bool CancelRequested() { return false; }
    // The work is over (the screen switches its cursor off).
    virtual void Ended() {}
};

// ---- The operations ---------------------------------------------------------------------------

// What every operation takes besides its request.
struct RunOptions {
    Report* report = nullptr;                   // none: nothing is told
    const std::atomic<bool>* cancel = nullptr;  // once set, the work stops as after Esc
};

// How an operation ended: its outcome, every entry's result (what EntryEnds told) and every
// notice, in order. After a fatal error (the outcome then says nothing; memory the host cannot
// give is an I/O error with DOS's code 8) the files it was writing are removed: the archive is
// the old one.
struct Result {
    Outcome outcome = Outcome::Done;
    std::vector<EntryReport> entries;
    std::vector<Message> notices;
    std::optional<common::FatalError> fatal;
};

// Chooses entries of an archive by their header, stored path and header offset.
using EntrySelector = std::function<bool(const formats::EntryHeader& header,
                                         std::string_view storedPath, std::uint32_t offset)>;

// Add, freshen, update, a self-extracting program, a multi-volume archive.
struct PackRequest {
    std::string archive;  // created when missing, or when it is an empty file
    // The work list: files to pack, in order. Their directory parts become the stored paths
    // (a drive and leading "" and "." removed), so relative names are kept relative.
    std::vector<std::string> files;
    Method method = Method::Normal;
    std::string password;       // its first 12 characters count; empty: none
    std::string commentFile;    // its first 8192 bytes become the archive comment; empty: none
    bool deleteAfter = false;   // the packed files are deleted once the archive is in place
    bool includeHidden = true;  // update and freshen find hidden and system files too
    // MakeVolumes: the bytes of each volume; 0: the free space of the disk of each.
    std::uint32_t volumeSize = 0;
};

// The entries of an archive into a directory, or tested.
struct UnpackRequest {
    std::string archive;
    EntrySelector select;      // none: every entry
    std::string targetDir;     // extraction: where; empty: the current directory
    bool withPaths = true;     // false: every entry straight into targetDir
    bool askOverwrite = true;  // false: an existing file is replaced without a question
    std::string password;
};

// Add: every file packed, replacing the entry of its name (and, where the archive holds the
// name more than once, of its stored path). Update: the same, but an existing entry only
// when the file is newer. Freshen: only entries whose file is newer. The archive is rebuilt
// beside itself and renamed over the old one when complete (a new archive is written in
// place); cancelled or failed, the old one stays as it was.
Result AddFiles(const PackRequest& request, const RunOptions& options);
Result UpdateFiles(const PackRequest& request, const RunOptions& options);
Result FreshenFiles(const PackRequest& request, const RunOptions& options);
// A self-extracting program: request.archive holds a copy of the stub (XSTUB.OVL), behind
// which a new archive is appended; the entries carry no password key (the stub has none).
Result MakeSelfExtracting(const PackRequest& request, const RunOptions& options);
// A multi-volume archive NAME.EXT, NAME.001, NAME.002, ... beside each other (on a removable
// drive: one a disk, asked for through AskForDisk). The archive must not exist.
Result MakeVolumes(const PackRequest& request, const RunOptions& options);

// Extracts or tests the selected entries, in archive order (also of a self-extracting
// program). An archive that goes on in further volumes is followed into them (asked for
// through AskForDisk). Entries whose names
// could write outside the target are refused one by one; an entry whose check fails is not
// written.
Result ExtractEntries(const UnpackRequest& request, const RunOptions& options);
Result TestEntries(const UnpackRequest& request, const RunOptions& options);

// The archive rebuilt without the selected entries (reported as Deleted).
Result DeleteEntries(std::string_view archive, const EntrySelector& select,
                     const RunOptions& options);
// The archive's comment, or the comment of the entry at `entryOffset`, replaced by `comment`
// (at most 8192 bytes; empty: none).
Result SetComment(std::string_view archive, std::string_view comment,
                  std::optional<std::uint32_t> entryOffset, const RunOptions& options);

// ---- Reading an archive's directory ------------------------------------------------------------

struct ListedEntry {
    formats::EntryHeader header;
    std::string storedPath;  // code page 437, with "\"
    std::string comment;     // raw bytes
    std::uint32_t offset = 0;
    bool afterDamage = false;  // found by searching on behind a damaged part
    // The first block is stored, not coded (the method packed nothing smaller).
    bool firstBlockStored = false;
};

struct Listing {
    formats::ArchiveHeader header;
    std::string comment;
    std::vector<ListedEntry> entries;  // in archive order; status bit 7 left out
    // Where the walk met a part that is no entry; entries found behind it are afterDamage.
    std::optional<std::uint32_t> damageAt;
    // The archive goes on in another volume: its DOS path.
    std::optional<std::string> nextVolume;
    // Where the archive begins in its file: 0, or behind the stub of a self-extracting program.
    std::uint32_t archiveStart = 0;
    std::optional<common::FatalError> fatal;  // the archive could not be opened or read
};

// The header, the comment and the entries of one archive file (one volume of a set, or the
// archive behind a self-extracting program's stub).
Listing ListArchive(std::string_view archive);

}  // namespace engine
