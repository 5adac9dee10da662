#include "engine/pack_file.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

#include "common/common.h"

namespace engine {
namespace {

constexpr std::size_t kFilesPerWorker = 4;  // files opened at a time per thread
constexpr std::size_t kMaxFilesAhead = 64;  // and at most this many in all

// Worker threads for packing: HBX_THREADS when set (1 packs on the calling thread alone),
// else one per processor.
unsigned PackThreads() {
    if (const char* setting = std::getenv("HBX_THREADS")) {
        const long threads = std::strtol(setting, nullptr, 10);
        if (threads >= 1) return static_cast<unsigned>(std::min(threads, 256L));
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

codec::CompressionMethod MethodOf(const EngineState& state) {
    return static_cast<codec::CompressionMethod>(state.method);
}

class DosFileSource : public codec::PackSource {
public:
    explicit DosFileSource(dos::File& file) : file_(file) {}
    codec::ReadResult read(std::span<std::uint8_t> buffer) override {
        codec::ReadResult result;
        result.error =
            file_.Read(buffer.data(), static_cast<std::uint32_t>(buffer.size()), result.count);
        return result;
    }

private:
    dos::File& file_;
};

class OutputBlocks : public codec::BlockSink {
public:
    explicit OutputBlocks(EntryOutput& output) : output_(output) {}
    int writeBlock(std::span<const std::uint8_t> block) override {
        output_.WriteBlock(block);
        return 0;
    }

private:
    EntryOutput& output_;
};

// processedBytes after each block; the cancel poll (Esc) stops the file.
void BlockDone(EngineState& state, std::uint32_t rawBytes) {
    state.processedBytes += rawBytes;
    ReportProgress(state, Moved::Bytes);
}

bool CancelStops(EngineState& state) {
    if (CancelRequested(state)) state.userAbort = true;
    return state.userAbort;
}

class ReportedPackProgress : public codec::PackProgress {
public:
    explicit ReportedPackProgress(EngineState& state) : state_(state) {}
    void blockDone(std::uint32_t rawBytes, std::uint32_t) override { BlockDone(state_, rawBytes); }
    bool abortRequested() override { return CancelStops(state_); }

private:
    EngineState& state_;
};

// The archive, or the file being written in its place, would be packed into itself: `name`
// names the same host file as one of them (hard links and other names included). Its host
// path is found once for both.
bool IsArchiveBeingWritten(const EngineState& state, std::string_view name) {
    std::string host;
    if (dos::DosToHostPath(name, host) != dos::errNone) return false;
    for (const std::string_view other :
         {std::string_view(state.archivePath), std::string_view(state.io.workFilePath)}) {
        std::string otherHost;
        std::error_code error;
        if (!other.empty() && dos::DosToHostPath(other, otherHost) == dos::errNone &&
            std::filesystem::equivalent(host, otherHost, error) && !error) {
            return true;
        }
    }
    return false;
}

EntryReport ReportOf(std::string_view name, EntryStatus status) {
    EntryReport entry;
    entry.status = status;
    entry.name = name;
    entry.fileName = formats::EntryFileName(NameEntry(name).header);
    return entry;
}

// Why the file `name` is left out, if it is: it is the archive being written, or its directory
// does not fit an entry.
std::optional<EntryStatus> Refusal(const EngineState& state, std::string_view name) {
    if (IsArchiveBeingWritten(state, name)) return EntryStatus::SkippedArchiveItself;
    if (!NameEntry(name).storedPath) return EntryStatus::PathTooLong;
    return std::nullopt;
}

void ReportSkipped(EngineState& state, std::string_view name, EntryStatus why) {
    state.report->EntryEnds(ReportOf(name, why));
    ++state.processedCount;
    ReportProgress(state, Moved::Count);
}

// One file on its way into an entry.
struct Source {
    formats::EntryHeader header;
    std::string storedPath;
    dos::File file;
    std::uint32_t size = 0;  // taken at open: no more is packed
};

Source Describe(std::string_view name) {
    EntryNaming naming = NameEntry(name);
    Source source;
    source.header = naming.header;
    source.storedPath = std::move(naming.storedPath).value_or("");
    return source;
}

// Attributes, open, size, date and time; the first error, or none.
dos::Error OpenSource(std::string_view name, Source& source) {
    std::uint8_t attributes = 0;
    if (const dos::Error error = dos::GetAttributes(name, attributes)) return error;
    if (const dos::Error error = dos::Open(name, dos::Access::Read, source.file)) return error;
    std::uint32_t dateTime = 0;
    if (const dos::Error error = source.file.Size(source.size)) return error;
    if (const dos::Error error = source.file.GetTime(dateTime)) return error;
    source.header.attributes = attributes;
    source.header.dateTime = static_cast<std::int32_t>(dateTime);
    return dos::errNone;
}

// The final header from what was packed, the file closed, the entry's end and the count.
void Finish(EngineState& state, std::string_view name, Source& source,
            const codec::PackResult& result, EntryOutput& output) {
    formats::EntryHeader& header = source.header;
    header.fileSize = static_cast<std::int32_t>(result.fileSize);
    if (result.fixedCodes) header.entryFlags |= formats::efFixedCodes;
    if (state.passwordKey.set) header.entryFlags |= formats::efPassword;
    header.checkValue = codec::sealCheckValue(result.checkValue, state.passwordKey);
    const std::uint32_t packedBytes = output.FinishEntry(header);
    common::CheckIO(source.file.Close());
    EntryReport entry = ReportOf(name, EntryStatus::Packed);
    entry.size = result.fileSize;
    entry.packed = packedBytes;
    state.report->EntryEnds(entry);
    ++state.processedCount;
    ReportProgress(state, Moved::Count);
}

// A read error of the file is fatal here, after the blocks before it were written.
void FailOnError(const codec::PackResult& result) {
    if (result.status == codec::PackStatus::ReadFailed ||
        result.status == codec::PackStatus::WriteFailed) {
        common::FailIO(static_cast<dos::Error>(result.error));
    }
}

bool OnRemovableDrive(std::string_view name) {
    std::string full;
    if (dos::ExpandPath(name, full) != dos::errNone || full.empty()) return false;
    for (const dos::Drive& drive : dos::Drives()) {
        if (drive.letter == full[0]) return drive.removable;
    }
    return false;
}

// From the entry's beginning on: the blocks, the final header, its end and the count.
PackOutcome PackOpened(EngineState& state, codec::FilePacker& packer, std::string_view name,
                       Source& source, EntryOutput& output) {
    state.report->EntryBegins(ReportOf(name, EntryStatus::Packed));
    DosFileSource reader(source.file);
    OutputBlocks blocks(output);
    ReportedPackProgress progress(state);
    const codec::PackResult result = packer.compressFile(reader, source.size, blocks, progress);
    FailOnError(result);
    if (result.status == codec::PackStatus::Aborted) {
        state.userAbort = true;
        return PackOutcome::Aborted;
    }
    Finish(state, name, source, result, output);
    return PackOutcome::Packed;
}

// A group of files opened in order, the first of `names` on; an open that fails is reported
// only when the file's turn comes, so that the files before it are written and logged first,
// as in one PackFile after the other. The group is packed in one run of the packer: on its
// threads, the blocks of the next files are coded while those of a file are written.
class OpenedGroup : private codec::EntryDelivery {
public:
    OpenedGroup(EngineState& state, std::span<const std::string> names, EntryOutput& output,
                const FilePacked& packed, std::size_t firstIndex)
        : state_(state), names_(names), output_(output), packed_(packed), firstIndex_(firstIndex),
          files_(names.size()) {
        for (std::size_t taken = 0; taken < names.size(); ++taken) {
            File& file = files_[taken];
            file.skipped = Refusal(state, names[taken]);
            if (file.skipped) continue;
            file.source = Describe(names[taken]);
            file.openError = OpenSource(names[taken], file.source);
            if (file.openError != dos::errNone) continue;
            file.reader.emplace(file.source.file);
            jobs_.push_back({&*file.reader, file.source.size});
            jobFiles_.push_back(taken);
        }
    }

    // The number of files taken, from the first of `names` on.
    std::size_t size() const { return files_.size(); }

    // False when the work stopped (Esc, or the caller said so). A fatal end while an entry is
    // written stops the packer first: it leaves compressFiles as a plain stop and goes on
    // from here.
    bool Pack(codec::FilePacker& packer) {
        packer.compressFiles(jobs_, *this);
        if (fatal_) std::rethrow_exception(fatal_);
        return going_ && WriteUpTo(files_.size());
    }

private:
    struct File {
        std::optional<EntryStatus> skipped;
        Source source;
        dos::Error openError = dos::errNone;
        std::optional<DosFileSource> reader;
    };

    bool Report(std::size_t i, PackOutcome outcome) { return packed_(firstIndex_ + i, outcome); }

    // The files without a job before `end`: skipped ones logged, a failed open reported.
    bool WriteUpTo(std::size_t end) {
        for (; next_ < end; ++next_) {
            File& file = files_[next_];
            if (file.skipped) {
                ReportSkipped(state_, names_[next_], *file.skipped);
                if (!Report(next_, PackOutcome::Skipped)) return false;
            } else {
                output_.BeginEntry(file.source.header, file.source.storedPath);
                common::FailIO(file.openError);
            }
        }
        return true;
    }

    // The entry of file i begins as PackOpened begins one, after the files before it.
    bool Begin(std::size_t i) {
        if (begun_ == i) return true;
        if (!WriteUpTo(i)) return false;
        Source& source = files_[i].source;
        output_.BeginEntry(source.header, source.storedPath);
        state_.report->EntryBegins(ReportOf(names_[i], EntryStatus::Packed));
        begun_ = i;
        return true;
    }

    // Every block reported and followed by the cancel poll.
    bool WriteBlock(std::size_t i, std::span<const std::uint8_t> block, std::uint32_t rawBytes) {
        if (!Begin(i)) return false;
        output_.WriteBlock(block);
        BlockDone(state_, rawBytes);
        if (!CancelStops(state_)) return true;
        ++next_;
        Report(i, PackOutcome::Aborted);
        return false;
    }

    bool End(std::size_t i, const codec::PackResult& result) {
        if (!Begin(i)) return false;
        FailOnError(result);
        Finish(state_, names_[i], files_[i].source, result, output_);
        ++next_;
        return Report(i, PackOutcome::Packed);
    }

    bool deliverBlock(std::size_t job, std::span<const std::uint8_t> block,
                      std::uint32_t rawBytes) override {
        return Guarded([&] { return WriteBlock(jobFiles_[job], block, rawBytes); });
    }
    bool deliverEnd(std::size_t job, const codec::PackResult& result) override {
        return Guarded([&] { return End(jobFiles_[job], result); });
    }
    template <typename Step>
    bool Guarded(const Step& step) {
        try {
            going_ = step();
        } catch (...) {
            fatal_ = std::current_exception();
            going_ = false;
        }
        return going_;
    }

    EngineState& state_;
    std::span<const std::string> names_;
    EntryOutput& output_;
    const FilePacked& packed_;
    std::size_t firstIndex_;
    std::vector<File> files_;
    std::vector<codec::PackJob> jobs_;
    std::vector<std::size_t> jobFiles_;  // the file of each job
    std::size_t next_ = 0;               // the first file not yet written
    std::optional<std::size_t> begun_;   // the file whose entry is being written
    bool going_ = true;
    std::exception_ptr fatal_;
};

}  // namespace

void ArchiveOutput::BeginEntry(const formats::EntryHeader& header, std::string_view storedPath) {
    common::CheckIO(archive_.Seek(0, dos::SeekFrom::End, headerPos_));
    const formats::EntryHeaderBytes bytes = formats::WriteEntryHeader(header);
    common::WriteBlock(archive_, bytes.data(), formats::kEntryHeaderSize);
    common::WriteBlock(archive_, storedPath.data(), static_cast<std::uint32_t>(storedPath.size()));
    headerLength_ = static_cast<std::uint32_t>(formats::kEntryHeaderSize + storedPath.size());
    packedBytes_ = 0;
}

void ArchiveOutput::WriteBlock(std::span<const std::uint8_t> block) {
    common::WriteBlock(archive_, block.data(), static_cast<std::uint32_t>(block.size()));
    packedBytes_ += static_cast<std::uint32_t>(block.size());
}

std::uint32_t ArchiveOutput::FinishEntry(formats::EntryHeader& header) {
    header.totalLength = static_cast<std::int32_t>(packedBytes_ + headerLength_);
    common::CheckIO(archive_.Seek(headerPos_));
    const formats::EntryHeaderBytes bytes = formats::WriteEntryHeader(header);
    common::WriteBlock(archive_, bytes.data(), formats::kEntryHeaderSize);
    return packedBytes_;
}

EntryNaming NameEntry(std::string_view name) {
    const formats::PathParts parts = formats::SplitPath(name);
    const std::string_view extension =
        std::string_view(parts.extension).substr(parts.extension.empty() ? 0 : 1);
    EntryNaming naming{formats::NewEntryHeader(parts.name, extension),
                       formats::StoredPath(formats::DirectoryOf(name))};
    if (naming.storedPath) {
        naming.header.pathLength = static_cast<std::uint8_t>(naming.storedPath->size());
    }
    return naming;
}

codec::FilePacker MakeFilePacker(const EngineState& state) {
    return codec::FilePacker(MethodOf(state), PackThreads());
}

PackOutcome PackFile(EngineState& state, codec::FilePacker& packer, std::string_view name,
                     EntryOutput& output) {
    if (const std::optional<EntryStatus> why = Refusal(state, name)) {
        ReportSkipped(state, name, *why);
        return PackOutcome::Skipped;
    }
    Source source = Describe(name);
    output.BeginEntry(source.header, source.storedPath);
    common::CheckIO(OpenSource(name, source));
    return PackOpened(state, packer, name, source, output);
}

void PackFiles(EngineState& state, codec::FilePacker& packer, std::span<const std::string> names,
               EntryOutput& output, const FilePacked& packed) {
    const unsigned threads = PackThreads();
    const std::size_t groupSize = std::min(kMaxFilesAhead, kFilesPerWorker * threads);
    std::size_t at = 0;
    while (at < names.size()) {
        // Reads on removable drives may stop at the disk prompt, which only this thread may
        // show: such files are packed here, one after the other.
        std::size_t end = at;
        if (threads > 1) {
            while (end < names.size() && end - at < groupSize && !OnRemovableDrive(names[end]))
                ++end;
        }
        if (end - at > 1) {
            OpenedGroup group(state, names.subspan(at, end - at), output, packed, at);
            if (!group.Pack(packer)) return;
            at += group.size();
            continue;
        }
        const PackOutcome outcome = PackFile(state, packer, names[at], output);
        if (!packed(at, outcome) || outcome == PackOutcome::Aborted) return;
        ++at;
    }
}

}  // namespace engine
