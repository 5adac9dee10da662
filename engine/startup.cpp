#include "engine/startup.h"

#include <cstdio>

#include "common/common.h"
#include "engine/operations.h"
#include "engine/request.h"
#include "engine/screen.h"
#include "formats/archive_format.h"
#include "formats/request_file.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"

namespace engine {
namespace {

constexpr std::size_t kArgumentLimit = 79;
constexpr std::uint8_t kArchiveFindAttr = 0x20;

bool ValidInvocation() {
    return dos::ParamCount() == 4 && dos::ParamStr(4) == formats::kInvocationToken;
}

EngineArguments ArgumentsOfProcess() {
    return {dos::ParamStr(1).substr(0, kArgumentLimit), dos::ParamStr(2).substr(0, kArgumentLimit),
            dos::ParamStr(3).substr(0, kArgumentLimit)};
}

void KeepArguments(const EngineArguments& arguments, EngineState& state) {
    state.startDir = arguments.startDir;
    state.workDir = arguments.workDir;
    state.programDir = arguments.programDir;
    state.requestPath = state.workDir + std::string(formats::kRequestFileName);
    state.tempArchivePath = state.workDir + std::string(formats::kTempArchiveName);
    state.deleteListPath = state.workDir + std::string(formats::kDeleteListName);
}

bool ArchiveFileExists(const std::string& path) {
    dos::SearchRec found;
    return dos::FindFirst(path, kArchiveFindAttr, found) == dos::errNone &&
           (found.attr & dos::faDirectory) == 0;
}

// Opens the archive, or creates it empty when it is not there; an existing file too short to
// be an archive is a fatal end.
void OpenArchive(EngineState& state, bool readOnly) {
    common::IoState& io = state.io;
    io.archivePath = state.archivePath;
    io.archiveDrive = state.archiveDrive;
    io.workDir = state.workDir;
    if (!ArchiveFileExists(state.archivePath)) {
        state.archiveExisted = false;
        common::CheckIO(dos::Create(state.archivePath, io.archiveFile));
        return;
    }
    const dos::Access access = readOnly ? dos::Access::Read : dos::Access::ReadWrite;
    common::CheckIO(dos::Open(state.archivePath, access, io.archiveFile));
    std::uint32_t size = 0;
    common::CheckIO(io.archiveFile.Size(size));
    if (size < formats::kArchiveHeaderSize) {
        throw common::FatalError{common::FatalError::Kind::NotAnArchive, 0, state.archiveTitle};
    }
    state.archiveExisted = true;
}

// The request read, the archive opened, the operation carried out.
Outcome Run(const EngineArguments& arguments, EngineState& state) {
    KeepArguments(arguments, state);
    ReadRequest(state);

    const Operation* operation = FindOperation(state.operation);
    // With no archive named there is nothing to open; only a request without an operation
    // can come so, and it touches nothing.
    if (state.archivePath.empty()) {
        if (operation == nullptr) return Outcome::Done;
        common::FailIO(dos::errPathNotFound);
    }
    OpenArchive(state, operation != nullptr && (operation->flags & kReadsArchiveOnly));
    if (operation == nullptr) return Outcome::Done;
    state.flatExtract = (operation->flags & kFlatExtract) != 0;
    state.testMode = (operation->flags & kTestMode) != 0;
    ScreenReport screen(operation->kind);
    const ReportTo reportTo(state, screen);
    return operation->run(state);
}

}  // namespace

RunResult RunRequest(const EngineArguments& arguments, EngineState& state) {
    RunResult result;
    result.fatal = common::CatchFatal(state.io, [&] { result.outcome = Run(arguments, state); });
    return result;
}

int RunEngine() {
    if (!ValidInvocation()) {
        std::fputs("\nUngültiger Aufruf des Programms!\n", stdout);
        return 1;
    }
    // Ctrl-F4 puts the next disk into the removable drive, wherever the engine waits for a key.
    console::SetDiskChangeHook([] { dos::ChangeDisk(); });
    EngineState state;
    const common::CriticalPrompt prompt(state.io);
    const RunResult result = RunRequest(ArgumentsOfProcess(), state);
    return result.fatal ? common::FatalEnd(state.io, *result.fatal) : 0;
}

}  // namespace engine
