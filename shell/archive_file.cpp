/*
 * Checks an archive's header and steps through its entry headers, handing each to a visitor.
 * ReadArchiveHeader judges the fixed header; WalkArchive reads one entry header at a time and
 * leaves the arithmetic and soundness checks to formats::ArchiveWalk. The remaining functions
 * build message texts or, like RunsPastTheEnd, ask one question by means of a walk.
 */
#include "shell/archive_file.h"

#include "common/io_errors.h"
#include "common/screen.h"

namespace shell {

// `header` is filled whenever 12 bytes could be read, so after NewerVersion the caller can still
// show its version. The magic is tested first because the version means nothing without it.
HeaderCheck ReadArchiveHeader(dos::File& file, formats::ArchiveHeader& header) {
    formats::ArchiveHeaderBytes bytes{};
    common::CheckIO(file.Seek(0));
    if (common::ReadBlock(file, bytes.data(), formats::kArchiveHeaderSize) <
        formats::kArchiveHeaderSize) {
        return HeaderCheck::NotAnArchive;
    }
    header = formats::ReadArchiveHeader(bytes);
    if (header.magic != formats::kArchiveMagic) return HeaderCheck::NotAnArchive;
    if (header.version > kHighestKnownVersion) return HeaderCheck::NewerVersion;
    return HeaderCheck::Archive;
}

// A.HBX, five characters, gets seven blanks in front; a name longer than 12 is not cut.
std::string MessageName(const std::string& path) {
    const formats::PathParts parts = formats::SplitPath(path);
    const std::string name = parts.name + parts.extension;
    return name.size() >= 12 ? name : std::string(12 - name.size(), ' ') + name;
}

std::string NotAnArchiveText(const std::string& name, bool leadingBlank) {
    return (leadingBlank ? " " : "") + MessageName(name) + " ist kein HB-Archiv";
}

// Both halves are written in decimal: 0x12 gives "1.2" and 0x2A gives "2.10".
std::string NewerVersionText(std::uint8_t version, std::string_view package) {
    std::string text = std::to_string(version >> 4) + "." + std::to_string(version & 0x0F);
    if (text.size() < 3) text.resize(3, ' ');
    return " " + std::string(package) + " " + text + common::Cp437(" oder höher wird benötigt");
}

std::string DamagedArchiveText(const std::string& path) {
    return " Struktur von " + MessageName(path) + common::Cp437(" ist zerstört");
}

std::string OpenFailedText(const std::string& path, dos::Error error) {
    const formats::PathParts parts = formats::SplitPath(path);
    return "IO-Fehler bei " + parts.name + parts.extension + ":" +
           common::IOErrorText(static_cast<std::uint8_t>(error & 0xFF));
}

std::string PastTheEndText() { return common::Cp437(" Strukture des Archivs ist zerstört"); }

std::uint32_t FileSize(dos::File& file) {
    std::uint32_t size = 0;
    common::CheckIO(file.Size(size));
    return size;
}

// A newer version is walked like a known one; callers that must refuse it check the header
// themselves.
WalkEnd WalkArchive(dos::File& file, const std::function<bool(const WalkedEntry&)>& visit,
                    WalkChecks checks) {
    const std::uint32_t size = FileSize(file);
    formats::ArchiveHeader archiveHeader;
    if (ReadArchiveHeader(file, archiveHeader) == HeaderCheck::NotAnArchive) {
        return WalkEnd::Damaged;
    }
    formats::ArchiveWalk walk(archiveHeader, size, checks == WalkChecks::WithinFile);
    while (!walk.atEnd()) {
        WalkedEntry entry;
        entry.offset = static_cast<std::uint32_t>(walk.position());
        formats::EntryHeaderBytes bytes{};
        common::CheckIO(file.Seek(entry.offset));
        const std::uint32_t got = common::ReadBlock(file, bytes.data(), formats::kEntryHeaderSize);
        // Step receives only the bytes actually read, which is how a header cut off by the end of
        // the file is found.
        if (walk.Step(std::span<const std::uint8_t>(bytes.data(), got), entry.header) !=
            formats::WalkStep::Entry) {
            return WalkEnd::Damaged;
        }
        // Step has moved the position on to the following entry. With WalkChecks::Headers it may
        // lie beyond the file's end, so it is kept in 64 bits.
        entry.next = walk.position();
        if (!visit(entry)) return WalkEnd::Stopped;
    }
    return WalkEnd::End;
}

// In a file of 1000 bytes, a listed entry at 900 with totalLength 200 has next = 1100 and stops
// the walk, giving true. Other damage ends the walk as Damaged and gives false.
bool RunsPastTheEnd(dos::File& file) {
    const std::uint32_t size = FileSize(file);
    return WalkArchive(file, [size](const WalkedEntry& entry) {
               return entry.header.skipped() || entry.next <= size;
           }) == WalkEnd::Stopped;
}

}  // namespace shell
