// The archive edits as commands: deleting the marked entries of the archive window, and the
// comments of entries and archives through COMMENT.&&&, which holds the raw bytes of one
// comment while a comment window is open or a printout runs.
//
// An entry is found by the header offset of its line's entry, never by its name, so of two
// entries of one name the highlighted one is meant. Every step shows its refusal itself:
// "Es wurde keine Datei selektiert", " %-12s ist kein HB-Archiv", " HB %-3s oder höher wird
// benötigt", " Struktur von %-12s ist zerstört" for a damaged archive (nothing is then
// written, in the archive or in the work directory).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/io_errors.h"
#include "shell/entry_line.h"
#include "shell/shell_paths.h"
#include "shell/shell_state.h"

namespace shell {

class TArchiveWindow;

struct EditContext {
    ShellState& state;
    common::IoState& io;  // archiveFile: the archive window's archive, open for reading
    const ShellPaths& paths;
};

// Command 106: after "Lösche selektierte Datei(en)" is confirmed, the marked entries (and the
// skipped ones) are removed; the list is read again, on about the line highlighted before.
void DeleteMarkedEntries(const EditContext& context, TArchiveWindow& window);

// Archive window: the comment of the entry whose header is at `offset` into COMMENT.&&&.
bool LoadEntryComment(const EditContext& context, std::uint32_t offset);
// Directory window: archivePath := the name of the file (relative to the current directory),
// and the comment of that archive into COMMENT.&&&; after a refusal archivePath is cleared.
bool LoadArchiveComment(const EditContext& context, const FoundEntry& file);

// After the comment editor closed: the first 8191 bytes of COMMENT.&&& become the comment of
// the entry whose header is at `offset` of the archive window's archive, or the comment of
// the archive archivePath names; an empty file keeps the comment. COMMENT.&&& is deleted
// either way; the archive window's archive is open again afterwards.
void StoreEntryComment(const EditContext& context, std::uint32_t offset);
void StoreArchiveComment(const EditContext& context);

void DeleteCommentFile(const ShellPaths& paths);
// The bytes of COMMENT.&&&, at most `limit` of them ("" when there is no such file).
std::string ReadCommentFile(const ShellPaths& paths, std::size_t limit);

}  // namespace shell
