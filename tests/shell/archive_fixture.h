// Archives built byte by byte for the shell's tests: the shell reads only headers, so each
// entry's data is filler of the length its compressed size asks for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/archive_format.h"

namespace shell::testing {

struct TestEntry {
    std::string name{};  // NAME.EXT
    std::int32_t fileSize = 0;
    std::int32_t compressed = 0;  // data bytes after header, path and comment
    std::uint8_t flags = 0;
    std::uint8_t status = 0;
    std::string path{};  // stored path
    std::string comment{};
    std::uint8_t attributes = 0x20;
    std::uint32_t dateTime = (14u << 25) | (3u << 21) | (5u << 16) | (9u << 11) | (5u << 5) | 3u;
};

// The header of `entry` with totalLength from its parts.
formats::EntryHeader TestEntryHeader(const TestEntry& entry);

class TestArchive {
public:
    explicit TestArchive(std::string comment = {}, std::uint8_t version = formats::kArchiveVersion);
    // Appends the entry; returns its header's offset.
    std::uint32_t Add(const TestEntry& entry);
    // Appends raw bytes (damaged headers).
    void AddBytes(const std::vector<std::uint8_t>& bytes);
    void SetCounts(std::uint16_t fileCount, std::int32_t totalBytes);
    std::string bytes() const { return std::string(bytes_.begin(), bytes_.end()); }

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace shell::testing
