#include "engine/extract.h"

#include <cctype>
#include <optional>
#include <vector>

#include "common/common.h"
#include "engine/entry_io.h"
#include "engine/operation_start.h"
#include "engine/request.h"
#include "engine/target_directory.h"
#include "formats/request_file.h"

namespace engine {
namespace {

constexpr std::uint8_t kFindAnyFile = 0x27;  // read-only, hidden, system and archive files
constexpr std::uint8_t kFindDirectory = 0x10;
constexpr int kTemporaryNames = 100;
constexpr std::size_t kTemporaryNameLength = 12;  // HBXTMPnn.&&&

void ReportDamage(const EngineState& state) {
    state.report->Notice({MessageKind::DamagedArchive, state.archiveTitle});
}

void CloseRun(EngineState& state) {
    state.io.archiveFile.Close();
    state.requestFile.Close();
}

// `count` bytes from the archive's current place; fewer when the archive ends first.
std::string ReadArchiveBytes(dos::File& archive, std::size_t count) {
    std::string bytes(count, '\0');
    bytes.resize(common::ReadBlock(archive, bytes.data(), static_cast<std::uint32_t>(count)));
    return bytes;
}

std::optional<formats::EntryHeader> ReadHeaderAt(dos::File& archive, std::uint32_t offset) {
    common::CheckIO(archive.Seek(offset));
    formats::EntryHeaderBytes bytes{};
    const std::uint32_t read = common::ReadBlock(archive, bytes.data(), formats::kEntryHeaderSize);
    return formats::ReadEntryHeader(std::span(bytes).first(read));
}

// Counts an entry that is passed over as done, so the bar still reaches its end.
void CountSkipped(EngineState& state, const formats::EntryHeader& header) {
    ++state.processedCount;
    state.processedBytes += static_cast<std::uint32_t>(header.fileSize);
    ReportProgress(state, Moved::Bytes);
}

bool TargetExists(const std::string& target) {
    dos::SearchRec found;
    return dos::FindFirst(target, kFindAnyFile, found) == dos::errNone;
}

// A new file for the decoded entry, created exclusively beside the target, so that the
// rename into place stays in one directory. Where the DOS path limit leaves no room for its
// name there (a directory deeper than DOS makes, which only the host can have made), it goes
// into the nearest directory above that has room: still on the target's drive.
void CreateTemporaryFor(common::IoState& io, const std::string& target) {
    std::string directory = target.substr(0, target.rfind('\\') + 1);
    while (directory.size() + kTemporaryNameLength > formats::kMaxTargetPath) {
        directory.erase(directory.rfind('\\', directory.size() - 2) + 1);
    }
    for (int n = 0; n < kTemporaryNames; ++n) {
        const std::string path = directory + "HBXTMP" + char('0' + n / 10) + char('0' + n % 10) +
                                 std::string(formats::kWorkFileExtension);
        const dos::Error error = dos::CreateNew(path, io.workFile);
        if (error == dos::errNone) {
            io.workFilePath = path;
            io.workFileIsScratch = true;
            return;
        }
        if (error != dos::errFileExists) common::FailIO(error);
    }
    common::FailIO(dos::errFileExists);
}

// Closes the decoded file and renames it over the target, or removes it when its check failed.
// A file that replaces one goes to stable storage first, so that the old file is only ever
// replaced by the whole new one; a new file has nothing to protect.
void FinishOutput(common::IoState& io, const std::string& target,
                  const formats::EntryHeader& header, bool good, bool replaces) {
    common::CheckIO(io.workFile.SetTime(static_cast<std::uint32_t>(header.dateTime)));
    if (good && replaces) common::CheckIO(io.workFile.Commit());
    common::CheckIO(io.workFile.Close());
    if (good) {
        common::CheckIO(dos::Rename(io.workFilePath, target));
        common::CheckIO(dos::SetAttributes(target, header.attributes));
    } else {
        common::CheckIO(dos::Erase(io.workFilePath));
    }
    io.workFilePath.clear();
    io.workFileIsScratch = false;
}

void DiscardOutput(common::IoState& io) {
    io.workFile.Close();
    if (!io.workFilePath.empty()) dos::Erase(io.workFilePath);
    io.workFilePath.clear();
    io.workFileIsScratch = false;
}

codec::DecodeResult Decode(EngineState& state, const formats::EntryHeader& header,
                           codec::EntrySource& source, codec::OutputSink* sink) {
    ReportedProgress progress(state);
    state.userAbort = false;
    const codec::DecodeResult result =
        codec::decompressEntry(state.codecBuffers, static_cast<std::uint32_t>(header.fileSize),
                               header.hasFlag(formats::efFixedCodes), source, sink, progress);
    switch (result.status) {
        case codec::DecodeStatus::ReadFailed:
        case codec::DecodeStatus::WriteFailed:
            common::FailIO(static_cast<dos::Error>(result.error));
        case codec::DecodeStatus::DiskFull: common::DiskFull();
        case codec::DecodeStatus::Aborted: state.userAbort = true; break;
        case codec::DecodeStatus::Done:
        case codec::DecodeStatus::Damaged:
            ++state.processedCount;
            ReportProgress(state, Moved::Count);
            break;
    }
    return result;
}

// What the check of a decoded entry says: right, or why not. A protected entry decoded whole
// whose check fails was unsealed with another password (or with none).
EntryStatus CheckResult(const EngineState& state, const formats::EntryHeader& header,
                        const codec::DecodeResult& result, EntryStatus good) {
    if (result.status != codec::DecodeStatus::Done) return EntryStatus::Damaged;
    const bool protectedEntry = header.hasFlag(formats::efPassword);
    if (codec::checkValueMatches(result.checkValue, header.checkValue, protectedEntry,
                                 state.passwordKey)) {
        return good;
    }
    if (!protectedEntry) return EntryStatus::BadCheck;
    return state.passwordKey.set ? EntryStatus::WrongPassword : EntryStatus::PasswordMissing;
}

void TakeEntryComment(EngineState& state, const formats::EntryHeader& header) {
    if (header.commentLength == 0) return;
    const std::string comment = ReadArchiveBytes(state.io.archiveFile, header.commentLength);
    if (!comment.empty()) state.report->Comment(comment, true);
}

}  // namespace

void MakeDirs(std::string_view targetDir, std::string_view storedPath) {
    std::string work(targetDir);
    std::size_t start = 0;
    while (start < storedPath.size()) {
        std::size_t end = storedPath.find('\\', start);
        if (end == std::string_view::npos) end = storedPath.size();
        if (!work.empty() && work.back() != '\\') work += '\\';
        work += storedPath.substr(start, end - start);
        dos::SearchRec found;
        if (dos::FindFirst(work + "\\.", kFindDirectory, found) != dos::errNone) {
            dos::MakeDirectory(work);
        }
        start = end + 1;
    }
}

EntryOutcome UnpackEntry(EngineState& state, const formats::EntryHeader& header,
                         const std::string& storedPath, std::uint32_t offset,
                         codec::EntrySource& source) {
    EntryReport entry;
    entry.fileName = formats::EntryFileName(header);
    entry.name = storedPath + entry.fileName;
    entry.offset = offset;
    entry.size = static_cast<std::uint32_t>(header.fileSize);
    const std::optional<std::string> target =
        formats::ExtractionTarget(state.targetDir, storedPath, header, state.flatExtract);
    if (!target) {
        entry.status = EntryStatus::Refused;
        state.report->EntryEnds(entry);
        CountSkipped(state, header);
        return EntryOutcome::Done;
    }

    if (state.testMode) {
        entry.status = EntryStatus::Tested;
        state.report->EntryBegins(entry);
        TakeEntryComment(state, header);
        const codec::DecodeResult result = Decode(state, header, source, nullptr);
        if (state.userAbort) return EntryOutcome::Aborted;
        entry.status = CheckResult(state, header, result, EntryStatus::Tested);
        state.report->EntryEnds(entry);
        return EntryOutcome::Done;
    }

    if (!state.flatExtract) MakeDirs(state.targetDir, storedPath);
    entry.target = *target;
    entry.status = EntryStatus::Extracted;
    state.report->EntryBegins(entry);
    const bool replaces = TargetExists(*target);
    if (state.askOverwrite && replaces) {
        switch (state.report->AskOverwrite(entry)) {
            case OverwriteAnswer::Abort: state.userAbort = true; return EntryOutcome::Aborted;
            case OverwriteAnswer::Skip:
                entry.status = EntryStatus::NotOverwritten;
                state.report->EntryEnds(entry);
                CountSkipped(state, header);
                return EntryOutcome::Done;
            case OverwriteAnswer::Overwrite: break;
        }
    }
    CreateTemporaryFor(state.io, *target);

    TakeEntryComment(state, header);
    FileSink sink(state.io.workFile, replaces);
    const codec::DecodeResult result = Decode(state, header, source, &sink);
    if (state.userAbort) {
        DiscardOutput(state.io);
        return EntryOutcome::Aborted;
    }
    entry.status = CheckResult(state, header, result, EntryStatus::Extracted);
    FinishOutput(state.io, *target, header, !FailedCheck(entry.status), replaces);
    state.report->EntryEnds(entry);
    return EntryOutcome::Done;
}

Outcome Extract(EngineState& state) {
    const OperationKind kind = state.testMode      ? OperationKind::Test
                               : state.flatExtract ? OperationKind::Extract
                                                   : OperationKind::ExtractWithPaths;
    if (!StartOperation(state, kind)) return Outcome::Stopped;
    RequireTargetDirectory(state);

    dos::File& archive = state.io.archiveFile;
    common::CheckIO(archive.Seek(state.archiveStart));
    formats::ArchiveHeaderBytes headerBytes{};
    if (common::ReadBlock(archive, headerBytes.data(), formats::kArchiveHeaderSize) !=
        formats::kArchiveHeaderSize) {
        ReportDamage(state);
        CloseRun(state);
        return Outcome::Stopped;
    }
    const formats::ArchiveHeader archiveHeader = formats::ReadArchiveHeader(headerBytes);
    if (archiveHeader.commentLength != 0) {
        const std::string comment = ReadArchiveBytes(archive, archiveHeader.commentLength);
        if (!comment.empty()) state.report->Comment(comment, false);
    }

    for (const std::string& record : state.workList) {
        const std::uint32_t offset = formats::ParseOffsetRecord(record).value_or(0);
        const std::optional<formats::EntryHeader> header = ReadHeaderAt(archive, offset);
        std::string storedPath;
        if (header) storedPath = ReadArchiveBytes(archive, header->pathLength);
        if (!header || storedPath.size() != header->pathLength) {
            ReportDamage(state);
            CloseRun(state);
            return Outcome::Stopped;
        }
        if (header->skipped()) continue;
        ArchiveEntrySource source(archive);
        if (UnpackEntry(state, *header, storedPath, offset, source) == EntryOutcome::Aborted) {
            return Outcome::Abandoned;
        }
    }
    state.report->Ended();
    CloseRun(state);
    return Outcome::Done;
}

}  // namespace engine
