/*
 * Cuts one entry of an archive held in memory into the parts of a multi-volume set. A test builds
 * the archive, reads the entry back with EntryAt as header, fixed part and data, and hands these
 * to CutEntry with the bytes that precede it. The result is one byte vector per volume, which the
 * caller stores under the names and on the disks it needs.
 */
#include "tests/engine/volume_sets.h"

namespace engine_test {
namespace {

void AppendHeader(Bytes& to, const formats::EntryHeader& header) {
    Append(to, formats::WriteEntryHeader(header));
}

}  // namespace

ArchiveMember MakeEntry(const std::string& name, Bytes data, Writer writer,
                        const std::string& storedPath) {
    ArchiveMember member;
    member.name = name;
    member.data = std::move(data);
    member.writer = writer;
    member.storedPath = storedPath;
    return member;
}

// A valid header must stand at offset, with the whole entry behind it. fixedLength() covers
// header, path and comment, and totalLength counts the data too.
ArchiveEntry EntryAt(const Bytes& archive, std::uint32_t offset) {
    ArchiveEntry entry{
        *formats::ReadEntryHeader(std::span(archive).subspan(offset, formats::kEntryHeaderSize)),
        {},
        {}};
    const auto fixed = static_cast<std::size_t>(entry.header.fixedLength());
    const auto total = static_cast<std::size_t>(entry.header.totalLength);
    entry.fixedPart.assign(archive.begin() + offset, archive.begin() + offset + fixed);
    entry.data.assign(archive.begin() + offset + fixed, archive.begin() + offset + total);
    return entry;
}

Bytes Prefix(const Bytes& archive, std::size_t size) {
    return {archive.begin(), archive.begin() + size};
}

Bytes NewVolume(std::uint8_t reserved) {
    formats::ArchiveHeader header;
    header.reserved = reserved;
    const formats::ArchiveHeaderBytes bytes = formats::WriteArchiveHeader(header);
    return {bytes.begin(), bytes.end()};
}

void Append(Bytes& to, std::span<const std::uint8_t> bytes) {
    to.insert(to.end(), bytes.begin(), bytes.end());
}

std::vector<Bytes> CutEntry(const Bytes& before, const ArchiveEntry& entry,
                            std::vector<std::size_t> cuts) {
    // The data's end serves as the last cut, so one cut gives two parts: 5000 bytes cut at 1000
    // become 1000 and 4000.
    cuts.push_back(entry.data.size());
    std::vector<Bytes> volumes;
    std::size_t from = 0;
    for (std::size_t part = 0; part < cuts.size(); ++part) {
        const bool last = part + 1 == cuts.size();
        const std::span<const std::uint8_t> data(entry.data.data() + from, cuts[part] - from);
        formats::EntryHeader header = entry.header;
        if (part == 0) {
            header.entryFlags = entry.header.entryFlags & formats::efFixedCodes;
        } else {
            header.entryFlags = formats::efContinuation;
            // Both lengths must be zero before fixedLength() is used for totalLength below.
            header.pathLength = 0;
            header.commentLength = 0;
        }
        if (last) {
            header.entryFlags |= entry.header.entryFlags & formats::efPassword;
        } else {
            header.entryFlags |= formats::efContinues;
            header.checkValue = 0;
        }
        header.totalLength = static_cast<std::int32_t>(header.fixedLength() + data.size());
        Bytes volume = part == 0 ? before : NewVolume();
        AppendHeader(volume, header);
        if (part == 0)
            Append(volume, std::span(entry.fixedPart).subspan(formats::kEntryHeaderSize));
        Append(volume, data);
        volumes.push_back(std::move(volume));
        from = cuts[part];
    }
    return volumes;
}

}  // namespace engine_test
