// Decoder benchmark: decompressEntry on Normal-method and SuperFast-method
// (fixed code) entries of the corpus files, against libdeflate's decompressor
// on the same files in the same run.
//
// The corpus directory comes from HBX_CORPUS (bench/run.sh unpacks the
// corpus there). Each file is packed once in memory with the Normal method
// and libdeflate's level 6, and with SuperFast and libdeflate's level 1.
// Ours is decoded as the test operation does it (check value, no output) and
// as extraction into a preallocated buffer; libdeflate decodes into such a
// buffer. After the runs a table gives MB/s of each and the ratios to
// libdeflate per file.
#include <benchmark/benchmark.h>
#include <libdeflate.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "codec/codec.h"
#include "codec/framing.h"
#include "tests/codec/kit/memory_io.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Both forms come from the same raw bytes. DecodeHbx tells the fixed-code entry by the address of
// its Packed, so it must be given a member of the CorpusFile and not a copy.
struct Packed {
    Bytes entry;     // our blocks
    Bytes deflated;  // libdeflate's stream of the same bytes
};

struct CorpusFile {
    std::string name;
    Bytes raw;
    Packed normal;     // Normal, libdeflate level 6
    Packed superFast;  // SuperFast, libdeflate level 1
};

class WholeSource : public codec::PackSource {
public:
    explicit WholeSource(const Bytes& bytes) : bytes_(bytes) {}
    // Hands out the next piece of the file and returns a count of 0 with error 0 at its end. The
    // vector is only referenced and must outlive the source.
    codec::ReadResult read(std::span<uint8_t> buffer) override {
        const std::size_t n = std::min(buffer.size(), bytes_.size() - at_);
        std::memcpy(buffer.data(), bytes_.data() + at_, n);
        at_ += n;
        return {static_cast<uint32_t>(n), 0};
    }

private:
    const Bytes& bytes_;
    std::size_t at_ = 0;
};

class AppendSink : public codec::BlockSink {
public:
    explicit AppendSink(Bytes& out) : out_(out) {}
    int writeBlock(std::span<const uint8_t> block) override {
        out_.insert(out_.end(), block.begin(), block.end());
        return 0;
    }

private:
    Bytes& out_;
};

class QuietPackProgress : public codec::PackProgress {
public:
    void blockDone(uint32_t, uint32_t) override {}
    bool abortRequested() override { return false; }
};

// Writes into a buffer of the file's size, as a file write would copy it.
class BufferSink : public codec::OutputSink {
public:
    explicit BufferSink(Bytes& out) : out_(out) {}
    // Never writes past the buffer: with 10 bytes of room left and 16 offered, it copies 10 and
    // reports 10 in `written`, still returning 0. The buffer must already have its full size,
    // since nothing is appended.
    int write(std::span<const uint8_t> bytes, uint32_t& written) override {
        written = static_cast<uint32_t>(std::min(bytes.size(), out_.size() - at_));
        std::memcpy(out_.data() + at_, bytes.data(), written);
        at_ += written;
        return 0;
    }

private:
    Bytes& out_;
    std::size_t at_ = 0;
};

Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Packs the same bytes with our method and with libdeflate at `level`. This runs while the corpus
// is prepared, so none of it is in the measured times.
Packed Pack(const Bytes& raw, codec::CompressionMethod method, int level) {
    Packed packed;
    codec::FilePacker packer(method);
    WholeSource source(raw);
    AppendSink sink(packed.entry);
    QuietPackProgress progress;
    packer.compressFile(source, static_cast<uint32_t>(raw.size()), sink, progress);

    libdeflate_compressor* compressor = libdeflate_alloc_compressor(level);
    // First sized to the largest output libdeflate can need, then cut to the size it returned, so
    // the decompressor later gets exactly the stream's bytes.
    packed.deflated.resize(libdeflate_deflate_compress_bound(compressor, raw.size()));
    packed.deflated.resize(libdeflate_deflate_compress(
        compressor, raw.data(), raw.size(), packed.deflated.data(), packed.deflated.size()));
    libdeflate_free_compressor(compressor);
    return packed;
}

CorpusFile Prepare(const std::filesystem::path& path) {
    CorpusFile file{path.filename().string(), ReadFile(path), {}, {}};
    file.normal = Pack(file.raw, codec::CompressionMethod::Normal, 6);
    file.superFast = Pack(file.raw, codec::CompressionMethod::SuperFast, 1);
    return file;
}

// Extraction into memory (`toMemory`), or the test operation: the same
// decoding and check value, with no copy of the output.
void DecodeHbx(benchmark::State& state, const CorpusFile* file, const Packed* packed,
               codec::CodecBuffers* buffers, bool toMemory) {
    // Compares addresses, not contents: the flag is true only if `packed` points at this file's
    // superFast member.
    const bool fixedCodes = packed == &file->superFast;
    Bytes out(file->raw.size());
    codec::EntryProgress progress;
    // Computed from the raw file and outside the loop, so decoding is checked against the input
    // itself and the computation is not timed.
    codec::CheckValue expected;
    expected.fold(file->raw);
    for (auto _ : state) {
        // Source and sink both remember how far they have come, so each iteration needs new ones;
        // the output buffer is reused and overwritten.
        codec_test::MemorySource source(packed->entry);
        BufferSink sink(out);
        const auto result =
            codec::decompressEntry(*buffers, static_cast<uint32_t>(file->raw.size()), fixedCodes,
                                   source, toMemory ? &sink : nullptr, progress);
        // The check value is the only proof of correct output in the test form, where no sink is
        // passed.
        if (result.status != codec::DecodeStatus::Done || result.checkValue != expected.value())
            state.SkipWithError("entry does not decode");
    }
    // Compares what the last iteration left in the buffer, after the timed loop. Without a sink
    // the buffer was never written, so the comparison is skipped.
    if (toMemory && out != file->raw) state.SkipWithError("decoded bytes differ");
    // Counts decoded bytes, not packed ones, so the speeds of both decoders refer to the same
    // amount of data.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file->raw.size()));
    // Packed size in per cent of the raw size: 250 bytes for 1000 give 25.
    state.counters["ratio%"] = 100.0 * packed->entry.size() / file->raw.size();
}

void DecodeLibdeflate(benchmark::State& state, const CorpusFile* file, const Packed* packed) {
    Bytes out(file->raw.size());
    libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
    for (auto _ : state) {
        // With a null pointer for the produced size, libdeflate reports success only if the output
        // fills the buffer exactly, so no separate length check is needed.
        if (libdeflate_deflate_decompress(decompressor, packed->deflated.data(),
                                          packed->deflated.size(), out.data(), out.size(),
                                          nullptr) != LIBDEFLATE_SUCCESS)
            state.SkipWithError("libdeflate failed");
    }
    libdeflate_free_decompressor(decompressor);
    if (out != file->raw) state.SkipWithError("decoded bytes differ");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file->raw.size()));
    state.counters["ratio%"] = 100.0 * packed->deflated.size() / file->raw.size();
}

// Console output as usual, plus the hbx / libdeflate table at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // With repetitions, the table takes each benchmark's median.
    void ReportRuns(const std::vector<Run>& runs) override {
        // Collects the speeds for the closing table and then passes all runs, also those skipped
        // here, to the normal console output.
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            // Leaves out failed runs and the aggregates other than the median, such as mean and
            // standard deviation. Single runs are stored too, but the median is reported after
            // them under the same key and replaces their value.
            if (run.error_occurred || (run.run_type == Run::RT_Aggregate && !median)) continue;
            const std::string name = run.run_name.function_name;
            const auto slash = name.find('/');
            // The library derives this counter from SetBytesProcessed; a run without it has no
            // speed to show.
            const auto it = run.counters.find("bytes_per_second");
            if (slash == std::string::npos || it == run.counters.end()) continue;
            // "hbx_test/normal/dickens": the table's row is "normal dickens".
            const std::string rest = name.substr(slash + 1);
            const auto second = rest.find('/');
            if (second == std::string::npos) continue;
            // "hbx_test/normal/dickens" ends up as speeds_["normal dickens"]["hbx_test"], in MB/s
            // of 1,000,000 bytes. The names main registers must keep these three parts.
            speeds_[rest.substr(0, second) + " " + rest.substr(second + 1)][name.substr(0, slash)] =
                it->second.value / 1e6;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf(
            "\nMB/s of decoding in memory (test: check value only; extract: also copied out) "
            "against libdeflate\n(normal: Normal vs libdeflate level 6; fixed: SuperFast vs "
            "level 1; ratio: ours / libdeflate, goal >= 1.2 normal, >= 1.0 fixed)\n");
        std::printf("%-22s %10s %10s %12s %8s %8s\n", "data", "test", "extract", "libdeflate",
                    "test x", "extr x");
        // A row needs all three speeds, so a filter on the command line that drops one of them
        // drops the row instead of dividing by a missing value.
        for (auto& [file, speed] : speeds_)
            if (speed.count("hbx_test") && speed.count("hbx_extract") &&
                speed.count("libdeflate_decode"))
                std::printf("%-22s %10.1f %10.1f %12.1f %8.2f %8.2f\n", file.c_str(),
                            speed["hbx_test"], speed["hbx_extract"], speed["libdeflate_decode"],
                            speed["hbx_test"] / speed["libdeflate_decode"],
                            speed["hbx_extract"] / speed["libdeflate_decode"]);
    }

private:
    // Row name, then the name before the first slash, then MB/s. The map is sorted, so the "fixed"
    // rows come before the "normal" ones.
    std::map<std::string, std::map<std::string, double>> speeds_;
};

}  // namespace

int main(int argc, char** argv) {
    const char* corpus = std::getenv("HBX_CORPUS");
    if (corpus == nullptr) {
        std::fprintf(stderr, "HBX_CORPUS must name a directory of unpacked corpus files\n");
        return 1;
    }
    // The benchmarks keep plain pointers to the files and their Packed members. unique_ptr keeps
    // those addresses fixed while the vector grows and is sorted.
    std::vector<std::unique_ptr<CorpusFile>> files;
    for (const auto& item : std::filesystem::directory_iterator(corpus))
        if (item.is_regular_file())
            files.push_back(std::make_unique<CorpusFile>(Prepare(item.path())));
    // A directory is listed in no particular order; sorting by name gives the same order of
    // benchmarks in each run.
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a->name < b->name; });

    // One set of buffers, set up once, serves all the decoding benchmarks, which run one after
    // another. Like the files, it must live until RunSpecifiedBenchmarks returns.
    auto buffers = std::make_unique<codec::CodecBuffers>();
    if (codec::codecSetUp(*buffers, codec::Direction::Unpack, codec::CompressionMethod::Normal) !=
        codec::CodecOk)
        return 1;
    for (const auto& file : files) {
        for (const auto& [kind, packed] :
             {std::pair{"normal", &file->normal}, std::pair{"fixed", &file->superFast}}) {
            // Gives "/normal/dickens" or "/fixed/dickens"; with the engine's name in front it is
            // the form RatioReporter takes apart.
            const std::string tail = std::string("/") + kind + "/" + file->name;
            benchmark::RegisterBenchmark(("hbx_test" + tail).c_str(), DecodeHbx, file.get(), packed,
                                         buffers.get(), false);
            benchmark::RegisterBenchmark(("hbx_extract" + tail).c_str(), DecodeHbx, file.get(),
                                         packed, buffers.get(), true);
            benchmark::RegisterBenchmark(("libdeflate_decode" + tail).c_str(), DecodeLibdeflate,
                                         file.get(), packed);
        }
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    // All benchmarks must be registered by now. Results go through ReportRuns as they arrive, and
    // Finalize prints the table at the end.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
