/*
 * Follows an archive from one disk to the next. OpenNextVolume closes the current volume, moves
 * the name in the state on by one and has AskForDisk prompt until TryVolume takes a disk or
 * someone gives up. VolumeEntrySource calls it while an entry is decoded, SkipContinuedParts when
 * the rest is only passed over. Both work on the one archive file in the state, so a change of
 * volume moves it for the walk over the entries too.
 */
#include "engine/volumes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <optional>

#include "common/common.h"

namespace engine {
namespace {

constexpr std::uint8_t kFindVolume = 0x27;  // any file, read-only, hidden and system ones too

// Compares the raw name fields, padding bytes included. Flags, check value and totalLength stay
// out because each part of a split file has its own.
bool SameFile(const formats::EntryHeader& a, const formats::EntryHeader& b) {
    return a.name == b.name && a.extension == b.extension && a.fileSize == b.fileSize &&
           a.dateTime == b.dateTime;
}

// The removable drive of a DOS path; nothing for a fixed drive.
std::optional<dos::Drive> RemovableDrive(std::string_view path) {
    const char letter = path.size() >= 2 && path[1] == ':' ? path[0] : dos::CurrentDrive();
    for (const dos::Drive& drive : dos::Drives()) {
        if (drive.letter == letter && drive.removable) return drive;
    }
    return std::nullopt;
}

}  // namespace

std::string WhyAskedAgain(DiskFault fault, std::string_view volumePath) {
    const formats::PathParts parts = formats::SplitPath(volumePath);
    const std::string name = parts.name + parts.extension;
    const std::optional<dos::Drive> drive = RemovableDrive(volumePath);
    // 0 covers a fixed drive as well as an empty removable one, so the next line must test `drive`
    // too.
    const int disk = drive ? dos::CurrentDisk(drive->letter) : 0;
    if (drive && disk == 0) return std::string("Keine Diskette in Laufwerk ") + drive->letter + ":";
    const std::string where = drive ? "Diskette " + std::to_string(disk)
                                    : "Laufwerk " + std::string(1, volumePath[0]) + ":";
    switch (fault) {
        case DiskFault::Missing:
            return drive ? where + common::Cp437(" enthält ") + name + " nicht"
                         : name + " nicht gefunden";
        case DiskFault::OtherArchive:
            return name + (drive ? " auf " + where : "") +
                   common::Cp437(" gehört nicht zu diesem Archiv");
        case DiskFault::NoRoom: return common::Cp437("Nicht genügend Platz auf ") + where;
    }
    return {};
}

// The remainder keeps the number to three digits, so the text and its closing zero take 5 of the 8
// bytes.
std::string VolumeExtension(unsigned number) {
    char digits[8];
    std::snprintf(digits, sizeof digits, ".%03u", number % (kLastVolumeNumber + 1));
    return digits;
}

std::string NextVolumeExtension(std::string_view extension) {
    const std::string_view digits = extension.empty() ? extension : extension.substr(1);
    unsigned number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The number must fill the whole extension: ".12X" stops at the X and, like a number too large
    // for unsigned, leads to ".001".
    const bool isNumber =
        !digits.empty() && error == std::errc() && end == digits.data() + digits.size();
    return VolumeExtension(isNumber && number < kLastVolumeNumber ? number + 1 : 1);
}

DiskAnswer AskForDisk(EngineState& state, DiskRequest request,
                      const std::function<DiskCheck()>& accept) {
    request.removable = RemovableDrive(request.volumePath).has_value();
    // Set anew on each try, so the last one counts. When `accept` itself gave up, userAbort is
    // left to the caller.
    bool acceptGaveUp = false;
    const DiskAnswer answer = state.report->AskForDisk(request, [&] {
        DiskCheck tried = accept();
        acceptGaveUp = tried.answer == DiskAnswer::GiveUp;
        return tried;
    });
    if (answer == DiskAnswer::GiveUp && !acceptGaveUp) state.userAbort = true;
    return answer;
}

// ---- Reading ---------------------------------------------------------------------------------

VolumeReader::VolumeReader(EngineState& state, std::uint32_t archiveStart, std::uint32_t volumeSize,
                           const formats::ArchiveHeader& header)
    : state_(state), volumeSize_(volumeSize),
      walkStart_(archiveStart + formats::kArchiveHeaderSize + header.commentLength),
      moreVolumes_((header.reserved & kMoreVolumes) != 0) {}

// The old volume is closed before the prompt because its disk is about to be changed. After false
// no volume is open, and the state already names the one that was wanted.
bool VolumeReader::OpenNextVolume(formats::EntryHeader* continued) {
    common::CheckIO(state_.io.archiveFile.Close());
    state_.archiveExt = NextVolumeExtension(state_.archiveExt);
    state_.archivePath = state_.archiveDir + state_.archiveName + state_.archiveExt;

    const DiskAnswer answer = AskForDisk(state_, {false, state_.archivePath}, [&] {
        DiskCheck tried = TryVolume(continued);
        foundDamage_ = tried.answer == DiskAnswer::GiveUp;
        return tried;
    });
    if (answer == DiskAnswer::Accept) return true;
    if (foundDamage_) {
        state_.report->Notice({MessageKind::DamagedVolume, state_.archivePath});
        // AskForDisk left this unset because the check gave up, not the user. foundDamage() tells
        // the two cases apart.
        state_.userAbort = true;
    }
    return false;
}

// Opens the volume named by archivePath when the disk holds it and tells whether it is the
// one wanted (else why it is asked for again). A volume too short for its headers, or with a
// wrong entryMagic, is damaged.
DiskCheck VolumeReader::TryVolume(formats::EntryHeader* continued) {
    dos::SearchRec found;
    if (dos::FindFirst(state_.archivePath, kFindVolume, found) != dos::errNone) {
        return {DiskAnswer::AskAgain, WhyAskedAgain(DiskFault::Missing, state_.archivePath)};
    }
    dos::File& archive = state_.io.archiveFile;
    common::CheckIO(dos::Open(state_.archivePath, dos::Access::Read, archive));
    std::uint32_t size = 0;
    common::CheckIO(archive.Size(size));

    std::array<std::uint8_t, formats::kArchiveHeaderSize + formats::kEntryHeaderSize> bytes{};
    const std::uint32_t read = common::ReadBlock(archive, bytes.data(), bytes.size());
    const std::span<const std::uint8_t> entryBytes =
        std::span(bytes).subspan(formats::kArchiveHeaderSize);
    const std::optional<formats::EntryHeader> first =
        read == bytes.size() ? formats::ReadEntryHeader(entryBytes) : std::nullopt;
    // A negative totalLength fails here too, as fixedLength() is at least 35. A continuation must
    // carry neither path nor comment, so its data begin right behind the 12 + 35 = 47 bytes just
    // read.
    const bool wellFormed = first && first->totalLength >= first->fixedLength() &&
                            (!first->hasFlag(formats::efContinuation) ||
                             first->fixedLength() == formats::kEntryHeaderSize);
    if (!wellFormed) {
        common::CheckIO(archive.Close());
        return {DiskAnswer::GiveUp, {}};
    }
    const bool wanted = continued != nullptr ? first->hasFlag(formats::efContinuation) &&
                                                   SameFile(*first, *continued)
                                             : !first->hasFlag(formats::efContinuation);
    if (!wanted) {
        common::CheckIO(archive.Close());
        return {DiskAnswer::AskAgain, WhyAskedAgain(DiskFault::OtherArchive, state_.archivePath)};
    }

    const formats::ArchiveHeader header =
        formats::ReadArchiveHeader(std::span(bytes).first<formats::kArchiveHeaderSize>());
    // A refused disk never gets this far, so *continued still holds the entry that the next disk
    // is compared with.
    volumeSize_ = size;
    moreVolumes_ = (header.reserved & kMoreVolumes) != 0;
    walkStart_ = formats::kArchiveHeaderSize;
    ++volumesOpened_;
    if (continued != nullptr) {
        *continued = *first;
        // With a totalLength of 1035 the walk goes on at 12 + 1035 = 1047, while the file stays at
        // 47, where this part's data begin.
        walkStart_ += static_cast<std::uint32_t>(first->totalLength);
    } else {
        // The read above went 47 bytes in, but the walk has yet to read this entry's header
        // itself.
        common::CheckIO(archive.Seek(formats::kArchiveHeaderSize));
    }
    return {DiskAnswer::Accept, {}};
}

VolumeEntrySource::VolumeEntrySource(VolumeReader& volumes, formats::EntryHeader& header,
                                     std::uint32_t partEnd)
    : volumes_(volumes), header_(header), partEnd_(partEnd) {}

int VolumeEntrySource::read(std::span<std::uint8_t> buffer, std::uint32_t& count) {
    dos::File& archive = volumes_.archive();
    count = 0;
    if (const dos::Error error = archive.Position(lastReadStart_)) return error;
    std::uint32_t wanted = static_cast<std::uint32_t>(buffer.size());
    if (header_.hasFlag(formats::efContinues)) {
        // The comparison keeps the unsigned difference from wrapping once the position is past the
        // end. With partEnd_ 1047 and the file at 1000, a buffer of 512 gets 47 bytes and the next
        // read 0. A last part has no such cap, so its buffer may take in bytes of later entries.
        wanted = std::min(wanted, partEnd_ > lastReadStart_ ? partEnd_ - lastReadStart_ : 0);
    }
    return archive.Read(buffer.data(), wanted, count);
}

// Needs a read() on the current volume first: after a change of volume lastReadStart_ is still an
// offset in the old one.
int VolumeEntrySource::rewindForRetry() { return volumes_.archive().Seek(lastReadStart_); }

codec::VolumeChange VolumeEntrySource::nextVolumeForReading() {
    if (!header_.hasFlag(formats::efContinues)) return codec::VolumeChange::EntryEnds;
    if (!volumes_.OpenNextVolume(&header_)) return codec::VolumeChange::Aborted;
    // header_ already holds the continuation's header, so the next read() goes by the new part's
    // flags, and walkStart() is that part's end.
    partEnd_ = volumes_.walkStart();
    return codec::VolumeChange::Continued;
}

bool SkipContinuedParts(VolumeReader& volumes, formats::EntryHeader& header) {
    // Each pass replaces `header` with the next part's, so an entry in three parts opens two
    // volumes. Afterwards the file stands at the last part's data, and the walk has to go on from
    // walkStart().
    while (header.hasFlag(formats::efContinues)) {
        if (!volumes.OpenNextVolume(&header)) return false;
    }
    return true;
}

}  // namespace engine
