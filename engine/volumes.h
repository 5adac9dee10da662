// Multi-volume archives: the names of the volumes, the disk prompts, and the reading side that
// follows an archive from one disk to the next.
//
// Volume 1 has the archive's own name (A:\DATEN.HBX), volume n + 1 the same name with the
// extension ".nnn" (A:\DATEN.001, ...). A file whose data go on in the next volume ends its
// part with efContinues; the next volume begins with a continuation entry (efContinuation)
// that carries the rest, a block cut at any byte included.
//
// Volume boundaries between entries. When the next entry's header and stored path with at
// least one byte of data do not fit into what is left of a volume (also when the last block
// of a file left fewer than 4 bytes), the writer closes the volume with kMoreVolumes in the
// reserved byte of its ArchiveHeader and begins the next volume, after its ArchiveHeader,
// with that entry itself. A reader whose walk reaches the end of a volume so marked asks for
// the next one and walks on there; at the end of an unmarked volume the archive ends. Readers
// that do not know the mark stop at the end of the marked volume, as they stop at the end of
// any volume.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "codec/codec.h"
#include "engine/engine_state.h"
#include "formats/archive_format.h"

namespace engine {

// ArchiveHeader.reserved of a volume after which the archive goes on between two entries.
inline constexpr std::uint8_t kMoreVolumes = 0x01;

// Free bytes a disk must have more than to be taken for a further volume.
inline constexpr std::int32_t kLeastFreeForVolume = 20000;

// After volume .999 the numbers start again at .001, for the writer and the reader alike.
inline constexpr unsigned kLastVolumeNumber = 999;

// ".nnn" of volume `number` (1 to 999).
std::string VolumeExtension(unsigned number);
// The extension of the volume after the one with `extension`: its digits after the dot plus
// one, or 1 when they are no number (".HBX" -> ".001", ".009" -> ".010", ".999" -> ".001").
std::string NextVolumeExtension(std::string_view extension);

// Asks the state's report for the disk or volume of `request` (on the screen: the prompt on the
// status line, asked again with the reason until `accept` takes the disk behind Enter or
// gives up). The request is marked removable when its path's drive is. When the report gives
// up without `accept` having done so (Esc), userAbort is set.
DiskAnswer AskForDisk(EngineState& state, DiskRequest request,
                      const std::function<DiskCheck()>& accept);

// Why a disk is asked for again (code page 437), for the volume at `volumePath`: it is not on
// the disk ("Diskette 3 enthält DATEN.001 nicht"), it belongs to another archive, or the disk
// has too little room for it. An empty removable drive says so.
enum class DiskFault : std::uint8_t { Missing, OtherArchive, NoRoom };
std::string WhyAskedAgain(DiskFault fault, std::string_view volumePath);

// The volumes of an archive as a reader walks them; the volume being read is open in
// state.io.archiveFile, and state.archivePath and state.archiveExt name it.
class VolumeReader {
public:
    // The first volume, open, with its archive header read from `archiveStart` on (the
    // self-extractor's archive follows its own code).
    VolumeReader(EngineState& state, std::uint32_t archiveStart, std::uint32_t volumeSize,
                 const formats::ArchiveHeader& header);

    // The volume being read.
    dos::File& archive() { return state_.io.archiveFile; }
    std::uint32_t volumeSize() const { return volumeSize_; }
    // Where the walk goes on: the first entry of the volume, or after the continuation entry
    // last read.
    std::uint32_t walkStart() const { return walkStart_; }
    bool moreVolumes() const { return moreVolumes_; }
    // How many volumes were opened after the first: a walk tells by it that a change happened.
    unsigned volumesOpened() const { return volumesOpened_; }
    // A volume asked for was damaged: the reader gave up with its message.
    bool foundDamage() const { return foundDamage_; }

    // Closes the volume and opens the next one, asked for on the status line. With
    // `continued`, the next volume must begin with the continuation of that entry (the same
    // name, extension, fileSize and dateTime; another disk of the same name is asked for
    // again), whose header then replaces *continued. Without it, the next volume must begin
    // with an entry of its own. False after Esc or a damaged volume (userAbort set).
    bool OpenNextVolume(formats::EntryHeader* continued);

private:
    DiskCheck TryVolume(formats::EntryHeader* continued);

    EngineState& state_;
    std::uint32_t volumeSize_;
    std::uint32_t walkStart_;
    bool moreVolumes_;
    unsigned volumesOpened_ = 0;
    bool foundDamage_ = false;
};

// The coded bytes of one entry, across the volumes. `header` is the part being read: on a
// change of volume it becomes the continuation header, so that after decoding it holds the
// last part's flags and check value. A part that continues is read only up to its end.
class VolumeEntrySource : public codec::EntrySource {
public:
    // Reads from where the archive stands (the entry's data, once the caller has read the
    // comment before it); the part ends at `partEnd`.
    VolumeEntrySource(VolumeReader& volumes, formats::EntryHeader& header, std::uint32_t partEnd);

    int read(std::span<std::uint8_t> buffer, std::uint32_t& count) override;
    int rewindForRetry() override;
    codec::VolumeChange nextVolumeForReading() override;

private:
    VolumeReader& volumes_;
    formats::EntryHeader& header_;
    std::uint32_t partEnd_;
    std::uint32_t lastReadStart_ = 0;
};

// Passes over the remaining parts of an entry that was not decoded to its end (refused,
// skipped or damaged): while `header` continues, opens the next volume with its
// continuation. False when the user gave up.
bool SkipContinuedParts(VolumeReader& volumes, formats::EntryHeader& header);

}  // namespace engine
