#include "engine/extract.h"

#include <cctype>
#include <memory>
#include <optional>
#include <vector>

#include "common/common.h"
#include "engine/entry_io.h"
#include "engine/operation_start.h"
#include "engine/replacement_batch.h"
#include "engine/request.h"
#include "engine/target_directory.h"
#include "formats/request_file.h"

namespace engine {
namespace {

constexpr int kTemporaryNames = 100;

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

// `count` bytes from the reader's place; fewer when the archive ends first.
std::uint32_t ReadFrom(ArchiveReader& archive, void* into, std::uint32_t count) {
    std::uint32_t done = 0;
    common::CheckIO(archive.Read(into, count, done));
    return done;
}

std::optional<formats::EntryHeader> ReadHeaderAt(ArchiveReader& archive, std::uint32_t offset) {
    archive.Seek(offset);
    formats::EntryHeaderBytes bytes{};
    const std::uint32_t read = ReadFrom(archive, bytes.data(), formats::kEntryHeaderSize);
    return formats::ReadEntryHeader(std::span(bytes).first(read));
}

// Counts an entry that is passed over as done, so the bar still reaches its end.
void CountSkipped(EngineState& state, const formats::EntryHeader& header) {
    ++state.processedCount;
    state.processedBytes += static_cast<std::uint32_t>(header.fileSize);
    ReportProgress(state, Moved::Bytes);
}

EntryOutcome Refuse(EngineState& state, EntryReport& entry, const formats::EntryHeader& header) {
    entry.status = EntryStatus::Refused;
    state.report->EntryEnds(entry);
    CountSkipped(state, header);
    return EntryOutcome::Done;
}

std::string TemporaryName(int n) {
    return "HBXTMP" + std::string{char('0' + n / 10), char('0' + n % 10)} +
           std::string(formats::kWorkFileExtension);
}

// A new file for the decoded entry, created exclusively in the target's own directory, so that
// the rename into place stays in that directory, and locked while this run has it open. A name
// that a killed run left is taken over (common/work_files.h), and the other leftovers of
// that run behind it go too. Its DOS path, which a fatal end removes, may pass the DOS limit
// beside a target in a directory deeper than DOS makes: only the host has made those, and the
// directory handle reaches the name all the same.
void CreateTemporaryIn(common::IoState& io, const dos::Directory& directory, std::string& name) {
    for (int n = 0; n < kTemporaryNames; ++n) {
        name = TemporaryName(n);
        dos::Error error = dos::CreateNewIn(directory, name, io.workFile);
        if (error == dos::errFileExists &&
            common::RemoveLeftOverIn(directory, name) == dos::errNone) {
            for (int later = n + 1; later < kTemporaryNames; ++later) {
                common::RemoveLeftOverIn(directory, TemporaryName(later));
            }
            error = dos::CreateNewIn(directory, name, io.workFile);
        }
        if (error == dos::errNone) {
            io.workFile.TryLock();
            io.workFilePath = directory.path() + name;
            io.workFileIsScratch = true;
            return;
        }
        if (error != dos::errFileExists) common::FailIO(error);
    }
    common::FailIO(dos::errFileExists);
}

// Closes the decoded file and renames it over the target, or removes it when its check failed.
// A file that replaces one goes to stable storage first, so that the old file is only ever
// replaced by the whole new one: at once, or with the others of `replacements` where the run
// has a batch. A new file has nothing to protect. The new file takes the old one's mode and
// owner, and its date and attributes, before the rename.
void FinishOutput(common::IoState& io, std::shared_ptr<const dos::Directory> shared,
                  const std::string& temporary, const std::string& name,
                  const formats::EntryHeader& header, bool good, bool replaces,
                  ReplacementBatch* replacements) {
    const dos::Directory& directory = *shared;
    common::CheckIO(io.workFile.SetTime(static_cast<std::uint32_t>(header.dateTime)));
    if (good) {
        common::CheckIO(io.workFile.TakeModeOf(directory, name));
        io.workFile.SetAttributes(header.attributes);
    }
    if (good && replaces && replacements) {
        io.workFilePath.clear();
        io.workFileIsScratch = false;
        replacements->Add(std::move(io.workFile), std::move(shared), temporary, name,
                          static_cast<std::uint32_t>(header.fileSize));
        return;
    }
    if (good && replaces) common::CheckIO(io.workFile.Commit());
    common::CheckIO(io.workFile.Close());
    if (good) {
        common::CheckIO(dos::RenameIn(directory, temporary, name));
    } else {
        common::CheckIO(dos::EraseIn(directory, temporary));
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

dos::Error MakeDirs(const dos::Directory& target, std::string_view storedPath,
                    dos::Directory& deepest) {
    std::size_t start = 0;
    while (start < storedPath.size()) {
        std::size_t end = storedPath.find('\\', start);
        if (end == std::string_view::npos) end = storedPath.size();
        const std::string_view part = storedPath.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        dos::Directory below;
        if (const dos::Error error =
                dos::EnterDirectory(deepest.IsOpen() ? deepest : target, part, true, below))
            return error;
        deepest = std::move(below);
    }
    return dos::errNone;
}

EntryOutcome UnpackEntry(EngineState& state, const formats::EntryHeader& header,
                         const std::string& storedPath, std::uint32_t offset,
                         codec::EntrySource& source, ReplacementBatch* replacements,
                         TargetDirectories* directories) {
    EntryReport entry;
    entry.fileName = formats::EntryFileName(header);
    entry.name = storedPath + entry.fileName;
    entry.offset = offset;
    entry.size = static_cast<std::uint32_t>(header.fileSize);
    const std::optional<std::string> target =
        formats::ExtractionTarget(state.targetDir, storedPath, header, state.flatExtract);
    if (!target) return Refuse(state, entry, header);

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

    // Below the target nothing is reached through a link: an entry whose path runs through
    // one is refused as a name that could write outside. Any other failure on the way shows
    // once the entry's line is there, as the file's creation would.
    TargetDirectories ownDirectories;
    std::shared_ptr<const dos::Directory> opened;
    const dos::Error walked =
        (directories ? *directories : ownDirectories)
            .Open(state.targetDir, state.flatExtract ? "" : storedPath, opened);
    if (walked == dos::errThroughLink) return Refuse(state, entry, header);
    const std::string name = target->substr(target->rfind('\\') + 1);
    entry.target = *target;
    entry.status = EntryStatus::Extracted;
    state.report->EntryBegins(entry);
    common::CheckIO(walked);
    const dos::Directory& directory = *opened;
    const bool replaces = dos::FileExistsIn(directory, name);
    if (state.askOverwrite && replaces) {
        // Nothing waits uncommitted while the user thinks.
        if (replacements) replacements->Commit();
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
    std::string temporary;
    CreateTemporaryIn(state.io, directory, temporary);

    TakeEntryComment(state, header);
    FileSink sink(state.io.workFile, static_cast<std::uint32_t>(header.fileSize), replaces);
    const codec::DecodeResult result = Decode(state, header, source, &sink);
    if (state.userAbort) {
        DiscardOutput(state.io);
        return EntryOutcome::Aborted;
    }
    entry.status = CheckResult(state, header, result, EntryStatus::Extracted);
    const bool good = !FailedCheck(entry.status);
    if (good) sink.Finish();
    FinishOutput(state.io, std::move(opened), temporary, name, header, good, replaces,
                 replacements);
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
    if (!CommentEndsSoundly(archive, state.archiveStart, archiveHeader)) {
        ReportDamage(state);
        CloseRun(state);
        return Outcome::Stopped;
    }
    if (archiveHeader.commentLength != 0) {
        const std::string comment = ReadArchiveAt(
            archive, state.archiveStart + formats::kArchiveHeaderSize, archiveHeader.commentLength);
        if (!comment.empty()) state.report->Comment(comment, false);
    }

    ReplacementBatch replacements;
    TargetDirectories directories;
    ArchiveReader reader(archive);
    for (const std::string& record : state.workList) {
        const std::uint32_t offset = formats::ParseOffsetRecord(record).value_or(0);
        const std::optional<formats::EntryHeader> header = ReadHeaderAt(reader, offset);
        std::string storedPath;
        if (header) {
            storedPath.resize(header->pathLength);
            storedPath.resize(ReadFrom(reader, storedPath.data(), header->pathLength));
        }
        if (!header || storedPath.size() != header->pathLength) {
            replacements.Commit();
            ReportDamage(state);
            CloseRun(state);
            return Outcome::Stopped;
        }
        if (header->skipped()) continue;
        // The entry comment is read from the file itself.
        if (header->commentLength != 0) common::CheckIO(reader.Follow());
        ArchiveEntrySource source(reader);
        if (UnpackEntry(state, *header, storedPath, offset, source, &replacements, &directories) ==
            EntryOutcome::Aborted) {
            replacements.Commit();
            return Outcome::Abandoned;
        }
    }
    replacements.Commit();
    state.report->Ended();
    CloseRun(state);
    return Outcome::Done;
}

}  // namespace engine
