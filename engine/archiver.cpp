#include "engine/archiver.h"

#include <algorithm>
#include <limits>
#include <new>
#include <utility>

#include "common/common.h"
#include "engine/directory.h"
#include "engine/edits.h"
#include "engine/engine_state.h"
#include "engine/extract.h"
#include "engine/operation_start.h"
#include "engine/pack.h"
#include "engine/request.h"
#include "engine/self_extracting.h"
#include "engine/volume_operations.h"
#include "engine/volumes.h"
#include "formats/request_file.h"

namespace engine {
namespace {

constexpr int kTemporaryNames = 100;
constexpr std::uint8_t kFindAnyFile = 0x27;
constexpr std::uint8_t kFindDirectory = 0x10;

// Passes every report on to the caller's and keeps what the Result hands back.
class Recorder : public Report {
public:
    explicit Recorder(Report& next) : next_(next) {}

    void Started(const OperationStart& start) override { next_.Started(start); }
    void EntryBegins(const EntryReport& entry) override { next_.EntryBegins(entry); }
    void EntryEnds(const EntryReport& entry) override {
        entries.push_back(entry);
        next_.EntryEnds(entry);
    }
    void Comment(std::string_view bytes, bool ofEntry) override { next_.Comment(bytes, ofEntry); }
    void Progress(const Counters& counters, Moved moved) override {
        next_.Progress(counters, moved);
    }
    void Notice(const Message& message) override {
        notices.push_back(message);
        next_.Notice(message);
    }
    void Status(const Message& message) override { next_.Status(message); }
    OverwriteAnswer AskOverwrite(const EntryReport& entry) override {
        return next_.AskOverwrite(entry);
    }
    DiskAnswer AskForDisk(const DiskRequest& request,
                          const std::function<DiskCheck()>& accept) override {
        return next_.AskForDisk(request, accept);
    }
    bool CancelRequested() override { return next_.CancelRequested(); }
    void Ended() override { next_.Ended(); }

    std::vector<EntryReport> entries;
    std::vector<Message> notices;

private:
    Report& next_;
};

// One call of the library: a state of its own that reports through a Recorder, with no
// request file and no work directory.
class LibraryRun {
public:
    explicit LibraryRun(const RunOptions& options)
        : recorder_(options.report != nullptr ? *options.report : EngineState::SilentReport()) {
        state_.report = &recorder_;
        state_.cancel = options.cancel;
    }

    // Runs `body` on the state. Whatever it leaves unfinished is removed: the temporary
    // archive of a rebuild, a new archive written in place, the files of a fatal end.
    template <typename Body>
    Result Run(Body&& body) {
        Result result;
        common::IoState& io = state_.io;
        try {
            result.fatal = common::CatchFatal(io, [&] { result.outcome = body(state_); });
        } catch (const std::bad_alloc&) {
            // Memory the host cannot give ends the call as DOS's "not enough memory" would.
            result.fatal =
                common::FatalError{common::FatalError::Kind::IoError, dos::errNotEnoughMemory, {}};
        }
        if (result.fatal) {
            common::DiscardAfter(io, *result.fatal);
        } else if (result.outcome != Outcome::Done && io.workFileIsScratch) {
            io.workFile.Close();
            dos::Erase(io.workFilePath);
        }
        io.workFile.Close();
        io.archiveFile.Close();
        if (!state_.tempArchivePath.empty()) dos::Erase(state_.tempArchivePath);
        ForgetPassword(state_);
        result.entries = std::move(recorder_.entries);
        result.notices = std::move(recorder_.notices);
        return result;
    }

private:
    Recorder recorder_;
    EngineState state_;
};

// A name beside the archive for its rebuild, created exclusively, so that the finished one is
// renamed over the archive on one file system. One that a killed run left is taken again. It
// stays private while it is written and gets the archive's mode before the rename
// (PutNewArchiveInPlace).
void ReserveTemporaryName(EngineState& state) {
    for (int n = 0; n < kTemporaryNames; ++n) {
        const std::string path = state.archiveDir + "HBXNEW" + char('0' + n / 10) +
                                 char('0' + n % 10) + std::string(formats::kWorkFileExtension);
        dos::File file;
        common::RemoveLeftOver(path);
        const dos::Error error = dos::CreateNew(path, file);
        if (error == dos::errNone) {
            state.tempArchivePath = path;  // from here the run's end removes it
            file.StayPrivate();
            common::CheckIO(file.Close());
            return;
        }
        if (error != dos::errFileExists) common::FailIO(error);
    }
    common::FailIO(dos::errFileExists);
}

// The archive made a full path (the engine's paths carry their drive) with its name parts, for
// the operation of request word `word`. The work directory, which only the copy-back's message
// names, is the archive's own.
void NameArchive(EngineState& state, std::string_view archive, std::string_view word) {
    state.operation = word;
    common::CheckIO(dos::ExpandPath(archive, state.archivePath));
    SetArchiveNames(state);
    state.workDir = state.archiveDir;
}

// The rebuild goes beside the archive and is renamed over it.
void RebuildBeside(EngineState& state) {
    ReserveTemporaryName(state);
    state.renameTempIntoPlace = true;
}

bool ArchiveExists(const EngineState& state) {
    dos::SearchRec found;
    return dos::FindFirst(state.archivePath, kFindAnyFile, found) == dos::errNone &&
           (found.attr & dos::faDirectory) == 0;
}

void RequireArchive(const EngineState& state) {
    if (!ArchiveExists(state)) common::FailIO(dos::errFileNotFound);
}

// The target directory with its missing parents (the full path "C:\\A\\B"). The caller
// named it, so the links on the way to it are followed.
void MakeTargetDir(const std::string& targetDir) {
    std::string work = targetDir.substr(0, 2);
    std::size_t start = 3;
    while (start < targetDir.size()) {
        std::size_t end = targetDir.find('\\', start);
        if (end == std::string::npos) end = targetDir.size();
        work += "\\" + targetDir.substr(start, end - start);
        dos::SearchRec found;
        if (dos::FindFirst(work + "\\.", kFindDirectory, found) != dos::errNone) {
            dos::MakeDirectory(work);
        }
        start = end + 1;
    }
}

void TakePassword(EngineState& state, std::string_view password) {
    state.password = std::string(password.substr(0, formats::kPasswordLimit));
    if (!state.password.empty()) state.passwordKey = codec::foldPassword(state.password);
}

// The request's fields, and the counts of its files as the shell would have counted them.
void TakePackRequest(EngineState& state, const PackRequest& request) {
    state.workList = request.files;
    state.method = static_cast<std::uint8_t>(request.method);
    state.deleteAfter = request.deleteAfter;
    TakePassword(state, request.password);
    state.commentFile = request.commentFile;
    state.searchAttr = request.includeHidden ? kHiddenSearchAttr : kNormalSearchAttr;
    state.volumeSize = request.volumeSize;
    std::uint64_t bytes = 0;
    for (const std::string& name : request.files) {
        dos::SearchRec found;
        if (dos::FindFirst(name, kFindAnyFile, found) == dos::errNone) bytes += found.size;
    }
    state.selectedCount = static_cast<std::uint16_t>(
        std::min<std::size_t>(request.files.size(), std::numeric_limits<std::uint16_t>::max()));
    state.selectedBytes = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(bytes, std::numeric_limits<std::int32_t>::max()));
}

Result Pack(const PackRequest& request, const RunOptions& options, std::string_view word,
            OperationFunction operation) {
    return LibraryRun(options).Run([&](EngineState& state) {
        NameArchive(state, request.archive, word);
        TakePackRequest(state, request);
        RebuildBeside(state);
        OpenArchive(state, false, true);
        return operation(state);
    });
}

// Whether the archive's first volume goes on in others: then it is read by the volume walk.
bool GoesOnInVolumes(const Listing& listing, bool continues) {
    return continues || std::any_of(listing.entries.begin(), listing.entries.end(),
                                    [](const ListedEntry& entry) {
                                        return entry.header.hasFlag(formats::efContinues);
                                    });
}

Result Unpack(const UnpackRequest& request, const RunOptions& options, bool test) {
    return LibraryRun(options).Run([&](EngineState& state) {
        NameArchive(state, request.archive,
                    test                ? "test"
                    : request.withPaths ? "extractpath"
                                        : "extract");
        RequireArchive(state);
        common::CheckIO(
            dos::ExpandPath(request.targetDir.empty() ? "." : request.targetDir, state.targetDir));
        if (!test) MakeTargetDir(state.targetDir);
        state.testMode = test;
        state.flatExtract = !test && !request.withPaths;
        state.askOverwrite = request.askOverwrite;
        TakePassword(state, request.password);
        OpenArchive(state, true);

        std::uint32_t size = 0;
        common::CheckIO(state.io.archiveFile.Size(size));
        state.archiveStart = FindArchiveStart(state.io.archiveFile, size).value_or(0);
        bool continues = false;
        const Listing listing = ReadDirectory(state.io.archiveFile, size, state.archiveTitle,
                                              continues, state.archiveStart);
        if (GoesOnInVolumes(listing, continues)) {
            state.selects = request.select;
            return ReadVolumes(state, test ? OperationKind::Test : OperationKind::ExtractVolumes);
        }
        for (const ListedEntry& entry : listing.entries) {
            if (entry.header.hasFlag(formats::efContinuation)) continue;
            if (request.select && !request.select(entry.header, entry.storedPath, entry.offset))
                continue;
            state.workList.push_back(formats::FormatOffsetRecord(entry.offset));
        }
        const Outcome outcome = Extract(state);
        // The entries behind the damage were found and unpacked; the damage is still told.
        if (outcome == Outcome::Done && listing.damageAt) {
            state.report->Notice({MessageKind::DamagedArchive, state.archiveTitle});
        }
        return outcome;
    });
}

}  // namespace

Result AddFiles(const PackRequest& request, const RunOptions& options) {
    return Pack(request, options, "add", Add);
}

Result UpdateFiles(const PackRequest& request, const RunOptions& options) {
    return Pack(request, options, "update", Update);
}

Result FreshenFiles(const PackRequest& request, const RunOptions& options) {
    return Pack(request, options, "freshen", Freshen);
}

Result MakeSelfExtracting(const PackRequest& request, const RunOptions& options) {
    return LibraryRun(options).Run([&](EngineState& state) {
        NameArchive(state, request.archive, "SEA");
        RequireArchive(state);
        TakePackRequest(state, request);
        OpenArchive(state, false);
        return CompleteSelfExtracting(state);
    });
}

Result MakeVolumes(const PackRequest& request, const RunOptions& options) {
    return LibraryRun(options).Run([&](EngineState& state) {
        NameArchive(state, request.archive, "MVA");
        TakePackRequest(state, request);
        OpenArchive(state, false, true);
        if (state.archiveExisted) common::FailIO(dos::errFileExists);
        return CreateVolumes(state);
    });
}

Result ExtractEntries(const UnpackRequest& request, const RunOptions& options) {
    return Unpack(request, options, false);
}

Result TestEntries(const UnpackRequest& request, const RunOptions& options) {
    return Unpack(request, options, true);
}

Result DeleteEntries(std::string_view archive, const EntrySelector& select,
                     const RunOptions& options) {
    return LibraryRun(options).Run([&](EngineState& state) {
        NameArchive(state, archive, "delete");
        RequireArchive(state);
        RebuildBeside(state);
        OpenArchive(state, true);
        return RebuildWithout(state, select);
    });
}

Result SetComment(std::string_view archive, std::string_view comment,
                  std::optional<std::uint32_t> entryOffset, const RunOptions& options) {
    return LibraryRun(options).Run([&](EngineState& state) {
        NameArchive(state, archive, "comment");
        RequireArchive(state);
        RebuildBeside(state);
        OpenArchive(state, true);
        return RebuildWithComment(state, comment, entryOffset);
    });
}

Listing ListArchive(std::string_view archive) {
    EngineState state;
    Listing listing;
    const std::optional<common::FatalError> fatal = common::CatchFatal(state.io, [&] {
        NameArchive(state, archive, "list");
        RequireArchive(state);
        OpenArchive(state, true);
        std::uint32_t size = 0;
        common::CheckIO(state.io.archiveFile.Size(size));
        bool continues = false;
        listing = ReadDirectory(state.io.archiveFile, size, state.archiveTitle, continues,
                                FindArchiveStart(state.io.archiveFile, size).value_or(0));
        if (continues) {
            listing.nextVolume =
                state.archiveDir + state.archiveName + NextVolumeExtension(state.archiveExt);
        }
    });
    listing.fatal = fatal;
    return listing;
}

}  // namespace engine
