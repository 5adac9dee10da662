// Peer comparison: packs and unpacks every file named on the command line with
// the five methods and, in the same run, with libdeflate (levels 6 and 12) and
// the gzip, zstd, xz and arj programs where they are installed, and prints one
// table of compressed size, compress and decompress speed, each also relative
// to gzip -6, followed by the speed goals and the parallel packing speed-up.
//
// In-process engines (ours, libdeflate) take the best of three runs; the
// programs run once, their process start-up included.
//
// Usage: compare FILE...   (a scratch directory is taken from $TMPDIR or /tmp)
#include <libdeflate.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "codec/codec.h"
#include "codec/framing.h"
#include "codec/parallel_pack.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

Bytes readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

struct Measurement {
  uint64_t original = 0, packed = 0;
  double packSeconds = 0, unpackSeconds = 0;
  bool ok = true;

  void add(const Measurement& m) {
    original += m.original;
    packed += m.packed;
    packSeconds += m.packSeconds;
    unpackSeconds += m.unpackSeconds;
    ok = ok && m.ok;
  }
  double ratio() const { return original ? double(packed) / double(original) : 0; }
  double packRate() const { return original / 1e6 / packSeconds; }
  double unpackRate() const { return original / 1e6 / unpackSeconds; }
};

// The fastest of a few runs of an in-process engine, so that a busy machine
// disturbs the figures less.
Measurement bestOf(int runs, const std::function<Measurement()>& measure) {
  Measurement best = measure();
  for (int i = 1; i < runs; ++i) {
    const Measurement m = measure();
    best.packSeconds = std::min(best.packSeconds, m.packSeconds);
    best.unpackSeconds = std::min(best.unpackSeconds, m.unpackSeconds);
    best.ok = best.ok && m.ok && m.packed == best.packed;
  }
  return best;
}

constexpr int kRuns = 3;

// ---- our methods -----------------------------------------------------------

class MemorySource : public codec::PackSource {
 public:
  explicit MemorySource(const Bytes& bytes) : bytes_(bytes) {}
  codec::ReadResult read(std::span<uint8_t> buffer) override {
    const size_t n = std::min(buffer.size(), bytes_.size() - at_);
    std::copy_n(bytes_.begin() + at_, n, buffer.begin());
    at_ += n;
    return {static_cast<uint32_t>(n), 0};
  }

 private:
  const Bytes& bytes_;
  size_t at_ = 0;
};

class MemorySink : public codec::BlockSink {
 public:
  int writeBlock(std::span<const uint8_t> block) override {
    bytes.insert(bytes.end(), block.begin(), block.end());
    return 0;
  }
  Bytes bytes;
};

class Quiet : public codec::PackProgress {
 public:
  void blockDone(uint32_t, uint32_t) override {}
  bool abortRequested() override { return false; }
};

class EntryBytes : public codec::EntrySource {
 public:
  explicit EntryBytes(const Bytes& bytes) : bytes_(bytes) {}
  int read(std::span<uint8_t> buffer, uint32_t& count) override {
    count = static_cast<uint32_t>(std::min(buffer.size(), bytes_.size() - at_));
    std::copy_n(bytes_.begin() + at_, count, buffer.begin());
    at_ += count;
    return 0;
  }
  int rewindForRetry() override { return 0; }

 private:
  const Bytes& bytes_;
  size_t at_ = 0;
};

class OutputBytes : public codec::OutputSink {
 public:
  explicit OutputBytes(Bytes& out) : out_(out) {}
  int write(std::span<const uint8_t> bytes, uint32_t& written) override {
    out_.insert(out_.end(), bytes.begin(), bytes.end());
    written = static_cast<uint32_t>(bytes.size());
    return 0;
  }

 private:
  Bytes& out_;
};

Measurement measureMethod(codec::CompressionMethod method, unsigned blockThreads, const Bytes& file,
                          codec::CodecBuffers& unpackBuffers) {
  Measurement m;
  m.original = file.size();
  codec::FilePacker packer(method, blockThreads);
  MemorySource source(file);
  MemorySink sink;
  sink.bytes.reserve(file.size() + file.size() / 100 + 16);
  Quiet quiet;
  auto start = Clock::now();
  const codec::PackResult packed =
      packer.compressFile(source, static_cast<uint32_t>(file.size()), sink, quiet);
  m.packSeconds = secondsSince(start);
  m.packed = sink.bytes.size();

  Bytes out;
  out.reserve(file.size());
  EntryBytes entry(sink.bytes);
  OutputBytes output(out);
  codec::EntryProgress progress;
  start = Clock::now();
  const codec::DecodeResult decoded = codec::decompressEntry(
      unpackBuffers, packed.fileSize, packed.fixedCodes, entry, &output, progress);
  m.unpackSeconds = secondsSince(start);
  m.ok = packed.status == codec::PackStatus::Done && decoded.status == codec::DecodeStatus::Done &&
         decoded.checkValue == packed.checkValue && out == file;
  return m;
}

// ---- libdeflate ----------------------------------------------------------------

Measurement measureLibdeflate(int level, const Bytes& file) {
  Measurement m;
  m.original = file.size();
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(level);
  libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
  Bytes packed(libdeflate_deflate_compress_bound(compressor, file.size()));
  auto start = Clock::now();
  const size_t size =
      libdeflate_deflate_compress(compressor, file.data(), file.size(), packed.data(), packed.size());
  m.packSeconds = secondsSince(start);
  m.packed = size;
  Bytes out(file.size());
  size_t produced = 0;
  start = Clock::now();
  const auto status = libdeflate_deflate_decompress(decompressor, packed.data(), size, out.data(),
                                                    out.size(), &produced);
  m.unpackSeconds = secondsSince(start);
  m.ok = status == LIBDEFLATE_SUCCESS && produced == file.size() && out == file;
  libdeflate_free_compressor(compressor);
  libdeflate_free_decompressor(decompressor);
  return m;
}

// ---- external programs ---------------------------------------------------------

bool installed(const std::string& program) {
  return std::system(("command -v " + program + " > /dev/null 2>&1").c_str()) == 0;
}

bool run(const std::string& command) {
  const int status = std::system(("(" + command + ") > /dev/null 2>&1").c_str());
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

struct ExternalTool {
  std::string name;
  std::string program;
  // Commands with %IN%, %OUT% and %DIR% filled in.
  std::string pack;
  std::string unpack;
  std::string packedName;  // the packed file inside %DIR%
};

std::string fill(std::string text, const std::map<std::string, std::string>& values) {
  for (const auto& [key, value] : values)
    for (size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
  return text;
}

Measurement measureTool(const ExternalTool& tool, const fs::path& input, const fs::path& scratch) {
  Measurement m;
  m.original = fs::file_size(input);
  fs::remove_all(scratch);
  fs::create_directories(scratch / "out");
  const fs::path packed = scratch / tool.packedName;
  const std::map<std::string, std::string> values = {
      {"%IN%", quoted(input)}, {"%OUT%", quoted(packed)}, {"%DIR%", quoted(scratch)}};
  auto start = Clock::now();
  m.ok = run(fill(tool.pack, values));
  m.packSeconds = secondsSince(start);
  if (!m.ok || !fs::exists(packed)) return m.ok = false, m;
  m.packed = fs::file_size(packed);
  start = Clock::now();
  m.ok = run(fill(tool.unpack, values));
  m.unpackSeconds = secondsSince(start);
  return m;
}

std::vector<ExternalTool> externalTools() {
  const std::vector<ExternalTool> all = {
      {"gzip -6", "gzip", "gzip -6 -c %IN% > %OUT%", "gzip -dc %OUT% > %DIR%/out/x", "f.gz"},
      {"gzip -9", "gzip", "gzip -9 -c %IN% > %OUT%", "gzip -dc %OUT% > %DIR%/out/x", "f.gz"},
      {"zstd -1", "zstd", "zstd -q -1 -c %IN% > %OUT%", "zstd -q -dc %OUT% > %DIR%/out/x", "f.zst"},
      {"zstd -3", "zstd", "zstd -q -3 -c %IN% > %OUT%", "zstd -q -dc %OUT% > %DIR%/out/x", "f.zst"},
      {"zstd -19", "zstd", "zstd -q -19 -c %IN% > %OUT%", "zstd -q -dc %OUT% > %DIR%/out/x", "f.zst"},
      {"xz -6", "xz", "xz -6 -c %IN% > %OUT%", "xz -dc %OUT% > %DIR%/out/x", "f.xz"},
      {"arj -m1", "arj", "arj a -m1 -y -e %OUT% %IN%", "arj e -y %OUT% %DIR%/out/", "f.arj"},
      {"arj -m4", "arj", "arj a -m4 -y -e %OUT% %IN%", "arj e -y %OUT% %DIR%/out/", "f.arj"},
  };
  std::vector<ExternalTool> present;
  for (const ExternalTool& tool : all)
    if (installed(tool.program)) present.push_back(tool);
  return present;
}

// ---- parallel packing ------------------------------------------------------------

double packAllSeconds(const std::vector<Bytes>& files, codec::CompressionMethod method, unsigned threads,
                      uint64_t& packedBytes) {
  std::vector<std::unique_ptr<MemorySource>> sources;
  std::vector<codec::PackJob> jobs;
  for (const Bytes& file : files) {
    sources.push_back(std::make_unique<MemorySource>(file));
    jobs.push_back({sources.back().get(), static_cast<uint32_t>(file.size())});
  }
  packedBytes = 0;
  const auto start = Clock::now();
  codec::packFiles(method, jobs, threads, [&](size_t, const codec::PackedEntry& entry) {
    for (const Bytes& block : entry.blocks) packedBytes += block.size();
    return true;
  });
  return secondsSince(start);
}

const char* const kMethodNames[] = {"SuperFast", "Fast", "LessMem", "Normal", "Max"};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: compare FILE...\n");
    return 2;
  }
  std::vector<fs::path> paths(argv + 1, argv + argc);
  std::vector<Bytes> files;
  for (const fs::path& path : paths) files.push_back(readFile(path));
  const char* tmp = std::getenv("TMPDIR");
  const fs::path scratch = fs::path(tmp ? tmp : "/tmp") / ("hbx-compare-" + std::to_string(getpid()));

  codec::CodecBuffers unpackBuffers;
  if (codec::codecSetUp(unpackBuffers, "test", codec::CompressionMethod::Normal) != codec::CodecOk) {
    std::fprintf(stderr, "codec set-up failed\n");
    return 1;
  }

  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::pair<std::string, std::function<Measurement(size_t)>>> engines;
  for (int method = 0; method < 5; ++method)
    engines.push_back({kMethodNames[method], [&, method](size_t i) {
                         return bestOf(kRuns, [&] {
                           return measureMethod(static_cast<codec::CompressionMethod>(method), 1, files[i],
                                                unpackBuffers);
                         });
                       }});
  // The chain methods also code the blocks of one file on all cores.
  const std::string onAllCores = " x" + std::to_string(cores);
  for (int method : {3, 4})
    engines.push_back({kMethodNames[method] + onAllCores, [&, method](size_t i) {
                         return bestOf(kRuns, [&] {
                           return measureMethod(static_cast<codec::CompressionMethod>(method), cores, files[i],
                                                unpackBuffers);
                         });
                       }});
  for (int level : {6, 12})
    engines.push_back({"libdeflate -" + std::to_string(level),
                       [&, level](size_t i) { return bestOf(kRuns, [&] { return measureLibdeflate(level, files[i]); }); }});
  for (const ExternalTool& tool : externalTools())
    engines.push_back({tool.name, [&, tool](size_t i) { return measureTool(tool, paths[i], scratch); }});

  std::map<std::string, Measurement> totals;
  std::printf("%-10s %-14s %8s %11s %11s\n", "file", "engine", "ratio", "pack MB/s", "unpack MB/s");
  for (size_t i = 0; i < files.size(); ++i) {
    for (const auto& [name, measure] : engines) {
      const Measurement m = measure(i);
      totals[name].add(m);
      std::printf("%-10s %-14s %8.4f %11.2f %11.2f%s\n", paths[i].filename().c_str(), name.c_str(),
                  m.ratio(), m.packRate(), m.unpackRate(), m.ok ? "" : "  FAILED");
    }
  }
  fs::remove_all(scratch);

  const Measurement& base = totals.count("gzip -6") ? totals["gzip -6"] : totals["libdeflate -6"];
  std::printf("\nAll files (relative figures against %s: size, pack speed, unpack speed)\n",
              totals.count("gzip -6") ? "gzip -6" : "libdeflate -6");
  std::printf("%-14s %8s %11s %11s %9s %9s %9s\n", "engine", "ratio", "pack MB/s", "unpack MB/s", "size x",
              "pack x", "unpack x");
  for (const auto& [name, unused] : engines) {
    const Measurement& m = totals[name];
    std::printf("%-14s %8.4f %11.2f %11.2f %9.3f %9.2f %9.2f%s\n", name.c_str(), m.ratio(), m.packRate(),
                m.unpackRate(), m.ratio() / base.ratio(), m.packRate() / base.packRate(),
                m.unpackRate() / base.unpackRate(), m.ok ? "" : "  FAILED");
  }

  std::printf("\nSpeed goals (pack speed of ours / pack speed of the peer, goal >= 1):\n");
  const auto goal = [&](const char* ours, const char* peer) {
    if (!totals.count(peer)) return;
    std::printf("  %-12s vs %-14s %6.2f\n", ours, peer, totals[ours].packRate() / totals[peer].packRate());
  };
  goal("Normal", "libdeflate -6");
  goal(("Normal" + onAllCores).c_str(), "libdeflate -6");
  goal("SuperFast", "zstd -1");
  goal("Fast", "zstd -1");
  goal("Max", "gzip -9");
  goal(("Max" + onAllCores).c_str(), "gzip -9");

  // Several files on all cores, entries handed back in order: the corpus twice
  // over gives eight files.
  std::vector<Bytes> eight;
  while (eight.size() < 8)
    for (const Bytes& file : files)
      if (eight.size() < 8) eight.push_back(file);
  const unsigned threads = std::min(cores, 8u);
  std::printf("\nParallel packing of %zu files on %u threads (speed-up over one thread; goal >= %.1f):\n",
              eight.size(), threads, 0.7 * threads);
  for (int method : {0, 3, 4}) {
    uint64_t oneBytes = 0, allBytes = 0;
    const auto m = static_cast<codec::CompressionMethod>(method);
    const double one = packAllSeconds(eight, m, 1, oneBytes);
    const double all = packAllSeconds(eight, m, threads, allBytes);
    std::printf("  %-10s %6.2f%s\n", kMethodNames[method], one / all, oneBytes == allBytes ? "" : "  DIFFERENT BYTES");
  }
  return 0;
}
