// Fuzz target: a whole archive in memory, walked entry by entry as every reader walks it,
// each entry's extraction target formed under the one name rule and its data decoded and
// compared with the reference decoder. A walk that does not advance, a target outside the
// target directory or past 79 characters, a decoder disagreement or any sanitizer report is
// a finding.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "formats/archive_format.h"
#include "fuzz/fuzz_input.h"
#include "tests/codec/kit/decode_check.h"

namespace {

// The closing backslash is part of the prefix CheckTarget compares, so a sibling such as C:\OUTX
// does not pass as inside.
constexpr std::string_view kTargetDir = "C:\\OUT\\";

// Aborting is what makes the fuzzer record the input as a crash. It never returns, and CheckTarget
// relies on that.
[[noreturn]] void Finding(const char* what) {
    std::fprintf(stderr, "archive extraction: %s\n", what);
    std::abort();
}

void CheckTarget(const std::string& target) {
    if (target.size() > formats::kMaxTargetPath) Finding("target path longer than 79");
    // A target shorter than the prefix also compares unequal and ends here, so the substr below
    // cannot start past the end.
    if (target.compare(0, kTargetDir.size(), kTargetDir) != 0) Finding("target outside C:\\OUT\\");
    const std::string_view below = std::string_view(target).substr(kTargetDir.size());
    // Two dots are refused anywhere, even within a name such as A..B. A colon could name another
    // drive, and a doubled or leading backslash would mean an empty path part.
    if (below.find("..") != std::string_view::npos || below.find(':') != std::string_view::npos ||
        below.find("\\\\") != std::string_view::npos || below.starts_with("\\")) {
        Finding("target escapes its directory");
    }
}

void Decode(codec::CodecBuffers& buffers, std::span<const uint8_t> data,
            const formats::EntryHeader& header) {
    // The size comes from the input, so it is capped to keep a few bytes from asking for a huge
    // output. Decoder and reference get the same capped size, or they would differ without cause.
    const uint32_t fileSize = std::min(static_cast<uint32_t>(header.fileSize), fuzz::kMaxFileSize);
    const bool fixedCodes = header.hasFlag(formats::efFixedCodes);
    const codec_test::CodecRun run = codec_test::runDecoder(buffers, data, fileSize, fixedCodes);
    const std::string difference = codec_test::differenceFromReference(
        run, codec_test::referenceDecode(data, fileSize, fixedCodes));
    if (!difference.empty()) {
        std::fprintf(stderr, "decoder and reference disagree: %s\n", difference.c_str());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Made once and used again for each entry of each input, so the decoder must not depend on
    // what an earlier run left in the buffers.
    static const std::unique_ptr<codec::CodecBuffers> buffers = codec_test::unpackingBuffers();
    if (!buffers) std::abort();
    const std::span<const uint8_t> archive(data, size);
    if (archive.size() < formats::kArchiveHeaderSize) return 0;
    const formats::ArchiveHeader header =
        formats::ReadArchiveHeader(archive.first<formats::kArchiveHeaderSize>());
    formats::ArchiveWalk walk(header, static_cast<std::int64_t>(size));
    formats::EntryHeader entry;
    for (std::size_t steps = 0;; ++steps) {
        // A backstop for the whole walk: the archive has room for at most size / kEntryHeaderSize
        // full headers, so more rounds than this allows mean a loop.
        if (steps > size / formats::kEntryHeaderSize + 1) Finding("the walk does not end");
        // Taken before Step, which moves the walk on. Path and data below are located from this
        // entry's own start, not from the new position.
        const std::int64_t position = walk.position();
        if (position >= static_cast<std::int64_t>(size)) break;
        const auto at = static_cast<std::size_t>(position);
        // Near the end of the input the header may be cut short; Step gets what is there and
        // decides. Any result other than an entry ends the input without a finding.
        const auto headerBytes =
            archive.subspan(at, std::min(size - at, formats::kEntryHeaderSize));
        if (walk.Step(headerBytes, entry) != formats::WalkStep::Entry) break;
        if (walk.position() <= position) Finding("the walk did not advance");
        // Placed after the progress check, so that skipped entries have to advance the walk too.
        if (entry.skipped()) continue;

        // Held to the size because subspan needs a start inside the data, and because size -
        // pathStart would wrap otherwise.
        const std::size_t pathStart = std::min(size, at + formats::kEntryHeaderSize);
        const auto path =
            archive.subspan(pathStart, std::min<std::size_t>(entry.pathLength, size - pathStart));
        const std::string storedPath(path.begin(), path.end());
        // Both ways of forming the target are tried for each entry. No target is a valid answer;
        // only a target that is given has to keep the rules.
        for (const bool flat : {false, true}) {
            if (const auto target =
                    formats::ExtractionTarget(kTargetDir, storedPath, entry, flat)) {
                CheckTarget(*target);
            }
        }
        // The span runs to the end of the archive and so can include later entries. The decoder
        // has to find the end of its data by itself.
        const std::size_t dataStart =
            std::min<std::size_t>(size, static_cast<std::size_t>(at + entry.fixedLength()));
        Decode(*buffers, archive.subspan(dataStart), entry);
    }
    return 0;
}
