// The engine's state for one run: the arguments, the request records 0 to 7, the archive's
// name parts, the counters of the progress display, the run's files (the I/O state), and
// where its reports go.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "codec/codec.h"
#include "common/io_errors.h"
#include "engine/archiver.h"
#include "platform/dos/dos.h"

namespace engine {

inline constexpr std::uint8_t kNormalSearchAttr = 0x21;  // read-only + archive
inline constexpr std::uint8_t kHiddenSearchAttr = 0x27;  // also hidden and system

struct EngineState {
    std::string startDir;    // argument 1, kept
    std::string workDir;     // argument 2, ends in "\"
    std::string programDir;  // argument 3, kept

    std::string operation;    // record 0: the request word
    std::string archivePath;  // record 1
    std::string targetDir;    // record 2
    std::uint16_t selectedCount = 0;
    std::uint32_t selectedBytes = 0;
    std::uint16_t fileTypeFlags = 0;
    std::uint8_t searchAttr = kNormalSearchAttr;
    std::uint8_t method = 3;  // CompressionMethod, Normal by default
    bool deleteAfter = false;
    bool askOverwrite = true;
    std::string password;            // at most 12 characters
    codec::PasswordKey passwordKey;  // folded from the password (codec::foldPassword)
    std::string commentFile;

    std::string archiveDir;         // with its trailing "\"
    std::string archiveName;        // at most 8 characters
    std::string archiveExt;         // with its dot, at most 4
    std::uint8_t archiveDrive = 0;  // 1 = A:, 2 = B:, ...
    std::string archiveTitle;       // NAME.EXT, at most 12, no trailing "."
    bool archiveExisted = false;

    bool flatExtract = false;
    bool testMode = false;
    bool multiVolume = false;
    std::uint16_t processedCount = 0;
    std::uint32_t processedBytes = 0;
    std::uint16_t volumeNumber = 0;
    bool userAbort = false;

    std::string requestPath;      // workDir + "rqstfHBX.&&&"
    std::string tempArchivePath;  // workDir + "tmpaHBX.&&&"
    std::string deleteListPath;   // workDir + "delfHBX.&&&"; empty: the list is kept in memory
    // The temporary archive lies beside the archive (a run without a work directory): the
    // finished one is renamed over the archive in place of the copy.
    bool renameTempIntoPlace = false;
    // MVA: the bytes each volume may take; 0: the free space of the disk it is written on.
    std::uint32_t volumeSize = 0;
    // The entries an unpacking walk over volumes takes; none: every entry.
    EntrySelector selects;
    // Where the archive begins in its file: 0, or behind the stub of a self-extracting program.
    std::uint32_t archiveStart = 0;
    dos::File requestFile;  // open for the whole run of a request
    // Records 8 on: names of files to pack, or entry offsets right-aligned in 9 characters.
    std::vector<std::string> workList;
    codec::CodecBuffers codecBuffers;  // obtained by the operation's codec set-up
    // The archive (archiveFile) and the file being written (workFile), which a fatal end
    // leaves here for the caller's end (common::FatalEnd).
    common::IoState io;

    Report* report = &SilentReport();           // hears of the work: the screen, or a caller's
    const std::atomic<bool>* cancel = nullptr;  // set from outside: stop as after Esc

    // The report that tells nothing: a state's own until a caller names another.
    static Report& SilentReport() {
        static Report silent;
        return silent;
    }
};

// The state's reports go to `report` while this lives (also when a fatal end leaves early).
class ReportTo {
public:
    ReportTo(EngineState& state, Report& report) : state_(state), before_(state.report) {
        state.report = &report;
    }
    ~ReportTo() { state_.report = before_; }
    ReportTo(const ReportTo&) = delete;
    ReportTo& operator=(const ReportTo&) = delete;

private:
    EngineState& state_;
    Report* before_;
};

// Whether the work is to stop where Esc is polled: the cancel flag, or the report's own poll
// (Esc on the screen). Each call polls once, as EscPressed takes a waiting key.
inline bool CancelRequested(const EngineState& state) {
    return (state.cancel != nullptr && state.cancel->load()) || state.report->CancelRequested();
}

// The counters of the progress display.
inline Counters CountersOf(const EngineState& state) {
    return {state.selectedCount, state.selectedBytes, state.processedCount, state.processedBytes};
}

// The report of `moved` with the state's counters.
inline void ReportProgress(const EngineState& state, Moved moved) {
    state.report->Progress(CountersOf(state), moved);
}

}  // namespace engine
