#include "shell/archive_commands.h"

#include <algorithm>
#include <string_view>

#include "common/io_errors.h"
#include "common/screen.h"
#include "formats/request_file.h"
#include "platform/dos/dos.h"
#include "shell/archive_file.h"
#include "shell/archive_window.h"
#include "shell/boxes.h"
#include "shell/commands.h"
#include "shell/dir_window.h"
#include "shell/entry_line.h"
#include "shell/file_copy.h"
#include "shell/input_dialogs.h"
#include "shell/shell_files.h"
#include "tv/application.h"
#include "tv/dialogs.h"
#include "tv/filedialogs.h"

namespace shell {
namespace {

constexpr std::uint8_t kArchiveNameHistory = 5;
constexpr char kStubName[] = "XSTUB.OVL";

// The commands that make or extend an archive from the marked files.
struct CreatingCommand {
    std::uint16_t command;
    std::string_view word;
    std::string_view wildcard;
    std::string_view title;  // UTF-8
    bool behindStub;         // the engine appends the archive to a copy of XSTUB.OVL made here
};

constexpr CreatingCommand kCreatingCommands[] = {
    {cmAdd, "add", "*.HBX", "Archivname", false},
    {cmFreshen, "freshen", "*.HBX", "Archivname", false},
    {cmUpdate, "update", "*.HBX", "Archivname", false},
    {cmMva, "MVA", "*.HBX", "Archivname", false},
    {cmSea, "SEA", "*.EXE", "Selbstentpackeder Archivname", true},
};

// The commands that unpack or test the entries of an archive.
struct ExtractingCommand {
    std::uint16_t command;
    std::string_view word;
    bool needsTarget;
};

constexpr ExtractingCommand kExtractingCommands[] = {
    {cmExtract, "extract", true},
    {cmExtractPath, "extractpath", true},
    {cmTest, "test", false},
};

// What the checks of the creating commands see of the chosen archive file.
struct ExistingFile {
    bool exists = false;
    dos::Error openError = dos::errNone;  // an existing file DOS would not open
    std::uint32_t size = 0;
    HeaderCheck check = HeaderCheck::NotAnArchive;
};

// The file exists when DOS's find locates it as an ordinary file.
ExistingFile Inspect(const std::string& path) {
    ExistingFile found;
    dos::SearchRec rec;
    if (dos::FindFirst(path, 0, rec) != dos::errNone || (rec.attr & dos::faDirectory)) {
        return found;
    }
    found.exists = true;
    dos::File file;
    found.openError = dos::Open(path, dos::Access::Read, file);
    if (found.openError != dos::errNone) return found;
    found.size = FileSize(file);
    formats::ArchiveHeader header;
    found.check = ReadArchiveHeader(file, header);
    common::CheckIO(file.Close());
    return found;
}

bool IsRemovableDrive(const std::string& path) {
    const char drive = path.empty() ? '\0' : path[0];
    return drive == 'A' || drive == 'B';
}

std::string StubPath(const ArchiveCommandContext& context) {
    return context.programDir + kStubName;
}

// Whether the file chosen in archivePath may take the command's archive; a refusal shows its
// message. Add and update take a new file or an archive, freshen only an archive that exists
// and is not empty, a multi-volume archive only a new file on A: or B:, a self-extracting one
// any name once XSTUB.OVL lies in the program directory. Only reads.
bool ArchiveAccepted(const ArchiveCommandContext& context, std::uint16_t command) {
    const std::string& path = context.state.archivePath;
    const ExistingFile existing = Inspect(path);
    if (existing.openError != dos::errNone) {
        Inform(OpenFailedText(path, existing.openError));
        return false;
    }
    const bool archive = existing.check != HeaderCheck::NotAnArchive;
    switch (command) {
        case cmAdd:
        case cmUpdate:
            if (existing.exists && !archive) {
                Inform(NotAnArchiveText(path));
                return false;
            }
            return true;
        case cmFreshen:
            if (!existing.exists || existing.size == 0) {
                Inform(common::Cp437("   Archiv muß existieren"));
                return false;
            }
            if (!archive) {
                Inform(NotAnArchiveText(path));
                return false;
            }
            return true;
        case cmMva:
            if (existing.exists && existing.size < formats::kArchiveHeaderSize) {
                Inform(NotAnArchiveText(path));
                return false;
            }
            if (existing.exists || !IsRemovableDrive(path)) {
                tv::messageBoxRect(tv::TRect(10, 8, 70, 18),
                                   "Ein MVA wird nur als neue Datei auf Laufwerk A: oder B: "
                                   "erstellt.",
                                   tv::mfError | tv::mfOKButton);
                return false;
            }
            return true;
        case cmSea:
            if (!FileExists(StubPath(context))) {
                ShowError("Datei XSTUB.OVL existiert nicht im HBX Verzeichnis");
                return false;
            }
            return true;
        default: return false;
    }
}

// XSTUB.OVL copied onto the archive path, where the engine appends the archive to it: the copy
// must stay writable.
void CopyStub(const ArchiveCommandContext& context) {
    const std::string& path = context.state.archivePath;
    CopyFile(context.io, StubPath(context), path);
    std::uint8_t attributes = 0;
    common::CheckIO(dos::GetAttributes(path, attributes));
    if (attributes & dos::faReadOnly) {
        common::CheckIO(dos::SetAttributes(path, attributes & ~dos::faReadOnly));
    }
}

// The marked files less the archive itself (the same file, however it is named): an archive
// is never packed into itself. A self-extracting archive is refused when its name is among
// them, since the stub would be copied over that file; the others leave it out of the work
// list and the counters, and stop when nothing else is left.
std::optional<std::vector<std::string>> WorkListWithoutTheArchive(
    const CreatingCommand& command, const ArchiveCommandContext& context) {
    ShellState& state = context.state;
    std::vector<std::string> workList = context.dirWindow.FileList();
    const std::size_t marked = workList.size();
    std::erase_if(workList, [&](const std::string& name) {
        return SameFile(context.dirWindow.PathOf(name), state.archivePath);
    });
    const std::size_t leftOut = marked - workList.size();
    if (leftOut == 0) return workList;
    if (command.behindStub) {
        Inform(" " + MessageName(state.archivePath) +
               common::Cp437(" gehört zu den selektierten Dateien"));
        return std::nullopt;
    }
    if (workList.empty()) {
        Inform("Es wurde keine Datei selektiert");
        return std::nullopt;
    }
    const std::uint64_t archiveSize = Inspect(state.archivePath).size;
    state.selectedCount -= std::min<std::uint32_t>(state.selectedCount, leftOut);
    state.selectedBytes -= std::min(state.selectedBytes, leftOut * archiveSize);
    return workList;
}

std::optional<EngineRequest> CreateArchive(const CreatingCommand& command,
                                           const ArchiveCommandContext& context) {
    ShellState& state = context.state;
    if (state.selectedCount == 0) {
        Inform("Es wurde keine Datei selektiert");
        return std::nullopt;
    }
    if (state.deleteAfterArchiving &&
        !Confirm(common::Cp437("Lösche Datei(en) nach dem archivieren"))) {
        return std::nullopt;
    }
    tv::TFileDialog dialog(std::string(command.wildcard), common::Cp437(command.title), "~N~ame",
                           tv::fdOKButton, kArchiveNameHistory);
    if (tv::TApplication::application->executeDialog(dialog, nullptr) == tv::cmCancel) {
        return std::nullopt;
    }
    // A full path; a name typed without an extension has the wildcard's.
    state.archivePath = Cut(dialog.getFileName(), kPathLimit);
    if (!ArchiveAccepted(context, command.command)) return std::nullopt;
    std::optional<std::vector<std::string>> workList = WorkListWithoutTheArchive(command, context);
    if (!workList) return std::nullopt;
    if (command.behindStub) CopyStub(context);
    ShowStatus("Making Request File");
    return EngineRequest{std::string(command.word), std::move(*workList)};
}

// The archive highlighted in the directory window, opened and checked; archivePath is its
// path, or empty after a refusal.
bool OpenHighlightedArchive(const ArchiveCommandContext& context, dos::File& file,
                            formats::ArchiveHeader& header) {
    ShellState& state = context.state;
    const FoundEntry* highlighted = context.dirWindow.FocusedFile();
    if (highlighted == nullptr) return false;
    if (!HasArchiveBit(*highlighted)) {
        Inform(NotAnArchiveText(highlighted->name));
        state.archivePath.clear();
        return false;
    }
    state.archivePath = Cut(context.dirWindow.PathOf(highlighted->name), kPathLimit);
    if (!OpenedWithMessage(state.archivePath, file)) {
        state.archivePath.clear();
        return false;
    }
    const HeaderCheck check = ReadArchiveHeader(file, header);
    if (check == HeaderCheck::Archive) return true;
    common::CheckIO(file.Close());
    Inform(check == HeaderCheck::NotAnArchive ? NotAnArchiveText(state.archivePath)
                                              : NewerVersionText(header.version));
    state.archivePath.clear();
    return false;
}

void AskPasswordIfNeeded(const ArchiveCommandContext& context) {
    if (context.state.password.empty() && context.passwordSeen) AskPassword(context.state);
}

// Every entry of the archive but continuation and skipped ones, in archive order; the
// selection counters become the number of entry headers and their uncompressed total.
std::optional<std::vector<std::string>> AllEntryOffsets(const ArchiveCommandContext& context,
                                                        dos::File& file) {
    ShellState& state = context.state;
    ShowStatus("Durchsuche Archiv");
    state.selectedCount = 0;
    state.selectedBytes = 0;
    context.passwordSeen = false;
    const std::uint32_t size = FileSize(file);
    std::vector<std::string> offsets;
    std::uint32_t headers = 0;
    std::uint64_t total = 0;
    const WalkEnd end = WalkArchive(file, [&](const WalkedEntry& entry) {
        ++headers;
        total += static_cast<std::uint64_t>(std::max<std::int64_t>(entry.header.fileSize, 0));
        if (entry.header.skipped()) return true;
        if (entry.next > size) return false;
        if (entry.header.hasFlag(formats::efPassword)) context.passwordSeen = true;
        if (!entry.header.hasFlag(formats::efContinuation)) {
            offsets.push_back(formats::FormatOffsetRecord(entry.offset));
        }
        return true;
    });
    common::CheckIO(file.Close());
    if (end != WalkEnd::End) {
        Inform(DamagedArchiveText(state.archivePath));
        return std::nullopt;
    }
    state.selectedCount = headers;
    state.selectedBytes = total;
    return offsets;
}

std::optional<EngineRequest> ExtractEntries(const ExtractingCommand& command,
                                            const ArchiveCommandContext& context) {
    ShellState& state = context.state;
    if (context.archiveWindow != nullptr) {
        if (state.selectedCount == 0) {
            Inform("Es wurde keine Datei selektiert");
            return std::nullopt;
        }
        if (command.needsTarget && !AskTargetDirectory(state)) return std::nullopt;
        AskPasswordIfNeeded(context);
        ShowStatus("Making Request File");
        std::vector<std::string> offsets;
        for (const std::uint32_t offset : context.archiveWindow->MarkedOffsets()) {
            offsets.push_back(formats::FormatOffsetRecord(offset));
        }
        return EngineRequest{std::string(command.word), std::move(offsets)};
    }
    dos::File file;
    formats::ArchiveHeader header;
    if (!OpenHighlightedArchive(context, file, header)) return std::nullopt;
    if (command.needsTarget && !AskTargetDirectory(state)) return std::nullopt;
    AskPasswordIfNeeded(context);
    std::optional<std::vector<std::string>> offsets = AllEntryOffsets(context, file);
    if (!offsets) return std::nullopt;
    AskPasswordIfNeeded(context);
    return EngineRequest{std::string(command.word), std::move(*offsets)};
}

std::optional<EngineRequest> ExtractMultiVolume(const ArchiveCommandContext& context) {
    ShellState& state = context.state;
    dos::File file;
    formats::ArchiveHeader header;
    if (!OpenHighlightedArchive(context, file, header)) return std::nullopt;
    common::CheckIO(file.Close());
    // The first volume carries the counts of the whole archive; later ones carry 0.
    state.selectedCount = header.fileCount;
    state.selectedBytes = static_cast<std::uint32_t>(header.totalBytes);
    if (state.selectedCount == 0) {
        Inform("Dies ist nicht die erste Datei des MVA");
        return std::nullopt;
    }
    if (!AskTargetDirectory(state)) return std::nullopt;
    AskPasswordIfNeeded(context);
    return EngineRequest{"extractmva", {}};
}

}  // namespace

bool IsEngineCommand(std::uint16_t command) {
    return command == cmExtractMva ||
           std::any_of(std::begin(kCreatingCommands), std::end(kCreatingCommands),
                       [command](const CreatingCommand& c) { return c.command == command; }) ||
           std::any_of(std::begin(kExtractingCommands), std::end(kExtractingCommands),
                       [command](const ExtractingCommand& c) { return c.command == command; });
}

std::optional<EngineRequest> RunEngineCommand(std::uint16_t command,
                                              const ArchiveCommandContext& context) {
    for (const CreatingCommand& creating : kCreatingCommands) {
        if (creating.command == command) return CreateArchive(creating, context);
    }
    for (const ExtractingCommand& extracting : kExtractingCommands) {
        if (extracting.command == command) return ExtractEntries(extracting, context);
    }
    if (command == cmExtractMva) return ExtractMultiVolume(context);
    return std::nullopt;
}

}  // namespace shell
