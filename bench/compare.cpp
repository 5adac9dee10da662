// Peer comparison: packs and unpacks every file named on the command line with
// the five methods and, in the same run, with libdeflate (levels 6 and 12) and
// the gzip, zstd, xz and arj programs where they are installed, and prints one
// table of compressed size, compress and decompress speed, and for each of our
// engines its speed relative to a peer, followed by the parallel packing
// speed-up.
//
// The machine may be busy with other work, so engines are never compared from
// figures taken at different moments: each file is measured in rounds, and in
// every round each of our engines runs back to back with its peer (the order
// swapped from round to round). A relative figure is taken per round from that
// pair; the table shows its median over the rounds and its range.
//
// Our engines and libdeflate are timed in this program, on data in memory.
// The programs are timed as whole processes (wall clock, start-up and file
// reading and writing included); to be compared with them, our methods also
// run as a process: this program with --pack / --unpack.
//
// Usage: compare FILE...   (a scratch directory is taken from $TMPDIR or /tmp)
//        compare --pack METHOD THREADS IN OUT | --unpack IN OUT   (one run, for the timing)
#include <fcntl.h>
#include <libdeflate.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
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

namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Being odd, this makes each median a value that was really measured. MeasureRounds swaps the
// order by the round's parity, so with 5 rounds our engine goes first in rounds 0, 2 and 4 and the
// peer in rounds 1 and 3.
constexpr int kRounds = 5;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Replaces what `bytes` held. An empty file is a success with an empty vector; false means the
// file could not be opened or the stream went bad.
bool ReadFile(const fs::path& path, Bytes& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad();
}

// One pack and unpack of one file, or the sum of several.
struct Measurement {
    // The defaults are neutral for Add (zero sums, ok true), so a fresh Measurement can collect
    // others without a special first step.
    uint64_t original = 0, packed = 0;
    double packSeconds = 0, unpackSeconds = 0;
    bool ok = true;

    // Summing bytes and seconds apart makes a later rate the total bytes over the total time, not
    // a mean of rates: 10 MB in 1 s plus 10 MB in 4 s gives 20 / 5 = 4 MB/s, not 6.25. One failed
    // part keeps the sum's ok at false.
    void Add(const Measurement& m) {
        original += m.original;
        packed += m.packed;
        packSeconds += m.packSeconds;
        unpackSeconds += m.unpackSeconds;
        ok = ok && m.ok;
    }
    // Smaller is better: 1000 bytes packed to 250 give 0.25. An empty file gives 0 instead of
    // dividing by zero.
    double ratio() const { return original ? double(packed) / double(original) : 0; }
    // In MB/s, with a megabyte of 1,000,000 bytes: 3,000,000 bytes in 0.5 s give 6.
    double packRate() const { return original / 1e6 / packSeconds; }
    double unpackRate() const { return original / 1e6 / unpackSeconds; }
};

struct Spread {
    double median = 0, low = 0, high = 0;
};

// Takes the values by copy because it sorts them; the caller's list stays in round order. Needs at
// least one value. An even count averages the middle two: {3, 1, 2, 10} sorts to 1, 2, 3, 10 and
// gives median 2.5, low 1, high 10.
Spread SpreadOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return {n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2, values.front(),
            values.back()};
}

// ---- our methods -----------------------------------------------------------

class MemorySource : public codec::PackSource {
public:
    // Holds a reference only, so the vector must outlive the source and keep its contents while
    // packing runs.
    explicit MemorySource(const Bytes& bytes) : bytes_(bytes) {}
    // Copies what fits and moves on; at_ never passes the size, so the subtraction cannot wrap
    // around. At the end it returns a count of 0 with error 0, the same result FdSource gives at
    // the end of a file.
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
    // Collects the packed blocks in call order; MeasureMethod takes the packed size from this
    // vector and then decodes from it.
    int writeBlock(std::span<const uint8_t> block) override {
        bytes.insert(bytes.end(), block.begin(), block.end());
        return 0;
    }
    Bytes bytes;
};

class Quiet : public codec::PackProgress {
public:
    // Progress is ignored and an abort is never requested, so packing is not cut short from here.
    void blockDone(uint32_t, uint32_t) override {}
    bool abortRequested() override { return false; }
};

class EntryBytes : public codec::EntrySource {
public:
    explicit EntryBytes(const Bytes& bytes) : bytes_(bytes) {}
    // The decoding counterpart of MemorySource: the number of bytes goes out through `count`, the
    // return value is the error code. A count of 0 with return 0 means the packed bytes are used
    // up.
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

// Packs `file` into memory, then decodes those blocks, each under its own timer. The PackResult of
// the first half supplies the size and the fixed-codes flag that the decoder needs, so the two
// halves cannot be reordered. The unpack buffers are the caller's, already set up, and are reused
// from call to call.
Measurement MeasureMethod(codec::CompressionMethod method, unsigned blockThreads, const Bytes& file,
                          codec::CodecBuffers& unpackBuffers) {
    Measurement m;
    m.original = file.size();
    codec::FilePacker packer(method, blockThreads);
    MemorySource source(file);
    MemorySink sink;
    // Reserved before the clock starts so that growing the vector is not charged to packing. A
    // file of 1,000,000 bytes reserves 1,010,016.
    sink.bytes.reserve(file.size() + file.size() / 100 + 16);
    Quiet quiet;
    auto start = Clock::now();
    const codec::PackResult packed =
        packer.compressFile(source, static_cast<uint32_t>(file.size()), sink, quiet);
    m.packSeconds = SecondsSince(start);
    m.packed = sink.bytes.size();

    Bytes out;
    // As for packing, the space is obtained outside the timed part; decoding then appends up to
    // the file's size without reallocating.
    out.reserve(file.size());
    EntryBytes entry(sink.bytes);
    OutputBytes output(out);
    codec::EntryProgress progress;
    start = Clock::now();
    const codec::DecodeResult decoded = codec::decompressEntry(
        unpackBuffers, packed.fileSize, packed.fixedCodes, entry, &output, progress);
    m.unpackSeconds = SecondsSince(start);
    // Packing and decoding must both finish, the decoder's check value must match the packer's,
    // and the bytes must equal the input. The comparison comes after the timer is read, so it
    // costs the engine nothing.
    m.ok = packed.status == codec::PackStatus::Done &&
           decoded.status == codec::DecodeStatus::Done && decoded.checkValue == packed.checkValue &&
           out == file;
    return m;
}

// ---- our methods as a process -----------------------------------------------------
// The packed file is the entry's blocks behind a small header: the file size
// and check value (32 bits each, little-endian) and a byte for fixed codes.
// Files are read and written as the engine does it: the source in chunks, each
// block written as it is finished, the archive read in pieces of a block
// buffer, the output written block by block.

class FileDescriptor {
public:
    // Takes ownership of fd and closes it on destruction. A failed open may be passed in directly:
    // -1 is kept, get() shows it and nothing is closed. Copying is deleted because two owners
    // would close the same descriptor twice.
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// write may accept fewer bytes than asked, so the loop continues from where it stopped: of 100
// bytes, 60 may go first and 40 next. A return of 0 counts as failure too, otherwise the loop
// could spin without progress. A count of 0 succeeds without a call.
bool WriteAll(int fd, const uint8_t* bytes, size_t count) {
    while (count > 0) {
        const ssize_t n = write(fd, bytes, count);
        if (n <= 0) return false;
        bytes += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

class FdSource : public codec::PackSource {
public:
    explicit FdSource(int fd) : fd_(fd) {}
    codec::ReadResult read(std::span<uint8_t> buffer) override {
        // The `::` is needed, since the member function read hides the system call of the same
        // name.
        const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
        // A negative result becomes error 1 with no bytes. Otherwise the count is passed on as it
        // is, even if shorter than the buffer, and 0 stands for the end of the file.
        return n < 0 ? codec::ReadResult{0, 1} : codec::ReadResult{static_cast<uint32_t>(n), 0};
    }

private:
    int fd_;
};

class FdBlockSink : public codec::BlockSink {
public:
    // Borrows the descriptor; the FileDescriptor in the calling function still closes it. The
    // other Fd classes here do the same.
    explicit FdBlockSink(int fd) : fd_(fd) {}
    int writeBlock(std::span<const uint8_t> block) override {
        return WriteAll(fd_, block.data(), block.size()) ? 0 : 1;
    }

private:
    int fd_;
};

class FdEntrySource : public codec::EntrySource {
public:
    explicit FdEntrySource(int fd) : fd_(fd) {}
    int read(std::span<uint8_t> buffer, uint32_t& count) override {
        const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
        // On error the count is set to 0 before the error code 1 is returned, so -1 is never cast
        // to a huge unsigned count.
        count = n < 0 ? 0 : static_cast<uint32_t>(n);
        return n < 0 ? 1 : 0;
    }
    // Answers with the value read uses for failure: this source only reads the descriptor forward
    // and never seeks back.
    int rewindForRetry() override { return 1; }

private:
    int fd_;
};

class FdOutputSink : public codec::OutputSink {
public:
    explicit FdOutputSink(int fd) : fd_(fd) {}
    int write(std::span<const uint8_t> bytes, uint32_t& written) override {
        // Reports the whole size or 0, with no partial count; the return value is 0 in both cases,
        // so the outcome is seen in `written`.
        written =
            WriteAll(fd_, bytes.data(), bytes.size()) ? static_cast<uint32_t>(bytes.size()) : 0;
        return 0;
    }

private:
    int fd_;
};

// 4 bytes of size, 4 of check value, 1 for the fixed-codes flag. The packer's seek, the header
// write and the unpacker's first read all depend on it.
constexpr size_t kHeaderBytes = 9;

// Shifts write the low byte first whatever the machine's byte order: a size of 0x00012345 is
// stored as 45 23 01 00. Le32 is the inverse, and the offsets 0, 4 and 8 must agree with
// UnpackAsProcess.
std::array<uint8_t, kHeaderBytes> Header(const codec::PackResult& packed) {
    std::array<uint8_t, kHeaderBytes> header{};
    for (int i = 0; i < 4; ++i) {
        header[i] = static_cast<uint8_t>(packed.fileSize >> (8 * i));
        header[4 + i] = static_cast<uint8_t>(packed.checkValue >> (8 * i));
    }
    header[8] = packed.fixedCodes ? 1 : 0;
    return header;
}

// The bytes are promoted to int before shifting; the top one is cast to unsigned first, because a
// value of 128 or more shifted by 24 does not fit in a signed 32-bit int.
uint32_t Le32(const uint8_t* bytes) {
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Runs one packing for the --pack form and returns the exit status, 0 or 1, which Run checks in
// the measuring process. Method and thread count are tested before the files are opened, so a
// refused call does not truncate an existing output.
int PackAsProcess(int method, unsigned threads, const fs::path& input, const fs::path& output) {
    if (method < 0 || method > 4 || threads < 1) return 1;
    const FileDescriptor in(open(input.c_str(), O_RDONLY | O_CLOEXEC));
    const FileDescriptor out(open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    struct stat st;
    if (in.get() < 0 || out.get() < 0 || fstat(in.get(), &st) != 0) return 1;
    codec::FilePacker packer(static_cast<codec::CompressionMethod>(method), threads);
    FdSource source(in.get());
    FdBlockSink sink(out.get());
    Quiet quiet;
    // The size, check value and flag come from the PackResult, known only once packing is done.
    // The blocks are therefore written from offset 9 on, and the gap at the start is filled in at
    // the end.
    if (lseek(out.get(), kHeaderBytes, SEEK_SET) != kHeaderBytes) return 1;
    const codec::PackResult packed =
        packer.compressFile(source, static_cast<uint32_t>(st.st_size), sink, quiet);
    if (packed.status != codec::PackStatus::Done) return 1;
    const std::array<uint8_t, kHeaderBytes> header = Header(packed);
    // pwrite goes to offset 0 whatever the descriptor's current position, which by now is behind
    // the last block. A short write is a failure.
    return pwrite(out.get(), header.data(), header.size(), 0) == kHeaderBytes ? 0 : 1;
}

int UnpackAsProcess(const fs::path& input, const fs::path& output) {
    const FileDescriptor in(open(input.c_str(), O_RDONLY | O_CLOEXEC));
    const FileDescriptor out(open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    std::array<uint8_t, kHeaderBytes> header{};
    // The order of the tests matters: the header is read only when both files are open. An input
    // shorter than 9 bytes fails here. After the read the descriptor stands at the first block,
    // where FdEntrySource goes on.
    if (in.get() < 0 || out.get() < 0 ||
        read(in.get(), header.data(), header.size()) != kHeaderBytes)
        return 1;
    auto buffers = std::make_unique<codec::CodecBuffers>();
    // The set-up names Normal whichever method packed the input, since the file does not record
    // the method; what differs for decoding is the fixed-codes flag, passed on from header byte 8.
    if (codec::codecSetUp(*buffers, codec::Direction::Unpack, codec::CompressionMethod::Normal) !=
        codec::CodecOk)
        return 1;
    FdEntrySource entry(in.get());
    FdOutputSink sink(out.get());
    codec::EntryProgress progress;
    const codec::DecodeResult decoded = codec::decompressEntry(
        *buffers, Le32(header.data()), header[8] != 0, entry, &sink, progress);
    // Success needs a finished decode and a check value equal to the one stored at header offset
    // 4, so changed contents give exit status 1 as well.
    return decoded.status == codec::DecodeStatus::Done && decoded.checkValue == Le32(&header[4])
               ? 0
               : 1;
}

// ---- libdeflate ----------------------------------------------------------------

Measurement MeasureLibdeflate(int level, const Bytes& file) {
    Measurement m;
    m.original = file.size();
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(level);
    libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
    // The bound is the largest size libdeflate can need for this input, so compression cannot fail
    // for lack of room. The vector is filled with zeros here, before the timer starts.
    Bytes packed(libdeflate_deflate_compress_bound(compressor, file.size()));
    auto start = Clock::now();
    const size_t size = libdeflate_deflate_compress(compressor, file.data(), file.size(),
                                                    packed.data(), packed.size());
    m.packSeconds = SecondsSince(start);
    m.packed = size;
    Bytes out(file.size());
    size_t produced = 0;
    start = Clock::now();
    const auto status = libdeflate_deflate_decompress(decompressor, packed.data(), size, out.data(),
                                                      out.size(), &produced);
    m.unpackSeconds = SecondsSince(start);
    // Because a place for the produced size is passed, libdeflate also reports success for output
    // shorter than the buffer; the count must therefore be compared too.
    m.ok = status == LIBDEFLATE_SUCCESS && produced == file.size() && out == file;
    libdeflate_free_compressor(compressor);
    libdeflate_free_decompressor(decompressor);
    return m;
}

// ---- external programs ---------------------------------------------------------

bool Installed(const std::string& program) {
    // The shell's `command -v` exits with 0 if it finds the program on the PATH; both its output
    // streams are discarded.
    return std::system(("command -v " + program + " > /dev/null 2>&1").c_str()) == 0;
}

// The parentheses make a subshell, so the outer redirection silences the whole command while a `>
// %OUT%` inside it still goes to its file. True needs a normal exit with status 0: -1 from system
// and death by a signal are both failures.
bool Run(const std::string& command) {
    const int status = std::system(("(" + command + ") > /dev/null 2>&1").c_str());
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The quotes keep a path with spaces one word for the shell.
std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

struct ExternalTool {
    std::string name;
    // Looked up by Installed to decide whether the tool takes part; OurTool leaves it empty, as
    // our own program is not looked up.
    std::string program;
    // Commands with %IN%, %OUT% and %DIR% filled in.
    std::string pack;
    std::string unpack;
    std::string packedName;  // the packed file inside %DIR%
};

// Replaces each occurrence of each key. With scratch directory /tmp/s, "gzip -dc %OUT% >
// %DIR%/out/x" becomes gzip -dc '/tmp/s/f.gz' > '/tmp/s'/out/x, and the shell joins the quoted
// part and /out/x into one path.
std::string Fill(std::string text, const std::map<std::string, std::string>& values) {
    for (const auto& [key, value] : values)
        for (size_t at; (at = text.find(key)) != std::string::npos;)
            text.replace(at, key.size(), value);
    return text;
}

// Times one pack and one unpack command, shell start included. Here ok rests on the two exit
// statuses and on the packed file being there.
Measurement MeasureTool(const ExternalTool& tool, const fs::path& input, const fs::path& scratch) {
    Measurement m;
    m.original = fs::file_size(input);
    // Starting empty means a packed file left by the previous run cannot pass for this one's, and
    // arj, whose `a` command adds to an existing archive, creates a new one. The `out` directory
    // must exist beforehand, as a shell redirection does not create it. None of this is timed.
    fs::remove_all(scratch);
    fs::create_directories(scratch / "out");
    const fs::path packed = scratch / tool.packedName;
    const std::map<std::string, std::string> values = {
        {"%IN%", Quoted(input)}, {"%OUT%", Quoted(packed)}, {"%DIR%", Quoted(scratch)}};
    auto start = Clock::now();
    m.ok = Run(Fill(tool.pack, values));
    m.packSeconds = SecondsSince(start);
    // The comma expression sets ok to false and then returns m, leaving the unpack time at 0. It
    // also catches a command that exits with 0 but leaves no packed file.
    if (!m.ok || !fs::exists(packed)) return m.ok = false, m;
    m.packed = fs::file_size(packed);
    start = Clock::now();
    m.ok = Run(Fill(tool.unpack, values));
    m.unpackSeconds = SecondsSince(start);
    return m;
}

std::vector<ExternalTool> ExternalTools() {
    // gzip, zstd and xz write to standard output, so the redirection chooses the file names; arj
    // names its archive itself and extracts into a directory. Tools may share a packed name
    // because MeasureTool clears the scratch directory before each run.
    const std::vector<ExternalTool> all = {
        {"gzip -6", "gzip", "gzip -6 -c %IN% > %OUT%", "gzip -dc %OUT% > %DIR%/out/x", "f.gz"},
        {"gzip -9", "gzip", "gzip -9 -c %IN% > %OUT%", "gzip -dc %OUT% > %DIR%/out/x", "f.gz"},
        {"zstd -1", "zstd", "zstd -q -1 -c %IN% > %OUT%", "zstd -q -dc %OUT% > %DIR%/out/x",
         "f.zst"},
        {"zstd -3", "zstd", "zstd -q -3 -c %IN% > %OUT%", "zstd -q -dc %OUT% > %DIR%/out/x",
         "f.zst"},
        {"zstd -19", "zstd", "zstd -q -19 -c %IN% > %OUT%", "zstd -q -dc %OUT% > %DIR%/out/x",
         "f.zst"},
        {"xz -6", "xz", "xz -6 -c %IN% > %OUT%", "xz -dc %OUT% > %DIR%/out/x", "f.xz"},
        {"arj -m1", "arj", "arj a -m1 -y -e %OUT% %IN%", "arj e -y %OUT% %DIR%/out/", "f.arj"},
        {"arj -m4", "arj", "arj a -m4 -y -e %OUT% %IN%", "arj e -y %OUT% %DIR%/out/", "f.arj"},
    };
    std::vector<ExternalTool> present;
    for (const ExternalTool& tool : all)
        if (Installed(tool.program)) present.push_back(tool);
    return present;
}

// Puts this program into the same form as the external tools, so MeasureTool times both alike.
// Method 4 on 8 threads packs with "--pack 4 8 %IN% %OUT%", which are the five arguments main
// expects.
ExternalTool OurTool(const std::string& name, const fs::path& self, int method, unsigned threads) {
    const std::string program = Quoted(self);
    return {name, "",
            program + " --pack " + std::to_string(method) + " " + std::to_string(threads) +
                " %IN% %OUT%",
            program + " --unpack %OUT% %DIR%/out/x", "f.hbx"};
}

// ---- the rounds ------------------------------------------------------------------

struct Engine {
    std::string name;
    bool inProcess = true;
    // Takes an index into the file list and does one full pack and unpack, so in-process engines
    // and whole programs are called the same way.
    std::function<Measurement(size_t file)> measure;
    std::string peerName;  // ours only: the engine it is compared with
    bool goal = false;     // its pack speed should reach the peer's
    // Stays -1 for the peers themselves and for an engine whose peer is not in the list, for
    // example when zstd is not installed. Such an engine is still measured, but gets no relative
    // figures.
    int peer = -1;         // index of peerName among the engines
};

// Per engine, one measurement per round (a peer paired with several of ours
// sums its runs of the round); per engine of ours, its peer's run beside it.
struct Rounds {
    // Both are indexed [engine][round]. peer[e] stays at its defaults if engine e has no peer.
    std::vector<std::vector<Measurement>> own, peer;

    explicit Rounds(size_t engines)
        : own(engines, std::vector<Measurement>(kRounds)),
          peer(engines, std::vector<Measurement>(kRounds)) {}
    // Adds round r to round r, so the totals over all files keep the pairing by round. Both sides
    // must have been made for the same list of engines.
    void Add(const Rounds& other) {
        for (size_t e = 0; e < own.size(); ++e)
            for (int r = 0; r < kRounds; ++r) {
                own[e][r].Add(other.own[e][r]);
                peer[e][r].Add(other.peer[e][r]);
            }
    }
};

// Measures one file with all engines. An engine with a peer runs back to back with it; one that
// serves as a peer gets its figures only from those pairs; the rest run once per round by
// themselves.
Rounds MeasureRounds(const std::vector<Engine>& engines, size_t file) {
    Rounds rounds(engines.size());
    std::vector<bool> paired(engines.size(), false);
    for (const Engine& engine : engines)
        if (engine.peer >= 0) paired[engine.peer] = true;
    for (int r = 0; r < kRounds; ++r)
        for (size_t e = 0; e < engines.size(); ++e) {
            const int peer = engines[e].peer;
            if (peer < 0) {
                if (!paired[e]) rounds.own[e][r] = engines[e].measure(file);
                continue;
            }
            Measurement ours, theirs;
            // Swapping who goes first keeps an advantage of the first or second place, such as a
            // warm cache, from always falling to the same side.
            if (r % 2 == 0) {
                ours = engines[e].measure(file);
                theirs = engines[peer].measure(file);
            } else {
                theirs = engines[peer].measure(file);
                ours = engines[e].measure(file);
            }
            // Assigned here but summed for the peer below. This works because AllEngines accepts
            // as a peer only an engine that has none itself, so the assignment cannot overwrite a
            // sum.
            rounds.own[e][r] = ours;
            rounds.peer[e][r] = theirs;
            // libdeflate -6 is the peer of five engines, so its entry holds five runs per round.
            // Bytes and seconds grow together, so ratio and rate stay right.
            rounds.own[peer][r].Add(theirs);
        }
    return rounds;
}

// `rate` is a pointer to packRate or unpackRate, so one function serves both columns.
std::string SpreadText(const std::vector<Measurement>& ours, const std::vector<Measurement>& theirs,
                       double (Measurement::*rate)() const) {
    std::vector<double> ratios;
    // Dividing within a round cancels load that slows both sides: 100/50, 80/40 and 60/30 MB/s all
    // give 2.00 although the speeds vary.
    for (int r = 0; r < kRounds; ++r) ratios.push_back((ours[r].*rate)() / (theirs[r].*rate)());
    const Spread s = SpreadOf(ratios);
    char text[40];
    // Usually 17 characters, as in " 2.00 (1.90-2.10)", the width of the two columns in main's
    // heading. snprintf cuts off anything beyond the buffer.
    std::snprintf(text, sizeof text, "%5.2f (%4.2f-%4.2f)", s.median, s.low, s.high);
    return text;
}

void PrintRows(const std::string& file, const std::vector<Engine>& engines, const Rounds& rounds) {
    for (size_t e = 0; e < engines.size(); ++e) {
        const Engine& engine = engines[e];
        const std::vector<Measurement>& own = rounds.own[e];
        std::vector<double> packRates, unpackRates;
        bool ok = true;
        for (const Measurement& m : own) {
            packRates.push_back(m.packRate());
            unpackRates.push_back(m.unpackRate());
            // The packed size must also be the same in each round, which is why the ratio can be
            // taken from the first round alone.
            ok = ok && m.ok && m.packed == own.front().packed;
        }
        std::printf("%-9s %-14s %-7s %7.4f %9.2f %9.2f", file.c_str(), engine.name.c_str(),
                    engine.inProcess ? "memory" : "process", own.front().ratio(),
                    SpreadOf(packRates).median, SpreadOf(unpackRates).median);
        if (engine.peer >= 0)
            std::printf("  %-14s %s%s %s", engines[engine.peer].name.c_str(),
                        SpreadText(own, rounds.peer[e], &Measurement::packRate).c_str(),
                        engine.goal ? "*" : " ",
                        SpreadText(own, rounds.peer[e], &Measurement::unpackRate).c_str());
        std::printf("%s\n", ok ? "" : "  FAILED");
    }
}

// ---- parallel packing ------------------------------------------------------------

// Counts the bytes of the entries' blocks.
class CountedBlocks : public codec::EntryDelivery {
public:
    explicit CountedBlocks(uint64_t& bytes) : bytes_(bytes) {}
    // Adds to the caller's counter, whichever entry the block belongs to; the contents are
    // dropped.
    bool deliverBlock(size_t, std::span<const uint8_t> block, uint32_t) override {
        bytes_ += block.size();
        return true;
    }
    bool deliverEnd(size_t, const codec::PackResult&) override { return true; }

private:
    uint64_t& bytes_;
};

double PackAllSeconds(const std::vector<Bytes>& files, codec::CompressionMethod method,
                      unsigned threads, uint64_t& packedBytes) {
    // The jobs keep plain pointers to the sources. Holding each source by unique_ptr keeps its
    // address fixed while the vector grows.
    std::vector<std::unique_ptr<MemorySource>> sources;
    std::vector<codec::PackJob> jobs;
    for (const Bytes& file : files) {
        sources.push_back(std::make_unique<MemorySource>(file));
        jobs.push_back({sources.back().get(), static_cast<uint32_t>(file.size())});
    }
    packedBytes = 0;
    CountedBlocks counted(packedBytes);
    const auto start = Clock::now();
    // Constructing the packer falls inside the timed span, for one thread and for many alike; the
    // sources and jobs are made before it.
    codec::FilePacker(method, threads).compressFiles(jobs, counted);
    return SecondsSince(start);
}

// Indexed by the number that is cast to CompressionMethod, which is also the METHOD argument of
// --pack.
const char* const kMethodNames[] = {"SuperFast", "Fast", "LessMem", "Normal", "Max"};

std::vector<Engine> AllEngines(const std::vector<Bytes>& files, const std::vector<fs::path>& paths,
                               const fs::path& scratch, codec::CodecBuffers& unpackBuffers) {
    // hardware_concurrency may return 0 when the count is unknown; at least one thread is used
    // then.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::string onAllCores = " x" + std::to_string(cores);
    const auto ourName = [&](int method, unsigned threads) {
        return kMethodNames[method] + (threads > 1 ? onAllCores : "");
    };
    std::vector<Engine> engines;
    const auto inMemory = [&](int method, unsigned threads, const std::string& peer, bool goal) {
        // The files and the unpack buffers are captured by reference and must outlive the returned
        // engines; method and threads are copied, as they are gone when this function returns.
        engines.push_back({ourName(method, threads), true,
                           [&files, &unpackBuffers, method, threads](size_t i) {
                               return MeasureMethod(static_cast<codec::CompressionMethod>(method),
                                                    threads, files[i], unpackBuffers);
                           },
                           peer, goal});
    };
    const auto asProcess = [&](const ExternalTool& tool, const std::string& peer, bool goal) {
        // The tool is captured by copy because OurTool passes a temporary; paths and scratch are
        // references to main's objects.
        engines.push_back(
            {tool.name, false,
             [&paths, &scratch, tool](size_t i) { return MeasureTool(tool, paths[i], scratch); },
             peer, goal});
    };
    // Resolved to the real path now: inside the shell that system starts, /proc/self would mean
    // that other process.
    const fs::path self = fs::canonical("/proc/self/exe");
    const auto ourProcess = [&](int method, unsigned threads, const std::string& peer) {
        asProcess(OurTool(ourName(method, threads), self, method, threads), peer, true);
    };
    // Our methods in memory against libdeflate; the chain methods also code the
    // blocks of one file on all cores.
    for (int method = 0; method < 4; ++method) inMemory(method, 1, "libdeflate -6", method == 3);
    inMemory(3, cores, "libdeflate -6", true);
    inMemory(4, 1, "libdeflate -12", false);
    inMemory(4, cores, "libdeflate -12", false);
    // As processes against the programs they are meant to outpace.
    ourProcess(0, 1, "zstd -1");
    ourProcess(1, 1, "zstd -1");
    ourProcess(4, 1, "gzip -9");
    ourProcess(4, cores, "gzip -9");
    // The peers.
    for (int level : {6, 12})
        engines.push_back({"libdeflate -" + std::to_string(level), true,
                           [&files, level](size_t i) { return MeasureLibdeflate(level, files[i]); },
                           "", false});
    for (const ExternalTool& tool : ExternalTools()) asProcess(tool, "", false);

    // Done once the list is complete, since the peers are appended after the engines that name
    // them. An engine with a peer of its own is not accepted as one, a rule MeasureRounds relies
    // on.
    for (Engine& engine : engines)
        for (size_t p = 0; p < engines.size(); ++p)
            if (engine.peerName == engines[p].name && engines[p].peerName.empty())
                engine.peer = static_cast<int>(p);
    return engines;
}

void PrintParallelPacking(const std::vector<Bytes>& files) {
    // Several files on all cores, entries handed back in order: the corpus twice
    // over gives eight files.
    std::vector<Bytes> eight;
    // Goes round the list until there are eight: three files a, b, c give a b c a b c a b. The
    // list must not be empty or the loop would not end; main makes sure of that.
    while (eight.size() < 8)
        for (const Bytes& file : files)
            if (eight.size() < 8) eight.push_back(file);
    // More than eight threads would outnumber the files. On 4 threads the goal printed below is
    // 0.7 * 4 = 2.8.
    const unsigned threads = std::min(std::max(1u, std::thread::hardware_concurrency()), 8u);
    std::printf(
        "\nParallel packing of %zu files on %u threads (speed-up over one thread; goal >= %.1f):\n",
        eight.size(), threads, 0.7 * threads);
    for (int method : {0, 3, 4}) {
        uint64_t oneBytes = 0, allBytes = 0;
        const auto m = static_cast<codec::CompressionMethod>(method);
        const double one = PackAllSeconds(eight, m, 1, oneBytes);
        const double all = PackAllSeconds(eight, m, threads, allBytes);
        // One thread's time over that of all: 8 s against 2 s prints 4.00. The byte totals must
        // agree, as the thread count should not change the packed size.
        std::printf("  %-10s %6.2f%s\n", kMethodNames[method], one / all,
                    oneBytes == allBytes ? "" : "  DIFFERENT BYTES");
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // The two process forms are tried first. With a wrong number of arguments they fall through to
    // the test for a leading `--` and end in the usage message.
    if (args.size() == 5 && args[0] == "--pack")
        return PackAsProcess(std::atoi(args[1].c_str()),
                             static_cast<unsigned>(std::atoi(args[2].c_str())), args[3], args[4]);
    if (args.size() == 3 && args[0] == "--unpack") return UnpackAsProcess(args[1], args[2]);
    if (args.empty() || args[0].starts_with("--")) {
        std::fprintf(stderr, "usage: compare FILE...\n");
        return 2;
    }
    const std::vector<fs::path> paths(args.begin(), args.end());
    // files[i] and paths[i] belong together: an engine receives only the index and picks the
    // contents or the path.
    std::vector<Bytes> files(paths.size());
    for (size_t i = 0; i < paths.size(); ++i)
        if (!ReadFile(paths[i], files[i])) {
            std::fprintf(stderr, "compare: cannot read %s\n", paths[i].c_str());
            return 1;
        }
    const char* tmp = std::getenv("TMPDIR");
    // The process id keeps two runs at the same time out of each other's scratch directory, which
    // MeasureTool empties again and again.
    const fs::path scratch =
        fs::path(tmp ? tmp : "/tmp") / ("hbx-compare-" + std::to_string(getpid()));

    // Declared before the engines because their functions refer to it.
    codec::CodecBuffers unpackBuffers;
    if (codec::codecSetUp(unpackBuffers, codec::Direction::Unpack,
                          codec::CompressionMethod::Normal) != codec::CodecOk) {
        std::fprintf(stderr, "codec set-up failed\n");
        return 1;
    }
    const std::vector<Engine> engines = AllEngines(files, paths, scratch, unpackBuffers);

    std::printf(
        "%d rounds per file. timed: memory = pack and unpack calls timed in this program on data "
        "in memory;\n"
        "process = wall time of the whole program run (start-up, file read and write included; "
        "ours as\n"
        "compare --pack/--unpack). MB/s: median over the rounds. pack x, unpack x: our speed / the "
        "peer's,\n"
        "taken per round from the two measured back to back, median (min-max). * = goal: pack x >= "
        "1.\n\n",
        kRounds);
    std::printf("%-9s %-14s %-7s %7s %9s %9s  %-14s %-17s %-17s\n", "file", "engine", "timed",
                "ratio", "pack MB/s", "unpk MB/s", "vs", "pack x", "unpack x");
    Rounds total(engines.size());
    for (size_t i = 0; i < files.size(); ++i) {
        const Rounds rounds = MeasureRounds(engines, i);
        PrintRows(paths[i].filename(), engines, rounds);
        total.Add(rounds);
        // Shows each file's rows as soon as they are measured, even when the output goes to a pipe
        // or a file.
        std::fflush(stdout);
    }
    fs::remove_all(scratch);
    // These rates come from bytes and seconds summed per round over all files, so large files
    // weigh more than small ones.
    PrintRows("all", engines, total);

    PrintParallelPacking(files);
    return 0;
}
