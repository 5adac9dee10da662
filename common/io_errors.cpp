#include "common/io_errors.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "common/screen.h"
#include "common/work_files.h"
#include "formats/archive_format.h"
#include "formats/request_file.h"
#include "platform/console/console.h"

namespace common {
namespace {

constexpr std::uint32_t kCopyBufferSize = 32768;
constexpr unsigned kPromptHz = 400, kPromptMs = 100;
constexpr std::size_t kPromptWidth = 78, kStatusClearWidth = 64;
constexpr std::uint8_t kPromptColor = 140;  // light red blinking on black
constexpr int kLogRows = 22;                // a row below this is in the log window

struct CodeText {
    std::uint8_t code;
    const char* text;
};

constexpr CodeText kIoErrorTexts[] = {
    {2, " Datei nicht gefunden"},
    {3, " Pfad nicht gefunden"},
    {4, " Zuviele Dateien"},
    {5, " Zugriff verweigert"},
    {6, " Ungültige Bearbeitung"},
    {7, " Speicherblock zerstört"},
    {8, " Ungenügend Speicher"},
    {9, " Ungültige Speicherblockadresse"},
    {10, " Ungültige Umgebung"},
    {11, " Ungültiges Format"},
    {12, " Ungültiger Zugriffscode"},
    {13, " Ungültige Daten"},
    {15, " Ungültiges Laufwerk"},
    {18, " Keine weiteren Dateien"},
    {19, " Schreibversuch auf einer schreibgeschützten Disk"},
    {21, " Laufwerk nicht bereit"},
    {23, " Diskdatenfehler (CRC-Fehler)"},
    {25, " Diskseekfehler"},
    {26, " Unbekannter Diskettentyp"},
    {27, " Diskettensekor nicht gefunden"},
    {34, " Ungültiger Diskettenwechsel"},
    {80, " Datei existiert bereits"},
    {103, " Datei nicht geöffnet"},
    {154, " CRC-Fehler in Datei"},
};

constexpr CodeText kCriticalTexts[] = {
    {0, "Disk ist schreibgeschützt"},
    {1, "Unbekannte unit ID"},
    {2, "Laufwerk nicht bereit"},
    {3, "Unbekannter Befehl"},
    {4, "Diskdatenfehler (CRC-Fehler)"},
    {5, "Ungültige Strukturlänge"},
    {6, "Diskseekfehler"},
    {7, "Unbekannter Diskettentyp"},
    {8, "Diskettensektor nicht gefunden"},
    {9, "Kein Papier im Drucker"},
    {10, "Schreibfehler"},
    {11, "Lesefehler"},
    {12, "Unbekannter Fehler"},
    {15, "Ungültiger Diskwechsel"},
};

template <std::size_t N>
const char* Lookup(const CodeText (&table)[N], std::uint8_t code, const char* otherwise) {
    for (const CodeText& entry : table) {
        if (entry.code == code) return entry.text;
    }
    return otherwise;
}

// Closes and deletes the work file; its errors no longer matter on the way out.
void DiscardWorkFile(IoState& io) {
    if (io.workFile.IsOpen()) io.workFile.Close();
    if (!io.workFilePath.empty()) dos::Erase(io.workFilePath);
    if (!io.newArchivePath.empty()) dos::Erase(io.newArchivePath);
    io.workFilePath.clear();
    io.newArchivePath.clear();
    io.workFileIsScratch = false;
}

// The temporary archive of a copy-back, closed and deleted unless the copy got to its end:
// after a fatal end on the way the user has the old archive and the files, and nothing may be
// left behind.
class TemporaryArchive {
public:
    TemporaryArchive(dos::File& file, std::string path) : file_(file), path_(std::move(path)) {}
    ~TemporaryArchive() {
        if (path_.empty()) return;
        file_.Close();
        dos::Erase(path_);
    }
    TemporaryArchive(const TemporaryArchive&) = delete;
    TemporaryArchive& operator=(const TemporaryArchive&) = delete;

    // The copy is in place: the caller takes the path and removes the file with its own checks.
    std::string Release() { return std::exchange(path_, std::string()); }

private:
    dos::File& file_;
    std::string path_;
};

}  // namespace

std::string IOErrorText(std::uint8_t code) { return Cp437(Lookup(kIoErrorTexts, code, "")); }

std::string CriticalErrorText(std::uint8_t code) {
    return Cp437(Lookup(kCriticalTexts, code, "IO-Fehler: "));
}

void FailIO(dos::Error error) {
    throw FatalError{FatalError::Kind::IoError, static_cast<std::uint8_t>(error & 0xFF), {}};
}

void DiskFull() { throw FatalError{FatalError::Kind::DiskFull, 0, {}}; }

void DiscardAfter(IoState& io, const FatalError& error) {
    if (error.kind == FatalError::Kind::DiskFull || io.workFileIsScratch) DiscardWorkFile(io);
}

int FatalEnd(IoState& io, const FatalError& error) {
    // A full disk's work file goes once the box is answered, a scratch file before any box.
    if (error.kind != FatalError::Kind::DiskFull) DiscardAfter(io, error);
    if (error.kind != FatalError::Kind::CriticalAbort) MessageBoxWait(FatalErrorText(error));
    if (error.kind == FatalError::Kind::DiskFull) DiscardAfter(io, error);
    CursorOn();
    console::Window(1, 1, console::kColumns, console::kRows);
    console::TextBackground(console::Black);
    console::TextColor(console::LightGray);
    console::ClrScr();
    console::Flush();
    return 1;
}

std::uint32_t ReadBlock(dos::File& file, void* buffer, std::uint32_t count) {
    std::uint32_t done = 0;
    CheckIO(file.Read(buffer, count, done));
    return done;
}

void WriteBlock(dos::File& file, const void* buffer, std::uint32_t count) {
    std::uint32_t done = 0;
    CheckIO(file.Write(buffer, count, done));
    if (done != count) DiskFull();
}

bool CopyEntryBlock(IoState& io, std::uint32_t start, std::uint32_t length) {
    std::uint32_t position = 0;
    CheckIO(io.workFile.Seek(0, dos::SeekFrom::End, position));
    CheckIO(io.archiveFile.Seek(start));
    std::vector<std::uint8_t> buffer(kCopyBufferSize);
    std::uint32_t copied = 0;
    while (copied < length) {
        const std::uint32_t chunk = std::min(length - copied, kCopyBufferSize);
        const std::uint32_t read = ReadBlock(io.archiveFile, buffer.data(), chunk);
        if (read == 0) return false;
        WriteBlock(io.workFile, buffer.data(), read);
        copied += read;
    }
    return true;
}

bool CopyTempBack(IoState& io, const std::function<void()>& opened) {
    dos::File temporary;
    CheckIO(dos::Open(io.workFilePath, dos::Access::Read, temporary));
    opened();
    // The file system that holds the archive's directory, which on a fixed drive need not be
    // the one of the drive's current directory.
    const std::int32_t free = dos::DiskFreeAt(io.archivePath);
    std::uint32_t size = 0;
    CheckIO(temporary.Size(size));
    if (std::int64_t{size} >= free) {
        temporary.Close();
        if (io.archiveFile.IsOpen()) io.archiveFile.Close();
        return false;
    }
    if (io.archiveFile.IsOpen()) CheckIO(io.archiveFile.Close());

    // From here the file being written is the copy: a fatal end removes it and the temporary
    // archive, and the old archive stays until the rename.
    TemporaryArchive temporaryArchive(temporary, std::exchange(io.workFilePath, std::string()));
    io.workFile = CreateBeside(io.archivePath, io.workFilePath);
    io.workFileIsScratch = true;
    CheckIO(io.workFile.TakeModeOf(io.archivePath));  // private until it replaces the archive
    std::vector<std::uint8_t> buffer(kCopyBufferSize);
    while (const std::uint32_t read = ReadBlock(temporary, buffer.data(), kCopyBufferSize)) {
        WriteBlock(io.workFile, buffer.data(), read);
    }
    CheckIO(io.workFile.Commit());
    CheckIO(io.workFile.Close());
    CheckIO(dos::Rename(io.workFilePath, io.archivePath));
    CheckIO(dos::CommitDirectory(io.archivePath));  // the new archive survives a power loss
    io.workFilePath.clear();
    io.workFileIsScratch = false;
    const std::string temporaryPath = temporaryArchive.Release();
    CheckIO(temporary.Close());
    CheckIO(dos::Erase(temporaryPath));
    return true;
}

bool CopyTempToArchive(IoState& io) {
    if (CopyTempBack(io, [] { MessageBox(Cp437("Kopiere auf temporäres Laufwerk")); })) return true;
    const char driveLetter = static_cast<char>(io.archiveDrive + 64);
    MessageBoxWait(Cp437("Nicht genügend Speicher zum kopieren von ") + io.workDir +
                   "TMPAHBX.&&& nach " + driveLetter + ":");
    return false;
}

dos::CriticalAction CriticalErrorHandler(IoState& io, const dos::CriticalError& error) {
    std::string prompt = CriticalErrorText(error.code) + " (W)iederholen oder (A)brechen";
    prompt.resize(std::max(prompt.size(), kPromptWidth), ' ');
    if (console::WhereY() < kLogRows) {
        SavedLogCursor() = {console::WhereX(), console::WhereY()};
    }
    console::Sound(kPromptHz);
    console::Delay(kPromptMs);
    console::NoSound();
    StatusLine(prompt, kPromptColor);
    int answer = 0;
    while (answer != 'W' && answer != 'A') answer = std::toupper(WaitKey());
    StatusLine(std::string(kStatusClearWidth, ' '), console::Black);
    RestoreLogWindow();
    CursorOn();
    if (answer == 'W') return dos::CriticalAction::Retry;
    io.criticalAbort = true;
    return dos::CriticalAction::Abort;
}

CriticalPrompt::CriticalPrompt(IoState& io)
    : previous_(dos::SetCriticalHandler(
          [&io](const dos::CriticalError& error) { return CriticalErrorHandler(io, error); })) {}

CriticalPrompt::~CriticalPrompt() { dos::SetCriticalHandler(std::move(previous_)); }

}  // namespace common
