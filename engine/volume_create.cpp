// "MVA": an archive written across the disks of a removable drive.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/common.h"
#include "engine/delete_list.h"
#include "engine/new_archive.h"
#include "engine/operation_start.h"
#include "engine/pack.h"
#include "engine/pack_file.h"
#include "engine/request.h"
#include "engine/volume_operations.h"

namespace engine {
namespace {

constexpr std::int32_t kLeastFreeOnFirstDisk = 10000;
// Fewer bytes than this left after a block of the file: its next block begins the next volume.
constexpr std::int32_t kLeastAfterBlock = 4;
constexpr std::uint8_t kFindSource = 0x27;
constexpr auto kSuperFast = static_cast<std::uint8_t>(codec::CompressionMethod::SuperFast);

// The bytes a new volume may take: the volume size asked for, else the free space of the disk
// in the drive (-1 when it cannot report, which counts as full). The copies that killed runs
// left on the disk go first: they would take room from the volume (all ten held: CreateBeside
// says so when the volume is created).
std::int32_t VolumeSpace(const EngineState& state) {
    common::ClearCopiesBeside(state.archivePath);
    if (state.volumeSize != 0) {
        return static_cast<std::int32_t>(std::min<std::uint32_t>(state.volumeSize, INT32_MAX));
    }
    return dos::DiskFree(state.archiveDrive);
}

// A volume is written beside where it belongs under a copy's name and renamed into place once
// complete, so that a run killed on the way leaves on each disk the old file of the volume's
// name or the new volume whole, never half of one. The copy takes no more than the free space
// measured with the old file still there, as a volume written in place did. On Esc or an error
// the copy goes, and with it the empty file that the start-up made for a first volume
// (`replacesStartFile`); an old file of the volume's name stays.
void BeginVolume(EngineState& state, bool replacesStartFile) {
    common::IoState& io = state.io;
    io.workFile = common::CreateBeside(state.archivePath, io.workFilePath);
    io.workFileIsScratch = true;
    io.newArchivePath = replacesStartFile ? state.archivePath : std::string();
}

// The complete volume committed and renamed over state.archivePath. The output names it from
// here on as it named a volume written in place: Esc at the next disk prompt removes it.
void EndVolume(EngineState& state) {
    common::IoState& io = state.io;
    common::CheckIO(io.workFile.Commit());
    common::CheckIO(io.workFile.Close());
    common::CheckIO(dos::Rename(io.workFilePath, state.archivePath));
    common::CheckIO(dos::CommitDirectory(state.archivePath));
    io.workFilePath = state.archivePath;
    io.newArchivePath.clear();
    io.workFileIsScratch = false;
}

// Splits the entries over the volumes; the volume being written is the run's work file.
// A part that goes on needs its final header at once (its disk is gone afterwards), while
// PackFile has opened nothing yet when it begins the entry: so the file's size, date and
// attributes for those headers come from a DOS find before the file is packed (NextFile).
// After Esc at a disk prompt (userAbort) nothing more is written: PackFile's next poll ends
// the file, and the operation abandons the volume the output file still names.
class VolumeOutput : public EntryOutput {
public:
    VolumeOutput(EngineState& state, std::int32_t freeSpace)
        : state_(state), freeSpace_(freeSpace) {}

    // The file that comes next: its size, date and attributes go into every part's header.
    void NextFile(std::string_view name);

    void BeginEntry(const formats::EntryHeader& header, std::string_view storedPath) override;
    void WriteBlock(std::span<const std::uint8_t> block) override;
    std::uint32_t FinishEntry(formats::EntryHeader& header) override;

private:
    bool Stopped() const { return state_.userAbort; }
    // Writes as much of `bytes` as the volume takes; the count actually written.
    std::uint32_t Write(std::span<const std::uint8_t> bytes);
    void WriteHeaderAt(std::uint32_t position, const formats::EntryHeader& header);
    // Ends the part on this volume with efContinues and begins the continuation on the next.
    bool ContinueOnNextVolume();
    // Marks this volume as followed by another and begins the next one with no entry.
    bool NextVolumeBetweenEntries();
    // NextVolume: asks for the disk, creates the volume and writes its ArchiveHeader.
    bool NextVolume();

    EngineState& state_;
    std::int32_t freeSpace_;
    formats::EntryHeader part_;  // the header of the part being written
    std::optional<dos::SearchRec> file_;
    std::uint32_t headerPos_ = 0;
    std::uint32_t headerLength_ = 0;
    std::uint32_t packedBytes_ = 0;
    bool continued_ = false;  // the entry began on an earlier volume
};

void VolumeOutput::NextFile(std::string_view name) {
    dos::SearchRec found;
    if (dos::FindFirst(name, kFindSource, found) == dos::errNone) {
        file_ = found;
    } else {
        file_.reset();  // PackFile reports the file as it opens it
    }
}

std::uint32_t VolumeOutput::Write(std::span<const std::uint8_t> bytes) {
    std::uint32_t written = 0;
    common::CheckIO(
        state_.io.workFile.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()), written));
    return written;
}

void VolumeOutput::WriteHeaderAt(std::uint32_t position, const formats::EntryHeader& header) {
    dos::File& volume = state_.io.workFile;
    common::CheckIO(volume.Seek(position));
    const formats::EntryHeaderBytes bytes = formats::WriteEntryHeader(header);
    common::WriteBlock(volume, bytes.data(), formats::kEntryHeaderSize);
    std::uint32_t end = 0;
    common::CheckIO(volume.Seek(0, dos::SeekFrom::End, end));
}

void VolumeOutput::BeginEntry(const formats::EntryHeader& header, std::string_view storedPath) {
    if (Stopped()) return;
    headerLength_ = static_cast<std::uint32_t>(formats::kEntryHeaderSize + storedPath.size());
    // The header, its path and a byte of data must fit; else the entry begins the next volume.
    if (freeSpace_ <= static_cast<std::int32_t>(headerLength_) && !NextVolumeBetweenEntries())
        return;

    part_ = header;
    if (file_) {
        part_.fileSize = static_cast<std::int32_t>(file_->size);
        part_.dateTime = static_cast<std::int32_t>(file_->time);
        part_.attributes = file_->attr;
    }
    if (state_.method == kSuperFast) part_.entryFlags |= formats::efFixedCodes;
    dos::File& volume = state_.io.workFile;
    common::CheckIO(volume.Seek(0, dos::SeekFrom::End, headerPos_));
    const formats::EntryHeaderBytes bytes = formats::WriteEntryHeader(header);
    common::WriteBlock(volume, bytes.data(), formats::kEntryHeaderSize);
    common::WriteBlock(volume, storedPath.data(), static_cast<std::uint32_t>(storedPath.size()));
    freeSpace_ -= static_cast<std::int32_t>(headerLength_);
    packedBytes_ = 0;
    continued_ = false;
}

void VolumeOutput::WriteBlock(std::span<const std::uint8_t> block) {
    if (Stopped()) return;
    if (packedBytes_ > 0 && freeSpace_ < kLeastAfterBlock && !ContinueOnNextVolume()) return;
    while (block.size() > static_cast<std::size_t>(freeSpace_)) {
        const std::uint32_t written = Write(block.first(static_cast<std::size_t>(freeSpace_)));
        // A fresh disk that takes nothing of what its free space promised is full after all.
        if (written == 0 && continued_ && packedBytes_ == 0) common::DiskFull();
        packedBytes_ += written;
        block = block.subspan(written);
        if (!ContinueOnNextVolume()) return;
    }
    common::WriteBlock(state_.io.workFile, block.data(), static_cast<std::uint32_t>(block.size()));
    freeSpace_ -= static_cast<std::int32_t>(block.size());
    packedBytes_ += static_cast<std::uint32_t>(block.size());
}

std::uint32_t VolumeOutput::FinishEntry(formats::EntryHeader& header) {
    if (Stopped()) return packedBytes_;
    if (continued_) {
        // The last part: the continuation header with the check value (and efPassword). Its
        // fileSize stays that of the earlier parts, which a reader compares.
        part_.checkValue = header.checkValue;
        part_.entryFlags = formats::efContinuation | (header.entryFlags & formats::efPassword);
        header = part_;
    }
    header.totalLength = static_cast<std::int32_t>(headerLength_ + packedBytes_);
    WriteHeaderAt(headerPos_, header);
    return packedBytes_;
}

bool VolumeOutput::ContinueOnNextVolume() {
    part_.totalLength = static_cast<std::int32_t>(headerLength_ + packedBytes_);
    part_.entryFlags |= formats::efContinues;
    WriteHeaderAt(headerPos_, part_);
    EndVolume(state_);
    if (!NextVolume()) return false;

    part_.entryFlags = formats::efContinuation;
    part_.pathLength = 0;
    part_.commentLength = 0;
    headerPos_ = formats::kArchiveHeaderSize;
    headerLength_ = formats::kEntryHeaderSize;
    WriteHeaderAt(headerPos_, part_);
    freeSpace_ -= static_cast<std::int32_t>(formats::kEntryHeaderSize);
    packedBytes_ = 0;
    continued_ = true;
    return true;
}

bool VolumeOutput::NextVolumeBetweenEntries() {
    dos::File& volume = state_.io.workFile;
    const std::uint8_t mark = kMoreVolumes;
    common::CheckIO(volume.Seek(3));  // the reserved byte of the volume's ArchiveHeader
    common::WriteBlock(volume, &mark, 1);
    EndVolume(state_);
    return NextVolume();
}

bool VolumeOutput::NextVolume() {
    state_.volumeNumber = state_.volumeNumber >= kLastVolumeNumber ? 1 : state_.volumeNumber + 1;
    state_.archiveExt = VolumeExtension(state_.volumeNumber);
    state_.archivePath = state_.archiveDir + state_.archiveName + state_.archiveExt;

    const DiskAnswer answer = AskForDisk(state_, {true, state_.archivePath}, [this] {
        freeSpace_ = VolumeSpace(state_);
        if (freeSpace_ > kLeastFreeForVolume) return DiskCheck{DiskAnswer::Accept, {}};
        return DiskCheck{DiskAnswer::AskAgain,
                         WhyAskedAgain(DiskFault::NoRoom, state_.archivePath)};
    });
    if (answer != DiskAnswer::Accept) return false;

    BeginVolume(state_, false);
    const formats::ArchiveHeaderBytes bytes = formats::WriteArchiveHeader(formats::ArchiveHeader{});
    common::WriteBlock(state_.io.workFile, bytes.data(), formats::kArchiveHeaderSize);
    freeSpace_ -= static_cast<std::int32_t>(formats::kArchiveHeaderSize);
    return true;
}

}  // namespace

Outcome CreateVolumes(EngineState& state) {
    common::IoState& io = state.io;
    if (!StartOperation(state, OperationKind::MakeVolumes)) return Outcome::Stopped;
    RemoveWorkLeftOvers(state);
    DeleteList deleteList;
    if (state.deleteAfter) deleteList.Create(state.deleteListPath);

    state.multiVolume = true;
    formats::ArchiveHeader header;
    header.fileCount = state.selectedCount;
    header.totalBytes = static_cast<std::int32_t>(state.selectedBytes);
    const std::optional<std::string> comment = TakeCommentFile(state);
    if (!comment) return Outcome::Stopped;
    header.commentLength = static_cast<std::uint16_t>(comment->size());

    const std::int32_t freeSpace = VolumeSpace(state) - header.commentLength -
                                   static_cast<std::int32_t>(formats::kArchiveHeaderSize);
    if (freeSpace < kLeastFreeOnFirstDisk) {
        state.report->Notice({MessageKind::NoRoomOnDisk, {}});
        return Outcome::Stopped;
    }

    if (io.archiveFile.IsOpen()) common::CheckIO(io.archiveFile.Close());
    BeginVolume(state, !state.archiveExisted);
    const formats::ArchiveHeaderBytes bytes = formats::WriteArchiveHeader(header);
    common::WriteBlock(io.workFile, bytes.data(), formats::kArchiveHeaderSize);
    common::WriteBlock(io.workFile, comment->data(), header.commentLength);

    VolumeOutput output(state, freeSpace);
    codec::FilePacker packer = MakeFilePacker(state);
    for (const std::string& name : WorkListNames(state)) {
        state.userAbort = false;
        output.NextFile(name);
        const PackOutcome outcome = PackFile(state, packer, name, output);
        if (state.userAbort) {
            if (deleteList.IsOpen()) deleteList.Discard();
            Abandon(state);
            return Outcome::Abandoned;
        }
        if (outcome == PackOutcome::Packed && deleteList.IsOpen()) deleteList.Append(name);
    }

    state.report->Ended();
    CloseRequestFile(state);
    EndVolume(state);
    io.workFilePath.clear();  // complete: no later error may remove a volume
    if (deleteList.IsOpen()) deleteList.DeleteListedFiles(state);
    return Outcome::Done;
}

}  // namespace engine
