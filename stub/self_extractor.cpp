#include "stub/self_extractor.h"

#include <optional>
#include <string>

#include "common/common.h"
#include "engine/engine_state.h"
#include "engine/entry_io.h"
#include "engine/screen.h"
#include "engine/volume_operations.h"
#include "formats/archive_format.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "stub/stub_length.h"

namespace stub {
namespace {

constexpr std::string_view kBanner = "Hyperbale 2.0 - Selbstentpacker";
constexpr std::string_view kNotice =
    "Aufruf: NAME [Zielverzeichnis]  (ohne: aktuelles Verzeichnis)";
constexpr std::string_view kTitleLine = "Hyperbale 2.0  Selbstentpackendes Archiv";
constexpr std::string_view kArchiveLine =
    "               -=> HBX 2.0 Selbstentpackendes Archiv <=-";
constexpr std::string_view kQuestion = "Entpacken starten (J/n): ";
constexpr std::string_view kPressAKey = "Drücken Sie eine Taste um fortzufahren ";
constexpr std::uint8_t kPressAKeyColor = 135;  // light grey blinking on black
constexpr std::uint8_t kHeaderTooShort = 100;  // "IO-Fehler: " alone
constexpr std::size_t kNameLimit = 12;
constexpr engine::OperationTitle kStubTitle{" Entpacken von ", 35};

void WriteLine(std::string_view utf8 = {}) { console::WriteLn(common::Cp437(utf8)); }

std::string WithBackslash(std::string path) {
    if (path.empty() || path.back() != '\\') path += '\\';
    return path;
}

// The program's own file, its name parts and the title name (NAME.EXT, no trailing ".").
void FindStubPath(engine::EngineState& state) {
    std::string path;
    common::CheckIO(dos::ProgramPath(path));
    std::string full;
    common::CheckIO(dos::ExpandPath(path, full));
    const formats::PathParts parts = formats::SplitPath(full);
    state.archivePath = full;
    state.archiveDir = parts.directory;
    state.archiveName = parts.name;
    state.archiveExt = parts.extension;
    state.archiveDrive = static_cast<std::uint8_t>(full.empty() ? 0 : full[0] - 64);
    std::string title = (parts.name + parts.extension).substr(0, kNameLimit);
    if (!title.empty() && title.back() == '.') title.pop_back();
    state.archiveTitle = title;
}

// The first argument when it is a directory that can be entered, else the current directory.
std::string ChooseTargetDir() {
    std::string current;
    common::CheckIO(dos::GetCurrentDirectory(0, current));
    current = WithBackslash(current);
    if (dos::ParamCount() < 1) return current;
    const std::string wanted = dos::ParamStr(1);
    if (dos::ChangeDirectory(wanted) != dos::errNone) return current;
    common::CheckIO(
        dos::ChangeDirectory(current.size() > 3 ? current.substr(0, current.size() - 1) : current));
    std::string full;
    if (dos::ExpandPath(wanted, full) != dos::errNone) return current;
    return WithBackslash(full);
}

bool UserStarts() {
    console::Write(common::Cp437(kQuestion));
    const std::string answer = console::ReadLine();
    return answer.empty() || answer[0] == 'J' || answer[0] == 'j';
}

// The stub's operation screen: the engine's, with the stub's title line and title.
void DrawScreen(engine::EngineState& state) {
    engine::SetUpScreen(state);
    std::string titleLine = " " + common::Cp437(kTitleLine);
    titleLine.resize(console::kColumns, ' ');
    console::PutText(0, 0, titleLine, console::MakeAttr(console::Black, console::LightGray));
    engine::ShowTitle(state, kStubTitle);
}

void Extract(engine::EngineState& state, std::uint32_t fileSize,
             const formats::ArchiveHeader& header) {
    if (codec::codecSetUp(state.codecBuffers, codec::Direction::Unpack,
                          codec::CompressionMethod::Normal) != codec::CodecOk) {
        common::MessageBoxWait(common::Cp437(" Nicht genügend Speicher "));
        state.io.archiveFile.Close();
        return;
    }
    DrawScreen(state);
    engine::ScreenReport screen(engine::OperationKind::SelfExtractor);
    const engine::ReportTo reportTo(state, screen);
    engine::VolumeReader volumes(state, StubLength(), fileSize, header);
    engine::UnpackVolumes(state, volumes, false);
}

// The screen as the program leaves it: cleared, light grey on black, the cursor on.
void ClearScreen() {
    console::Window(1, 1, console::kColumns, console::kRows);
    common::CursorOn();
    console::TextBackground(console::Black);
    console::TextColor(console::LightGray);
    console::ClrScr();
}

// The run up to its end; a fatal end throws.
void Run(engine::EngineState& state) {
    WriteLine();
    WriteLine();
    WriteLine(kBanner);
    WriteLine(kNotice);
    console::Flush();

    // Ctrl-F4 puts the next disk into the removable drive, for a volume asked for.
    console::SetDiskChangeHook([] { dos::ChangeDisk(); });
    state.operation = "extract";
    state.askOverwrite = false;
    FindStubPath(state);
    state.targetDir = ChooseTargetDir();

    common::IoState& io = state.io;
    common::CheckIO(dos::Open(state.archivePath, dos::Access::Read, io.archiveFile));
    std::uint32_t size = 0;
    common::CheckIO(io.archiveFile.Size(size));
    if (size <= StubLength()) return;

    common::CheckIO(io.archiveFile.Seek(StubLength()));
    WriteLine();
    WriteLine(kArchiveLine);
    formats::ArchiveHeaderBytes headerBytes{};
    if (common::ReadBlock(io.archiveFile, headerBytes.data(), formats::kArchiveHeaderSize) !=
        formats::kArchiveHeaderSize) {
        common::FailIO(kHeaderTooShort);
    }
    const formats::ArchiveHeader header = formats::ReadArchiveHeader(headerBytes);
    if (!engine::CommentEndsSoundly(io.archiveFile, StubLength(), header)) {
        common::MessageBoxWait(
            engine::ScreenText({engine::MessageKind::DamagedArchive, state.archiveTitle},
                               engine::OperationKind::SelfExtractor));
        ClearScreen();
        return;
    }
    common::CheckIO(io.archiveFile.Seek(StubLength() + formats::kArchiveHeaderSize));
    if (header.commentLength > 0) {
        std::string comment(header.commentLength, '\0');
        if (common::ReadBlock(io.archiveFile, comment.data(), header.commentLength) !=
            header.commentLength) {
            common::FailIO(kHeaderTooShort);
        }
        console::Write(comment);
    }
    state.selectedCount = header.fileCount;
    state.selectedBytes = static_cast<std::uint32_t>(header.totalBytes);
    WriteLine();
    WriteLine("Dieses Programm entpackt " + std::to_string(header.fileCount) +
              " Datei(en) mit einer Größe von " + std::to_string(header.totalBytes) + " Bytes!");

    if (UserStarts()) {
        Extract(state, size, header);
        common::StatusLine(common::Cp437(kPressAKey), kPressAKeyColor);
        common::WaitKey();
    }
    ClearScreen();
}

}  // namespace

int RunSelfExtractor() {
    engine::EngineState state;
    const std::optional<common::FatalError> fatal =
        common::CatchFatal(state.io, [&state] { Run(state); });
    return fatal ? common::FatalEnd(state.io, *fatal) : 0;
}

}  // namespace stub
