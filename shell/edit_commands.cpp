/*
 * Rebuilds archives to delete entries or replace comments, and carries comments between an archive
 * and the comment file. A load step writes the comment out; the matching store step reads it back,
 * deletes the file and only then rebuilds the archive through a temporary one. Both sides share
 * the archive path in the shell state and the open file in the I/O state. Edits of the archive
 * window's archive end by opening it again for reading, while an archive chosen in the directory
 * window is closed afterwards.
 */
#include "shell/edit_commands.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "common/screen.h"
#include "platform/dos/dos.h"
#include "shell/archive_edits.h"
#include "shell/archive_file.h"
#include "shell/archive_line.h"
#include "shell/archive_window.h"
#include "shell/boxes.h"
#include "shell/columns.h"
#include "shell/entry_line.h"

namespace shell {
namespace {

// The archive a command rebuilds: io.archivePath as a full path, whose first letter is the
// drive whose free space the copy-back message names, and io.archiveFile open on it.
void OpenForEdit(common::IoState& io, const std::string& archivePath) {
    common::CheckIO(dos::ExpandPath(archivePath, io.archivePath));
    // Drives are numbered from A as 1, so "C:\X.HB" gives 3. The path must be expanded first,
    // since a relative one has no drive letter in front.
    io.archiveDrive = static_cast<std::uint8_t>(io.archivePath[0] - 'A' + 1);
    if (!io.archiveFile.IsOpen()) {
        common::CheckIO(dos::Open(io.archivePath, dos::Access::Read, io.archiveFile));
    }
}

// The archive window's archive, open for reading again after an edit closed it.
void Reopen(common::IoState& io, const std::string& archivePath) {
    if (!io.archiveFile.IsOpen()) {
        common::CheckIO(dos::Open(archivePath, dos::Access::Read, io.archiveFile));
    }
}

void WriteCommentFile(const ShellPaths& paths, const std::string& comment) {
    dos::File file;
    common::CheckIO(dos::Create(paths.CommentFile(), file));
    common::WriteBlock(file, comment.data(), static_cast<std::uint32_t>(comment.size()));
    common::CheckIO(file.Close());
}

void ReportOutcome(EditOutcome outcome, const std::string& archivePath) {
    if (outcome == EditOutcome::Damaged) Inform(DamagedArchiveText(archivePath));
}

}  // namespace

// The result of Erase is dropped, so a file that doesn't exist is no error.
void DeleteCommentFile(const ShellPaths& paths) { dos::Erase(paths.CommentFile()); }

std::string ReadCommentFile(const ShellPaths& paths, std::size_t limit) {
    dos::File file;
    // A file that can't be opened counts as an empty comment rather than as an error.
    if (dos::Open(paths.CommentFile(), dos::Access::Read, file) != dos::errNone) return {};
    std::string comment;
    char block[4096];
    while (comment.size() < limit) {
        // Each request is capped by what the limit leaves: with a limit of 8191 a long file is
        // read as 4096 and then 4095 bytes, and the rest is ignored.
        const auto wanted =
            static_cast<std::uint32_t>(std::min(sizeof block, limit - comment.size()));
        const std::uint32_t got = common::ReadBlock(file, block, wanted);
        if (got == 0) break;
        comment.append(block, got);
    }
    common::CheckIO(file.Close());
    return comment;
}

void DeleteMarkedEntries(const EditContext& context, TArchiveWindow& window) {
    ShellState& state = context.state;
    if (state.selectedCount == 0) {
        Inform("Es wurde keine Datei selektiert");
        return;
    }
    if (!Confirm(common::Cp437("Lösche selektierte Datei(en)"))) return;
    ShowStatus("Lösche Datei(en) aus dem Archiv");
    // The offsets describe the archive as it stands now, so they are collected before the rebuild
    // moves the entries.
    const std::vector<std::uint32_t> offsets = window.MarkedOffsets();
    // The highlighted entry stays highlighted when it is kept, else the next one kept (or the
    // last line).
    const std::vector<std::string>& lines = window.list()->items();
    // The lines are examined before ReadArchiveDirectory replaces them, as the marks are gone
    // afterwards.
    const std::size_t focused = window.FocusedLine();
    const auto markedAbove = static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(focused),
                      [](const std::string& line) { return IsMarked(line, kArchiveMarkChar); }));
    const std::size_t kept = lines.size() - offsets.size();

    OpenForEdit(context.io, state.archivePath);
    const EditOutcome outcome = DeleteEntries(context.io, context.paths.TempArchiveFile(), offsets);
    if (outcome == EditOutcome::Damaged) {
        Inform(DamagedArchiveText(state.archivePath));  // the list stays as it is
        return;
    }
    Reopen(context.io, state.archivePath);
    const std::size_t focus = outcome == EditOutcome::Done
                                  ? std::min(focused - markedAbove, kept > 0 ? kept - 1 : 0)
                                  : focused;
    // Must be set before the directory is read again, so that the new list can take its highlight
    // from it.
    state.archiveFocus = static_cast<std::uint16_t>(focus);
    window.ReadArchiveDirectory();
    window.drawView();
}

bool LoadEntryComment(const EditContext& context, std::uint32_t offset) {
    ShowStatus("Durchsuche Archiv");
    Reopen(context.io, context.state.archivePath);
    const std::optional<std::string> comment = ReadEntryComment(context.io.archiveFile, offset);
    if (!comment) {
        Inform(DamagedArchiveText(context.state.archivePath));
        return false;
    }
    WriteCommentFile(context.paths, *comment);
    return true;
}

bool LoadArchiveComment(const EditContext& context, const FoundEntry& file) {
    std::string& archivePath = context.state.archivePath;
    // This is a reference into the shell state: the name stays there on success, where
    // StoreArchiveComment later finds it, and each refusal clears it.
    archivePath = file.name;
    const auto refuse = [&archivePath](const std::string& message) {
        Inform(message);
        archivePath.clear();
        return false;
    };
    if (!HasArchiveBit(file)) return refuse(NotAnArchiveText(archivePath));
    dos::File archive;
    // OpenedWithMessage has already told the user why, so going through refuse would show a second
    // box.
    if (!OpenedWithMessage(archivePath, archive)) {
        archivePath.clear();
        return false;
    }
    formats::ArchiveHeader header;
    const HeaderCheck check = ReadArchiveHeader(archive, header);
    if (check == HeaderCheck::NotAnArchive) return refuse(NotAnArchiveText(archivePath));
    if (check == HeaderCheck::NewerVersion) return refuse(NewerVersionText(header.version, "HB"));
    const std::optional<std::string> comment = ReadArchiveComment(archive);
    // Closed before the result is examined, so a damaged archive doesn't stay open either.
    common::CheckIO(archive.Close());
    if (!comment) return refuse(DamagedArchiveText(archivePath));
    // Written last, after all the checks, so a refused archive leaves the comment file untouched.
    WriteCommentFile(context.paths, *comment);
    return true;
}

// COMMENT.&&& is gone before the archive is rebuilt, so that no end of the program leaves it.
void StoreEntryComment(const EditContext& context, std::uint32_t offset) {
    ShowStatus("Schreibe Kommentar");
    const std::string comment = ReadCommentFile(context.paths, kCommentLimit);
    DeleteCommentFile(context.paths);
    OpenForEdit(context.io, context.state.archivePath);
    const EditOutcome outcome =
        ReplaceEntryComment(context.io, context.paths.TempArchiveFile(), offset, comment);
    ReportOutcome(outcome, context.state.archivePath);
    Reopen(context.io, context.state.archivePath);
}

void StoreArchiveComment(const EditContext& context) {
    const std::string comment = ReadCommentFile(context.paths, kCommentLimit);
    DeleteCommentFile(context.paths);
    // An empty or missing comment file means there is nothing to store, and the archive isn't even
    // opened.
    if (!comment.empty()) {
        ShowStatus("Schreibe Kommentar");
        OpenForEdit(context.io, context.state.archivePath);
        const EditOutcome outcome =
            ReplaceArchiveComment(context.io, context.paths.TempArchiveFile(), comment);
        ReportOutcome(outcome, context.state.archivePath);
        // The edit may already have closed the file, hence the test. It isn't reopened, as this
        // archive belongs to no archive window.
        if (context.io.archiveFile.IsOpen()) common::CheckIO(context.io.archiveFile.Close());
    }
}

}  // namespace shell
