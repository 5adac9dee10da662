/*
 * Builds an archive image in one growing byte vector: the constructor writes the archive header
 * and comment, and each Add appends a complete entry behind what is already there. Pack turns a
 * member's data into coded blocks, through the test kit's block builder or through the real
 * packer, which is fed and drained by small in-memory adapters. Add needs these blocks first,
 * because the entry header in front of them records their size and whether fixed codes were used.
 * The functions at the end make repeatable input data, so the same arguments give the same bytes.
 */
#include "tests/engine/archive_builder.h"

#include <algorithm>

#include "codec/codec.h"
#include "codec/framing.h"
#include "stub/stub_length.h"
#include "tests/codec/kit/block_builder.h"

namespace engine_test {
namespace {

// Holds a reference, not a copy, so the vector must outlive the source. Reads continue at at_ and
// are cut to what is left: 10 bytes read through a 4-byte buffer come as 4, 4, 2 and then 0, which
// marks the end.
class VectorSource : public codec::PackSource {
public:
    explicit VectorSource(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
    codec::ReadResult read(std::span<std::uint8_t> buffer) override {
        const std::size_t n = std::min(buffer.size(), bytes_.size() - at_);
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at_), n, buffer.begin());
        at_ += n;
        return {static_cast<std::uint32_t>(n), 0};
    }

private:
    const std::vector<std::uint8_t>& bytes_;
    std::size_t at_ = 0;
};

// Joins the blocks in the order they arrive, with nothing between them, which is the form Add
// writes into the archive.
class VectorBlocks : public codec::BlockSink {
public:
    int writeBlock(std::span<const std::uint8_t> block) override {
        bytes.insert(bytes.end(), block.begin(), block.end());
        return 0;
    }
    std::vector<std::uint8_t> bytes;
};

class NoProgress : public codec::PackProgress {
public:
    void blockDone(std::uint32_t, std::uint32_t) override {}
    bool abortRequested() override { return false; }
};

struct Coded {
    std::vector<std::uint8_t> blocks;
    bool fixedCodes = false;
};

// foldCrLf reaches only the four block builder cases; the packer's methods ignore it. The password
// is not used here, so it never changes the coded blocks.
Coded Pack(const ArchiveMember& member) {
    using codec_test::Coding;
    switch (member.writer) {
        case Writer::Stored:
            return {codec_test::buildEntry(member.data, {Coding::Stored, member.foldCrLf}), false};
        case Writer::Literals:
            return {codec_test::buildEntry(member.data, {Coding::Literals, member.foldCrLf}),
                    false};
        case Writer::Greedy:
            return {codec_test::buildEntry(member.data, {Coding::Greedy, member.foldCrLf}), false};
        case Writer::Fixed:
            return {codec_test::buildEntry(member.data, {Coding::Fixed, member.foldCrLf}), true};
        default: break;
    }
    // Maps SuperFast to 0 and so on up to Max, 8 - 4 = 4. The last five values of Writer must
    // therefore keep the order of codec::CompressionMethod, and a new block builder value belongs
    // before SuperFast.
    const auto method = static_cast<codec::CompressionMethod>(static_cast<int>(member.writer) -
                                                              static_cast<int>(Writer::SuperFast));
    codec::FilePacker packer(method);
    VectorSource source(member.data);
    VectorBlocks sink;
    NoProgress progress;
    const codec::PackResult result =
        packer.compressFile(source, static_cast<std::uint32_t>(member.data.size()), sink, progress);
    // For the packer, the use of fixed codes is known only from its result, while the block
    // builder cases above state it themselves.
    return {sink.bytes, result.fixedCodes};
}

}  // namespace

// The header stores only the length of the comment, so its bytes must follow at once. The length
// field has 16 bits, which limits a comment to 65535 bytes.
ArchiveBuilder::ArchiveBuilder(const std::string& comment) {
    formats::ArchiveHeader header;
    header.commentLength = static_cast<std::uint16_t>(comment.size());
    const formats::ArchiveHeaderBytes head = formats::WriteArchiveHeader(header);
    bytes_.assign(head.begin(), head.end());
    bytes_.insert(bytes_.end(), comment.begin(), comment.end());
}

std::uint32_t ArchiveBuilder::Add(const ArchiveMember& member) {
    const Coded coded = Pack(member);
    codec::CheckValue check;
    // The check value covers the plain data before coding, so it is the same for every writer.
    check.fold(member.data);
    const codec::PasswordKey key = codec::foldPassword(member.password);

    formats::EntryHeader header = formats::NewEntryHeader(member.name, member.extension);
    header.pathLength = static_cast<std::uint8_t>(member.storedPath.size());
    header.commentLength = static_cast<std::uint16_t>(member.comment.size());
    // The path and comment lengths are set before this line, so fixedLength() is called on a
    // header that already has them. The sum uses the coded size, while fileSize below holds the
    // unpacked size.
    header.totalLength = static_cast<std::int32_t>(header.fixedLength() + coded.blocks.size());
    header.fileSize = static_cast<std::int32_t>(member.data.size());
    header.dateTime = member.dateTime;
    header.attributes = member.attributes;
    header.status = member.status;
    if (coded.fixedCodes) header.entryFlags |= formats::efFixedCodes;
    if (!member.password.empty()) header.entryFlags |= formats::efPassword;
    // A password changes only the flag and this value; without one the plain check value is
    // stored.
    header.checkValue =
        member.password.empty() ? check.value() : codec::sealCheckValue(check.value(), key);

    // Must be taken before anything is appended, since the current end is where the header will
    // start.
    const auto offset = static_cast<std::uint32_t>(bytes_.size());
    const formats::EntryHeaderBytes head = formats::WriteEntryHeader(header);
    bytes_.insert(bytes_.end(), head.begin(), head.end());
    bytes_.insert(bytes_.end(), member.storedPath.begin(), member.storedPath.end());
    bytes_.insert(bytes_.end(), member.comment.begin(), member.comment.end());
    bytes_.insert(bytes_.end(), coded.blocks.begin(), coded.blocks.end());
    return offset;
}

std::vector<std::uint8_t> TextData(std::size_t size) {
    std::vector<std::uint8_t> data;
    for (int line = 0; data.size() < size; ++line) {
        const std::string text = "Zeile " + std::to_string(line) + ": Hyperbale packt Text.\r\n";
        data.insert(data.end(), text.begin(), text.end());
    }
    data.resize(size);
    return data;
}

std::vector<std::uint8_t> NoiseData(std::size_t size, std::uint32_t seed) {
    std::vector<std::uint8_t> data(size);
    for (std::uint8_t& byte : data) {
        // A linear congruential generator that wraps at 32 bits. The top byte is used because the
        // low bits of such a generator repeat after short periods.
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(seed >> 24);
    }
    return data;
}

// The size must leave room for 100 bytes, the marker and the four length bytes, as the writes
// below do not check it.
std::vector<std::uint8_t> StubStandIn(std::size_t size) {
    std::vector<std::uint8_t> stub(size);
    for (std::size_t i = 0; i < stub.size(); ++i) stub[i] = static_cast<std::uint8_t>(i * 7);
    const auto& marker = stub::kStubLengthMarker;
    std::copy(marker.begin(), marker.end(), stub.begin() + 100);
    for (int i = 0; i < 4; ++i) {
        // Lowest byte first: a size of 0x12345 is written as 45 23 01 00.
        stub[100 + marker.size() + i] = static_cast<std::uint8_t>(size >> (8 * i));
    }
    return stub;
}

}  // namespace engine_test
