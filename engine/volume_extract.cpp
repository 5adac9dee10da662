// "extractmva" and the walk over the entries of a multi-volume archive.
#include <optional>

#include "common/common.h"
#include "engine/entry_io.h"
#include "engine/operation_start.h"
#include "engine/target_directory.h"
#include "engine/volume_operations.h"

namespace engine {
namespace {

void ReportDamage(const EngineState& state) {
    state.report->Notice({MessageKind::DamagedArchive, state.archiveTitle});
}

// The header at `position` and its stored path; nothing when either is cut short, the magic is
// wrong or totalLength is smaller than header, path and comment.
struct EntryAt {
    formats::EntryHeader header;
    std::string storedPath;
};
std::optional<EntryAt> ReadEntryAt(dos::File& archive, std::uint32_t position) {
    common::CheckIO(archive.Seek(position));
    formats::EntryHeaderBytes bytes{};
    const std::uint32_t read = common::ReadBlock(archive, bytes.data(), formats::kEntryHeaderSize);
    std::optional<formats::EntryHeader> header =
        formats::ReadEntryHeader(std::span(bytes).first(read));
    if (!header || header->totalLength < header->fixedLength()) return std::nullopt;
    EntryAt entry{*header, std::string(header->pathLength, '\0')};
    if (common::ReadBlock(archive, entry.storedPath.data(), header->pathLength) !=
        header->pathLength) {
        return std::nullopt;
    }
    return entry;
}

// The walk's end: the volume open now is closed (a disk prompt given up has closed it already).
void CloseVolume(dos::File& volume) {
    if (volume.IsOpen()) common::CheckIO(volume.Close());
}

}  // namespace

Outcome UnpackVolumes(EngineState& state, VolumeReader& volumes, bool honourStatus) {
    // The walk given up at a disk prompt or in an entry: after Esc, or a damaged volume.
    const auto givenUp = [&volumes] {
        return volumes.foundDamage() ? Outcome::Stopped : Outcome::Abandoned;
    };
    std::uint32_t position = volumes.walkStart();
    for (;;) {
        if (position > volumes.volumeSize()) {
            // The last entry runs past the end of the volume: the file was cut short, and the
            // entries behind that point are missing.
            ReportDamage(state);
            CloseVolume(state.io.archiveFile);
            return Outcome::Stopped;
        }
        if (position == volumes.volumeSize()) {
            if (!volumes.moreVolumes()) break;
            if (!volumes.OpenNextVolume(nullptr)) return givenUp();
            position = volumes.walkStart();
            continue;
        }
        std::optional<EntryAt> entry = ReadEntryAt(state.io.archiveFile, position);
        if (!entry) {
            ReportDamage(state);
            CloseVolume(state.io.archiveFile);
            return Outcome::Stopped;
        }
        formats::EntryHeader& header = entry->header;
        const std::uint32_t partEnd = position + static_cast<std::uint32_t>(header.totalLength);
        const std::uint32_t volumesBefore = volumes.volumesOpened();
        const bool unpack = !header.hasFlag(formats::efContinuation) &&
                            !(honourStatus && header.skipped()) &&
                            (!state.selects || state.selects(header, entry->storedPath, position));
        if (unpack) {
            VolumeEntrySource source(volumes, header, partEnd);
            if (UnpackEntry(state, header, entry->storedPath, position, source) ==
                EntryOutcome::Aborted) {
                CloseVolume(state.io.archiveFile);
                return givenUp();
            }
        }
        // What of the entry was not read (refused, passed over, cut short by damage) lies on
        // the next disks; the walk goes on behind its last part.
        if (!SkipContinuedParts(volumes, header)) return givenUp();
        position = volumes.volumesOpened() != volumesBefore ? volumes.walkStart() : partEnd;
    }
    CloseVolume(state.io.archiveFile);
    return Outcome::Done;
}

Outcome ReadVolumes(EngineState& state, OperationKind kind) {
    common::IoState& io = state.io;
    if (!StartOperation(state, kind)) return Outcome::Stopped;
    RequireTargetDirectory(state);

    std::uint32_t volumeSize = 0;
    common::CheckIO(io.archiveFile.Size(volumeSize));
    common::CheckIO(io.archiveFile.Seek(state.archiveStart));
    formats::ArchiveHeaderBytes bytes{};
    if (common::ReadBlock(io.archiveFile, bytes.data(), formats::kArchiveHeaderSize) !=
        formats::kArchiveHeaderSize) {
        ReportDamage(state);
        io.archiveFile.Close();
        return Outcome::Stopped;
    }
    const formats::ArchiveHeader header = formats::ReadArchiveHeader(bytes);
    if (!CommentEndsSoundly(io.archiveFile, state.archiveStart, header)) {
        ReportDamage(state);
        io.archiveFile.Close();
        return Outcome::Stopped;
    }
    if (header.commentLength != 0) {
        state.report->Comment(
            ReadArchiveAt(io.archiveFile, state.archiveStart + formats::kArchiveHeaderSize,
                          header.commentLength),
            false);
    }

    VolumeReader volumes(state, state.archiveStart, volumeSize, header);
    const Outcome outcome = UnpackVolumes(state, volumes, true);
    if (outcome == Outcome::Done) state.report->Ended();
    return outcome;
}

Outcome ExtractVolumes(EngineState& state) {
    // Every entry is written whole, whatever the request's overwrite setting says.
    state.askOverwrite = false;
    return ReadVolumes(state, OperationKind::ExtractVolumes);
}

}  // namespace engine
