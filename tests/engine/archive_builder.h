// Builds archives in memory for the engine's tests, the fuzz seeds and hbxtestarchive:
// headers field by field, entry data written either by the codec test kit's block builder
// (independent of the encoder) or by the codec's packer in one of the five methods.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/archive_format.h"

namespace engine_test {

enum class Writer {
    Stored,
    Literals,
    Greedy,
    Fixed,  // the test kit's block builder
    SuperFast,
    Fast,
    LessMem,
    Normal,
    Max,  // the codec's packer
};

struct ArchiveMember {
    std::string name = "DATEI";
    std::string extension = "TXT";
    std::string storedPath;
    std::vector<std::uint8_t> data;
    Writer writer = Writer::Greedy;
    bool foldCrLf = false;  // block builder: fold CR LF where a chunk allows
    std::string password;   // seals the check value and sets efPassword
    std::string comment;    // entry comment
    std::uint8_t attributes = 0x20;
    std::int32_t dateTime = 0x5A216B2C;  // 2025-01-01 13:25:24
    std::uint8_t status = 0;
};

class ArchiveBuilder {
public:
    explicit ArchiveBuilder(const std::string& comment = {});
    // Appends the entry and returns the offset of its header.
    std::uint32_t Add(const ArchiveMember& member);
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// Reproducible test data: text lines with CR LF, or seeded noise.
std::vector<std::uint8_t> TextData(std::size_t size);
std::vector<std::uint8_t> NoiseData(std::size_t size, std::uint32_t seed);

// A stand-in for a bare copy of XSTUB.OVL, `size` bytes: any bytes, and at offset 100 the
// stub's length record giving its size, as the engine checks before "SEA" appends to it.
std::vector<std::uint8_t> StubStandIn(std::size_t size);

}  // namespace engine_test
