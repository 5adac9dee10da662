#include "engine/pack.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "common/common.h"
#include "engine/delete_list.h"
#include "engine/entry_io.h"
#include "engine/new_archive.h"
#include "engine/operation_start.h"
#include "engine/pack_file.h"
#include "engine/request.h"

namespace engine {
namespace {

enum class Mode { Add, Freshen, Update };

OperationKind KindOf(Mode mode) {
    switch (mode) {
        case Mode::Add: return OperationKind::Add;
        case Mode::Freshen: return OperationKind::Freshen;
        case Mode::Update: return OperationKind::Update;
    }
    return OperationKind::Add;
}

// Name and extension, kept apart by a byte that neither field can hold.
std::string EntryKey(const formats::EntryHeader& header) {
    return formats::EntryName(header) + '\0' + formats::EntryExtension(header);
}

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// DOS paths compare without regard to the case of their letters.
bool SameDosPath(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

// The old archive, walked once before the rebuild: the names held by more than one live
// entry, the bytes of the live entries under each name, and whether it is a volume of a
// multi-volume set. Damage ends the look; the rebuild reports it when it gets there.
struct OldArchiveSurvey {
    std::set<std::string> sharedKeys;
    std::map<std::string, std::uint64_t> entryBytes;
    bool volumeOfSet = false;
};

OldArchiveSurvey Survey(dos::File& archive, const formats::ArchiveHeader& header,
                        std::uint32_t archiveSize) {
    OldArchiveSurvey survey;
    std::map<std::string, int> counts;
    formats::ArchiveWalk walk(header, archiveSize);
    formats::EntryHeader entry;
    while (!walk.atEnd()) {
        const std::string bytes = ReadArchiveAt(
            archive, static_cast<std::uint32_t>(walk.position()), formats::kEntryHeaderSize);
        if (walk.Step(AsBytes(bytes), entry) != formats::WalkStep::Entry) break;
        if (entry.skipped()) continue;
        if (entry.hasFlag(formats::efContinues) || entry.hasFlag(formats::efContinuation)) {
            survey.volumeOfSet = true;
        }
        if (++counts[EntryKey(entry)] == 2) survey.sharedKeys.insert(EntryKey(entry));
        survey.entryBytes[EntryKey(entry)] += entry.totalLength;
    }
    return survey;
}

// One add, freshen or update.
class Rebuild {
public:
    Rebuild(EngineState& state, Mode mode)
        : state_(state), mode_(mode), packer_(MakeFilePacker(state)), output_(state.io.workFile) {}

    Outcome Run();

private:
    enum class Search { Found, NotFound, Aborted };
    enum class Step { Next, Stop };  // Stop: the operation has ended

    bool Direct() const {
        return mode_ != Mode::Freshen && !state_.archiveExisted && state_.archiveDrive > 2;
    }

    void ClearLeftOvers();
    void CreateOutput();
    bool ReadArchiveHeader();
    std::uint64_t KeptBytes() const;
    bool CopyBackCanFit();
    bool TakeCommentFile();
    void WriteArchiveHeader();
    bool EntryPass();
    Step RebuildEntry(const formats::EntryHeader& entry, std::uint32_t entryStart,
                      const std::string& storedPath);
    Search FindRecord(const formats::EntryHeader& entry, const std::string& storedPath,
                      std::string& name);
    Step Repack(const std::string& name, std::uint32_t entryStart,
                const formats::EntryHeader& entry);
    Step Keep(std::uint32_t entryStart, const formats::EntryHeader& entry, const std::string& name,
              const dos::SearchRec* file);
    bool CopyEntry(std::uint32_t entryStart, const formats::EntryHeader& entry);
    bool AppendPass();
    void Damaged();
    void PutOutputInPlace();
    Outcome Finish();
    // A pass that ended early: after Esc, or after the message of a damaged archive.
    Outcome EndedEarly() const { return state_.userAbort ? Outcome::Abandoned : Outcome::Stopped; }

    EngineState& state_;
    Mode mode_;
    codec::FilePacker packer_;
    ArchiveOutput output_;
    DeleteList deleteList_;
    formats::ArchiveHeader header_;     // of the new archive
    formats::ArchiveHeader oldHeader_;  // as the old archive has it
    std::uint32_t oldSize_ = 0;
    std::string comment_;
    OldArchiveSurvey survey_;
};

// What killed runs left in the work directory and beside the archive goes before this run
// uses the names, and a copy-back that no free name allows is refused before the work.
void Rebuild::ClearLeftOvers() {
    if (state_.renameTempIntoPlace) return;  // the library's name is reserved already
    RemoveWorkLeftOvers(state_);
    if (!common::ClearCopiesBeside(state_.archivePath)) common::FailIO(dos::errFileExists);
}

void Rebuild::CreateOutput() {
    common::IoState& io = state_.io;
    if (Direct()) {
        // The new archive is written beside where it belongs, under a copy's name, and renamed
        // over the empty file the start-up made once complete: a fatal end removes both, and a
        // run killed on the way leaves no half-written archive, only the empty file (which the
        // next add or update takes as a new archive) and a copy that the next run removes.
        if (io.archiveFile.IsOpen()) common::CheckIO(io.archiveFile.Close());
        io.workFile = common::CreateBeside(state_.archivePath, io.workFilePath);
        io.newArchivePath = state_.archivePath;
        io.workFileIsScratch = true;
        return;
    }
    // The temporary archive is of no use once the run fails: the old archive stays as it was.
    common::CheckIO(common::CreateLocked(state_.tempArchivePath, io.workFile));
    io.workFilePath = state_.tempArchivePath;
    io.workFileIsScratch = true;
}

// The old header and comment, carried over; false when the archive cannot be rebuilt.
bool Rebuild::ReadArchiveHeader() {
    if (!state_.archiveExisted) return true;
    dos::File& archive = state_.io.archiveFile;
    common::CheckIO(archive.Size(oldSize_));
    const std::string bytes = ReadArchiveAt(archive, 0, formats::kArchiveHeaderSize);
    if (bytes.size() != formats::kArchiveHeaderSize) {
        Damaged();
        return false;
    }
    oldHeader_ = formats::ReadArchiveHeader(AsBytes(bytes).first<formats::kArchiveHeaderSize>());
    header_ = oldHeader_;
    comment_ = ReadArchiveAt(archive, formats::kArchiveHeaderSize, oldHeader_.commentLength);
    survey_ = Survey(archive, oldHeader_, oldSize_);
    if (survey_.volumeOfSet) {
        state_.report->Notice({MessageKind::VolumeOfSet, state_.archiveTitle});
        Abandon(state_);
        return false;
    }
    return true;
}

// The bytes of the old archive that the new one holds whatever the packing gives: the header,
// the comment unless a comment file replaces it, and every live entry that no work-list name
// can replace (an entry under such a name may be replaced or may stay: it counts as replaced).
std::uint64_t Rebuild::KeptBytes() const {
    std::uint64_t kept = formats::kArchiveHeaderSize;
    if (state_.commentFile.empty()) kept += oldHeader_.commentLength;
    std::map<std::string, std::uint64_t> entries = survey_.entryBytes;
    for (const std::string& record : state_.workList) {
        if (record.empty()) continue;
        const EntryNaming naming = NameEntry(record.front() == '\\' ? record.substr(1) : record);
        entries.erase(EntryKey(naming.header));
    }
    for (const auto& [key, bytes] : entries) kept += bytes;
    return kept;
}

// The new archive of a rebuild is at least the kept bytes: written to the work directory first
// and copied beside the archive then, it needs that much room on the work drive and more than
// that on the archive's drive. When even that is not there, the copy-back is refused now, with
// its own message and nothing written, instead of after the packing; the exact test of the
// copy-back stays.
bool Rebuild::CopyBackCanFit() {
    if (Direct() || state_.renameTempIntoPlace) return true;
    const std::uint64_t kept = KeptBytes();
    const std::int32_t workFree = dos::DiskFreeAt(state_.tempArchivePath);
    if (workFree >= 0 && static_cast<std::uint64_t>(workFree) < kept) common::DiskFull();
    if (static_cast<std::int64_t>(kept) < dos::DiskFreeAt(state_.archivePath)) return true;
    state_.report->Notice({MessageKind::NoRoomForCopy, state_.io.workDir,
                           static_cast<char>(state_.archiveDrive + 64)});
    Abandon(state_);
    return false;
}

// The comment file's first 8192 bytes replace the archive comment; false when it is missing.
bool Rebuild::TakeCommentFile() {
    if (state_.commentFile.empty()) return true;
    std::optional<std::string> comment = engine::TakeCommentFile(state_);
    if (!comment) return false;
    comment_ = std::move(*comment);
    return true;
}

void Rebuild::WriteArchiveHeader() {
    header_.commentLength = static_cast<std::uint16_t>(comment_.size());
    const formats::ArchiveHeaderBytes bytes = formats::WriteArchiveHeader(header_);
    dos::File& output = state_.io.workFile;
    common::WriteBlock(output, bytes.data(), formats::kArchiveHeaderSize);
    common::WriteBlock(output, comment_.data(), static_cast<std::uint32_t>(comment_.size()));
}

void Rebuild::Damaged() {
    state_.report->Notice({MessageKind::DamagedArchive, state_.archiveTitle});
    Abandon(state_);
}

// Every entry of the old archive: replaced, kept or dropped (status bit 7). False when the
// operation has ended.
bool Rebuild::EntryPass() {
    formats::ArchiveWalk walk(oldHeader_, oldSize_);
    formats::EntryHeader entry;
    while (!walk.atEnd()) {
        if (mode_ == Mode::Freshen && CancelRequested(state_)) {
            state_.userAbort = true;
            Abandon(state_);
            return false;
        }
        const auto entryStart = static_cast<std::uint32_t>(walk.position());
        const std::string bytes =
            ReadArchiveAt(state_.io.archiveFile, entryStart, formats::kEntryHeaderSize);
        if (walk.Step(AsBytes(bytes), entry) != formats::WalkStep::Entry) {
            Damaged();
            return false;
        }
        if (entry.skipped()) continue;
        const std::string storedPath = ReadArchiveAt(
            state_.io.archiveFile, entryStart + formats::kEntryHeaderSize, entry.pathLength);
        if (RebuildEntry(entry, entryStart, storedPath) == Step::Stop) return false;
    }
    return true;
}

Rebuild::Step Rebuild::RebuildEntry(const formats::EntryHeader& entry, std::uint32_t entryStart,
                                    const std::string& storedPath) {
    std::string name;
    switch (FindRecord(entry, storedPath, name)) {
        case Search::Aborted: Abandon(state_); return Step::Stop;
        case Search::NotFound: return CopyEntry(entryStart, entry) ? Step::Next : Step::Stop;
        case Search::Found: break;
    }
    if (mode_ == Mode::Add) return Repack(name, entryStart, entry);
    // A file that the search does not find is not newer: its entry stays. Dates compare as
    // unsigned numbers, so years after 2043 (bit 31 set) are later, not earlier.
    dos::SearchRec file;
    const bool found = dos::FindFirst(name, state_.searchAttr, file) == dos::errNone;
    if (found && static_cast<std::uint32_t>(entry.dateTime) < file.time) {
        return Repack(name, entryStart, entry);
    }
    return Keep(entryStart, entry, name, found ? &file : nullptr);
}

// The work-list record that replaces `entry`: same name and extension and, where the old
// archive holds that name more than once, the same stored path. The record is emptied, so
// the append pass passes it over; `name` is its text without a leading "\".
Rebuild::Search Rebuild::FindRecord(const formats::EntryHeader& entry,
                                    const std::string& storedPath, std::string& name) {
    const std::string entryName = formats::EntryName(entry);
    const std::string entryExtension = formats::EntryExtension(entry);
    const bool shared = survey_.sharedKeys.contains(EntryKey(entry));
    for (std::size_t index = 0; index < state_.workList.size(); ++index) {
        if (mode_ == Mode::Freshen && CancelRequested(state_)) {
            state_.userAbort = true;
            return Search::Aborted;
        }
        const std::string& record = state_.workList[index];
        if (record.empty()) continue;  // used already
        name = record.front() == '\\' ? record.substr(1) : record;
        const EntryNaming naming = NameEntry(name);
        if (formats::EntryName(naming.header) != entryName ||
            formats::EntryExtension(naming.header) != entryExtension) {
            continue;
        }
        if (shared && !(naming.storedPath && SameDosPath(*naming.storedPath, storedPath))) continue;
        EmptyWorkRecord(state_, index);
        return Search::Found;
    }
    return Search::NotFound;
}

// The file packed in place of `entry`; the entry stays when the file is the archive itself.
Rebuild::Step Rebuild::Repack(const std::string& name, std::uint32_t entryStart,
                              const formats::EntryHeader& entry) {
    const PackOutcome outcome = PackFile(state_, packer_, name, output_);
    if (outcome == PackOutcome::Skipped)
        return CopyEntry(entryStart, entry) ? Step::Next : Step::Stop;
    // The list holds the name that was packed, so exactly that file is deleted.
    if (outcome == PackOutcome::Packed && deleteList_.IsOpen()) deleteList_.Append(name);
    if (outcome == PackOutcome::Packed) return Step::Next;
    if (mode_ == Mode::Update) state_.report->Notice({MessageKind::UserAbort, {}});
    Abandon(state_);
    return Step::Stop;
}

// The entry stays as it is; the file `name` counts as done. A key typed meanwhile is taken: Esc
// ends the operation here, the old archive unchanged.
Rebuild::Step Rebuild::Keep(std::uint32_t entryStart, const formats::EntryHeader& entry,
                            const std::string& name, const dos::SearchRec* file) {
    if (!CopyEntry(entryStart, entry)) return Step::Stop;
    ++state_.processedCount;
    if (file != nullptr) state_.processedBytes += file->size;
    EntryReport kept;
    kept.status = EntryStatus::Kept;
    kept.name = name;
    kept.fileName = formats::EntryFileName(entry);
    kept.offset = entryStart;
    kept.size = static_cast<std::uint32_t>(entry.fileSize);
    state_.report->EntryEnds(kept);
    ReportProgress(state_, Moved::Bytes);
    if (!CancelRequested(state_)) return Step::Next;
    state_.userAbort = true;
    return Step::Stop;
}

bool Rebuild::CopyEntry(std::uint32_t entryStart, const formats::EntryHeader& entry) {
    if (common::CopyEntryBlock(state_.io, entryStart,
                               static_cast<std::uint32_t>(entry.totalLength)))
        return true;
    Damaged();  // the archive ends inside the entry
    return false;
}

// The files that replaced no entry, as new entries in work-list order. False on Esc.
bool Rebuild::AppendPass() {
    const std::vector<std::string> names = WorkListNames(state_);
    PackFiles(state_, packer_, names, output_, [&](std::size_t index, PackOutcome outcome) {
        if (outcome == PackOutcome::Packed && deleteList_.IsOpen())
            deleteList_.Append(names[index]);
        return true;
    });
    if (!state_.userAbort) return true;
    Abandon(state_);
    return false;
}

// The complete new archive that did not exist before renamed from its copy's name into place.
void Rebuild::PutOutputInPlace() {
    common::IoState& io = state_.io;
    common::CheckIO(io.workFile.Close());
    common::CheckIO(dos::Rename(io.workFilePath, state_.archivePath));
    io.workFilePath.clear();  // complete: no later error may remove it
    io.newArchivePath.clear();
    io.workFileIsScratch = false;
}

// The new archive put in place, then the packed files deleted when it is. Stopped when there is
// no room for it.
Outcome Rebuild::Finish() {
    ReportProgress(state_, Moved::Finished);
    // Esc: the old archive stays, and so does the output (a new archive in its place).
    if (CancelRequested(state_)) {
        if (Direct()) PutOutputInPlace();
        return Outcome::Abandoned;
    }
    state_.report->Ended();
    CloseRequestFile(state_);
    bool inPlace = true;
    if (Direct()) {
        PutOutputInPlace();
    } else {
        common::CheckIO(state_.io.workFile.Close());
        inPlace = PutNewArchiveInPlace(state_);
    }
    if (deleteList_.IsOpen()) {
        if (inPlace) {
            deleteList_.DeleteListedFiles(state_);
        } else {
            deleteList_.Discard();
        }
    }
    return inPlace ? Outcome::Done : Outcome::Stopped;
}

Outcome Rebuild::Run() {
    if (!StartOperation(state_, KindOf(mode_))) return Outcome::Stopped;
    ClearLeftOvers();
    if (!ReadArchiveHeader() || !CopyBackCanFit()) return Outcome::Stopped;
    if (state_.deleteAfter) deleteList_.Create(state_.deleteListPath);
    if (mode_ == Mode::Freshen) CreateOutput();
    if (!TakeCommentFile()) return Outcome::Stopped;
    if (mode_ != Mode::Freshen) CreateOutput();
    WriteArchiveHeader();
    if (state_.archiveExisted && !EntryPass()) return EndedEarly();
    if (mode_ != Mode::Freshen && !AppendPass()) return Outcome::Abandoned;
    return Finish();
}

}  // namespace

Outcome Add(EngineState& state) { return Rebuild(state, Mode::Add).Run(); }
Outcome Freshen(EngineState& state) { return Rebuild(state, Mode::Freshen).Run(); }
Outcome Update(EngineState& state) { return Rebuild(state, Mode::Update).Run(); }

void Abandon(EngineState& state) {
    common::IoState& io = state.io;
    if (io.archiveFile.IsOpen()) io.archiveFile.Close();
    if (io.workFile.IsOpen()) io.workFile.Close();
    if (!io.workFilePath.empty()) dos::Erase(io.workFilePath);
    if (!io.newArchivePath.empty()) dos::Erase(io.newArchivePath);
    io.workFilePath.clear();
    io.newArchivePath.clear();
    io.workFileIsScratch = false;
    if (state.requestFile.IsOpen()) state.requestFile.Close();
}

}  // namespace engine
