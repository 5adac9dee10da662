/*
 * Builds an archive image in memory: the constructor writes the archive header and comment, then
 * Add appends entries, with header, path, comment and filler in that order. Both write through the
 * formats library, so the bytes follow its layout. SetCounts rewrites the header at the front and
 * can be called at any point after construction.
 */
#include "archive_fixture.h"

namespace shell::testing {

formats::EntryHeader TestEntryHeader(const TestEntry& entry) {
    // Splits at the first dot: "A.B.C" gives name "A" and extension "B.C". Without a dot,
    // substr(0, npos) takes the whole name and the extension is empty.
    const std::size_t dot = entry.name.find('.');
    formats::EntryHeader header = formats::NewEntryHeader(
        entry.name.substr(0, dot), dot == std::string::npos ? "" : entry.name.substr(dot + 1));
    header.fileSize = entry.fileSize;
    header.dateTime = static_cast<std::int32_t>(entry.dateTime);
    header.attributes = entry.attributes;
    header.entryFlags = entry.flags;
    header.status = entry.status;
    header.pathLength = static_cast<std::uint8_t>(entry.path.size());
    header.commentLength = static_cast<std::uint16_t>(entry.comment.size());
    header.totalLength = static_cast<std::int32_t>(header.fixedLength() + entry.compressed);
    return header;
}

TestArchive::TestArchive(std::string comment, std::uint8_t version) {
    formats::ArchiveHeader header;
    header.version = version;
    header.commentLength = static_cast<std::uint16_t>(comment.size());
    const formats::ArchiveHeaderBytes head = formats::WriteArchiveHeader(header);
    bytes_.assign(head.begin(), head.end());
    bytes_.insert(bytes_.end(), comment.begin(), comment.end());
}

std::uint32_t TestArchive::Add(const TestEntry& entry) {
    // Taken before appending, so it points at the entry's header.
    const auto offset = static_cast<std::uint32_t>(bytes_.size());
    const formats::EntryHeaderBytes head = formats::WriteEntryHeader(TestEntryHeader(entry));
    bytes_.insert(bytes_.end(), head.begin(), head.end());
    bytes_.insert(bytes_.end(), entry.path.begin(), entry.path.end());
    bytes_.insert(bytes_.end(), entry.comment.begin(), entry.comment.end());
    bytes_.insert(bytes_.end(), static_cast<std::size_t>(entry.compressed), 0x5A);
    return offset;
}

void TestArchive::AddBytes(const std::vector<std::uint8_t>& bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void TestArchive::SetCounts(std::uint16_t fileCount, std::int32_t totalBytes) {
    // Read back first so that the version and comment length set by the constructor survive the
    // rewrite.
    formats::ArchiveHeader header =
        formats::ReadArchiveHeader(std::span<const std::uint8_t, formats::kArchiveHeaderSize>(
            bytes_.data(), formats::kArchiveHeaderSize));
    header.fileCount = fileCount;
    header.totalBytes = totalBytes;
    const formats::ArchiveHeaderBytes head = formats::WriteArchiveHeader(header);
    std::copy(head.begin(), head.end(), bytes_.begin());
}

}  // namespace shell::testing
