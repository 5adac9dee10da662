// The module's file state, the fatal ends of the programs, the copies that rebuilding an
// archive needs, and the engine's critical-error handler.
//
// Each program owns its IoState (the engine's is part of its EngineState) and hands it to the
// functions that act on it.
//
// Callers test every file operation: a DOS error goes to FailIO (through CheckIO), a block write
// that wrote less than asked to DiskFull. Both throw their FatalError (fatal_error.h), which the
// library's entry point catches (CatchFatal) and hands back; the program then shows the box
// and ends with exit code 1 (FatalEnd).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/fatal_error.h"
#include "platform/dos/dos.h"

namespace common {

struct IoState {
    dos::File archiveFile;    // the archive being read or rebuilt, opened by the caller
    std::string archivePath;  // its DOS path: CopyTempToArchive puts the new archive there
    dos::File workFile;       // the file being written: deleted after a full disk
    std::string workFilePath;
    // The work file is a scratch copy that no fatal end may leave behind (it is deleted after
    // an I/O error too): the copy of CopyTempToArchive, an extraction's temporary file.
    bool workFileIsScratch = false;
    // The empty file a new archive, written under another name, is renamed over once complete:
    // it goes with a scratch work file.
    std::string newArchivePath;
    // CopyTempToArchive's message when the copy does not fit: the archive's drive (1 = A:,
    // 2 = B:, 3 = C:, ...) and the work directory (ends in "\").
    std::uint8_t archiveDrive = 0;
    std::string workDir;
    bool criticalAbort = false;  // set by CriticalErrorHandler on "A"; never cleared
};

// The German text of an I/O result (with its leading blank); empty for an unknown code.
std::string IOErrorText(std::uint8_t code);

// The fatal ends: an I/O error with the low byte of `error`, and "Diskette voll".
[[noreturn]] void FailIO(dos::Error error);
inline void CheckIO(dos::Error error) {
    if (error != dos::errNone) FailIO(error);
}
[[noreturn]] void DiskFull();

// Runs `body`; returns the FatalError a fatal end inside it threw, nothing when it ran to its
// end. An I/O error after "A" at the critical-error prompt comes back as CriticalAbort.
template <typename Body>
std::optional<FatalError> CatchFatal(const IoState& io, Body&& body) {
    try {
        std::forward<Body>(body)();
    } catch (FatalError& error) {
        if (error.kind == FatalError::Kind::IoError && io.criticalAbort) {
            error.kind = FatalError::Kind::CriticalAbort;
        }
        return std::move(error);
    }
    return std::nullopt;
}

// What a fatal end leaves to remove: the work file after a full disk, a scratch work file
// after any other end. For callers that report the error without FatalEnd.
void DiscardAfter(IoState& io, const FatalError& error);
// A program's end after `error`, as its user sees it: the box of FatalErrorText (none after
// CriticalAbort), the files of DiscardAfter removed (before the box, or after it is answered
// for a full disk), then the cursor on, light grey on black, the whole screen cleared.
// Returns the exit code, 1.
int FatalEnd(IoState& io, const FatalError& error);

// Reads up to `count` bytes (an error is fatal); returns the bytes read, 0 at the end.
std::uint32_t ReadBlock(dos::File& file, void* buffer, std::uint32_t count);
// Writes `count` bytes; an error is fatal, a short write is DiskFull.
void WriteBlock(dos::File& file, const void* buffer, std::uint32_t count);

// Copies the entry of `length` bytes at `start` in io.archiveFile to the end of io.workFile.
// Returns false when the archive ended before the entry did (a truncated archive): what was
// there is copied, and the caller reports the archive as damaged.
bool CopyEntryBlock(IoState& io, std::uint32_t start, std::uint32_t length);

// Puts the finished temporary archive (io.workFilePath, closed) in place of io.archivePath: the
// copy is written beside the archive under a new name, committed to disk and renamed over
// the archive, so that the old archive stays whole until the new one is. Refuses when the
// archive's drive has no more free bytes than the copy needs; then the temporary archive
// stays for the user. A fatal end on the way removes the copy and the temporary archive.
// io.archiveFile is closed either way. `opened` is called once the temporary archive is open,
// before the free space is looked at (where the status box of the copy appears). Returns whether
// the new archive is in place (callers delete packed sources only then).
bool CopyTempBack(IoState& io, const std::function<void()>& opened);
// CopyTempBack with its boxes: the status box "Kopiere auf temporäres Laufwerk", and the error
// box "Nicht genügend Speicher zum kopieren von ..." when the copy does not fit.
bool CopyTempToArchive(IoState& io);

// The prompt text of a DOS critical-error code.
std::string CriticalErrorText(std::uint8_t code);
// Asks "(W)iederholen oder (A)brechen" on the status line; "A" sets io.criticalAbort.
dos::CriticalAction CriticalErrorHandler(IoState& io, const dos::CriticalError& error);

// CriticalErrorHandler for `io`, installed as the critical-error handler for the life of this
// object; the handler before comes back after.
class CriticalPrompt {
public:
    explicit CriticalPrompt(IoState& io);
    ~CriticalPrompt();
    CriticalPrompt(const CriticalPrompt&) = delete;
    CriticalPrompt& operator=(const CriticalPrompt&) = delete;

private:
    dos::CriticalHandler previous_;
};

}  // namespace common
