/*
 * Unpacks the archive that follows the stub in the program's own file, or in a file named by the
 * caller. Run prints the start lines, settles file and target directory, reads header and comment,
 * and asks before Extract hands the volumes to the engine. What happened is gathered in a Tally,
 * shared with the dialogue, and in a RunEnd, and RunSelfExtractor turns both into the closing
 * screen and the exit code. Fatal I/O errors leave Run by exception and take the dialogue's own
 * fatal end instead.
 */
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
#include "stub/dialogue.h"
#include "stub/stub_length.h"
#include "stub/tally.h"

namespace stub {
namespace {

constexpr std::string_view kBanner = "Hyperbale 2.0 - Selbstentpacker";
constexpr std::string_view kNotice =
    "Aufruf: NAME [Zielverzeichnis]  (ohne: aktuelles Verzeichnis)";
constexpr std::string_view kArchiveLine =
    "               -=> HBX 2.0 Selbstentpackendes Archiv <=-";
constexpr std::string_view kQuestion = "Entpacken starten (J/n): ";
constexpr std::string_view kNoTarget = "Zielverzeichnis nicht gefunden: ";
constexpr std::uint8_t kHeaderTooShort = 100;  // "IO-Fehler: " alone
// Eight characters of name, the point and three of extension.
constexpr std::size_t kNameLimit = 12;

std::string WithBackslash(std::string path) {
    // A root such as "C:\" keeps its single backslash, and an empty path becomes "\".
    if (path.empty() || path.back() != '\\') path += '\\';
    return path;
}

// The self-extracting file (the program's own one when `program` is empty), its name parts and
// the title name (NAME.EXT, no trailing ".").
void NameProgram(engine::EngineState& state, std::string_view program) {
    // Declared outside the if because `program` is a view into it afterwards; inside the block the
    // view would be left dangling.
    std::string own;
    if (program.empty()) {
        common::CheckIO(dos::ProgramPath(own));
        program = own;
    }
    std::string full;
    common::CheckIO(dos::ExpandPath(program, full));
    const formats::PathParts parts = formats::SplitPath(full);
    state.archivePath = full;
    state.archiveDir = parts.directory;
    state.archiveName = parts.name;
    state.archiveExt = parts.extension;
    // Drive number from the letter: "A" is 65 and gives 1, "C" gives 3; 0 stands for an empty
    // path.
    state.archiveDrive = static_cast<std::uint8_t>(full.empty() ? 0 : full[0] - 64);
    std::string title = (parts.name + parts.extension).substr(0, kNameLimit);
    if (!title.empty() && title.back() == '.') title.pop_back();
    state.archiveTitle = title;
}

// The current directory, or the first argument when it is a directory that can be entered;
// nothing when it is not (the files would land where the user did not ask for them).
std::optional<std::string> ChooseTargetDir() {
    std::string current;
    common::CheckIO(dos::GetCurrentDirectory(0, current));
    current = WithBackslash(current);
    if (dos::ParamCount() < 1) return current;
    const std::string wanted = dos::ParamStr(1);
    // Entering the directory is only a test that it exists; the change is undone just below.
    if (dos::ChangeDirectory(wanted) != dos::errNone) return std::nullopt;
    // Back to the start before `wanted` is expanded: a relative "OUT" would otherwise be resolved
    // from inside OUT and give OUT\OUT. The closing backslash is taken off, "C:\WORK\" to
    // "C:\WORK", except for a root, whose three characters need it.
    common::CheckIO(
        dos::ChangeDirectory(current.size() > 3 ? current.substr(0, current.size() - 1) : current));
    std::string full;
    if (dos::ExpandPath(wanted, full) != dos::errNone) return std::nullopt;
    return WithBackslash(full);
}

// How a run went, for its end.
struct RunEnd {
    bool asked = false;      // the start question was asked
    bool extracted = false;  // and the extraction ran
    bool noTarget = false;   // the target directory given does not exist
};

// Expects the archive file open and the header already read. Its outcome goes into the tally, as
// the caller gets no return value.
void Extract(engine::EngineState& state, std::uint32_t archiveStart, std::uint32_t fileSize,
             const formats::ArchiveHeader& header, Dialogue& dialogue, Tally& tally) {
    // Done before BeginExtraction, so that a lack of memory is reported while the start screen is
    // still up and no operation screen has been drawn.
    if (codec::codecSetUp(state.codecBuffers, codec::Direction::Unpack,
                          codec::CompressionMethod::Normal) != codec::CodecOk) {
        dialogue.ErrorBox(common::Cp437(" Nicht genügend Speicher "));
        tally.noMemory = true;
        state.io.archiveFile.Close();
        return;
    }
    // A named local, so that it lasts until UnpackVolumes has returned; an unnamed temporary would
    // be gone at the end of this line.
    const engine::ReportTo reportTo(state, dialogue.BeginExtraction(state));
    engine::VolumeReader volumes(state, archiveStart, fileSize, header);
    if (engine::UnpackVolumes(state, volumes, false) == engine::Outcome::Abandoned) {
        tally.abandoned = true;
    }
}

// The run up to its end; a fatal end throws.
void Run(engine::EngineState& state, std::string_view program, std::uint32_t archiveStart,
         Dialogue& dialogue, Tally& tally, RunEnd& end) {
    dialogue.WriteLine("");
    dialogue.WriteLine("");
    dialogue.WriteLine(common::Cp437(kBanner));
    dialogue.WriteLine(common::Cp437(kNotice));

    // Ctrl-F4 changes the disk of the removable drive, for a volume asked for.
    console::SetDiskChangeHook(common::MachineDiskChange());
    state.operation = "extract";
    state.askOverwrite = false;
    // Comes before the archive is opened and before any message about it, since both the path and
    // the title used there are set here.
    NameProgram(state, program);
    const std::optional<std::string> target = ChooseTargetDir();
    if (!target) {
        dialogue.WriteError(common::Cp437(kNoTarget) + dos::ParamStr(1));
        end.noTarget = true;
        return;
    }
    state.targetDir = *target;

    common::IoState& io = state.io;
    common::CheckIO(dos::Open(state.archivePath, dos::Access::Read, io.archiveFile));
    std::uint32_t size = 0;
    common::CheckIO(io.archiveFile.Size(size));
    // Nothing follows the stub, as when it is started alone. The run ends quietly after the
    // banner: no question was asked, so End is not called and the screen stays.
    if (size <= archiveStart) return;

    common::CheckIO(io.archiveFile.Seek(archiveStart));
    dialogue.WriteLine("");
    dialogue.WriteLine(common::Cp437(kArchiveLine));
    formats::ArchiveHeaderBytes headerBytes{};
    if (common::ReadBlock(io.archiveFile, headerBytes.data(), formats::kArchiveHeaderSize) !=
        formats::kArchiveHeaderSize) {
        // Throws past the rest of Run to CatchFatal, so a header cut short never reaches
        // ReadArchiveHeader.
        common::FailIO(kHeaderTooShort);
    }
    const formats::ArchiveHeader header = formats::ReadArchiveHeader(headerBytes);
    // Checked before commentLength is used to size a buffer and read the comment.
    if (!engine::CommentEndsSoundly(io.archiveFile, archiveStart, header)) {
        dialogue.ErrorBox(
            engine::ScreenText({engine::MessageKind::DamagedArchive, state.archiveTitle},
                               engine::OperationKind::SelfExtractor));
        tally.incomplete = true;
        end.asked = true;  // its end leaves the screen as after a declined start
        return;
    }
    // Positioned afresh at the first byte after the header, so that the read does not depend on
    // where the check above left the file.
    common::CheckIO(io.archiveFile.Seek(archiveStart + formats::kArchiveHeaderSize));
    if (header.commentLength > 0) {
        std::string comment(header.commentLength, '\0');
        if (common::ReadBlock(io.archiveFile, comment.data(), header.commentLength) !=
            header.commentLength) {
            common::FailIO(kHeaderTooShort);
        }
        dialogue.WriteComment(comment);
    }
    state.selectedCount = header.fileCount;
    state.selectedBytes = static_cast<std::uint32_t>(header.totalBytes);
    dialogue.WriteLine("");
    dialogue.WriteLine(common::Cp437(
        "Dieses Programm entpackt " + std::to_string(header.fileCount) +
        " Datei(en) mit einer Größe von " + std::to_string(header.totalBytes) + " Bytes!"));

    // Set before the answer is known, because a declined start also needs End to restore the
    // screen.
    end.asked = true;
    if (dialogue.Starts(common::Cp437(kQuestion))) {
        Extract(state, archiveStart, size, header, dialogue, tally);
        // Also set when memory was short or the user broke off, since Extract returns normally
        // then and a summary is due; a fatal error skips it.
        end.extracted = true;
    }
}

}  // namespace

// The empty name selects the running program itself, whose archive begins right after the stub's
// own length.
int RunSelfExtractor() { return RunSelfExtractor({}, StubLength()); }

int RunSelfExtractor(std::string_view program, std::uint32_t archiveStart) {
    // Declared before the dialogue, which keeps a reference to it and must be destroyed first.
    Tally tally;
    const std::unique_ptr<Dialogue> dialogue =
        LineModeWanted() ? MakeLineDialogue(tally) : MakeConsoleDialogue(tally);
    engine::EngineState state;
    RunEnd end;
    // The engine state lives outside the lambda, so its I/O state is still there for FatalEnd
    // after Run has been left by an exception.
    const std::optional<common::FatalError> fatal = common::CatchFatal(
        state.io, [&] { Run(state, program, archiveStart, *dialogue, tally, end); });
    if (fatal) return dialogue->FatalEnd(state.io, *fatal);
    if (end.asked) {
        dialogue->End(end.extracted ? std::optional(SummaryLine(tally, state.targetDir))
                                    : std::nullopt);
    }
    // Failure outranks breaking off: when the tally reports a failure, the exit code is 1 even if
    // the user abandoned the run as well.
    if (end.noTarget || tally.Failed()) return 1;
    return tally.abandoned ? dialogue->AbandonedExitCode() : 0;
}

}  // namespace stub
