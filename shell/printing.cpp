#include "shell/printing.h"

#include <string>

#include "common/screen.h"
#include "platform/printer/printer.h"
#include "shell/archive_line.h"
#include "shell/archive_window.h"
#include "shell/boxes.h"
#include "shell/columns.h"
#include "shell/dir_window.h"
#include "shell/entry_line.h"
#include "tv/application.h"

namespace shell {
namespace {

constexpr char kLineEnd[] = "\r\n";
// The blank and the header offset that end an archive window's line are not printed.
constexpr std::size_t kOffsetColumns = 10;

std::string Head(const std::string& title) {
    return std::string(kLineEnd) + kLineEnd + title + kLineEnd + kLineEnd;
}

// Blanks the mark of every line of the window (and so of the window's list) and returns the
// lines as printed, each cut by `cut` characters at its end.
std::string UnmarkedLines(TMarkingWindow& window, char markChar, std::size_t cut) {
    std::string text;
    for (std::string& line : window.list()->items()) {
        SetMark(line, markChar, false);
        text += line.substr(0, line.size() > cut ? line.size() - cut : 0) + kLineEnd;
    }
    window.drawView();
    return text;
}

// One printout of `text`; whether every byte reached the printer.
bool Print(const std::string& text) {
    const tv::TProgramRun printCommand;
    printer::Printout printout;
    const bool written = printout.Write(text);
    return printout.Close() && written;
}

void PrintListing(const std::string& text) {
    if (!Print(text)) {
        ShowError("Der Drucker ist nicht bereit. Der Ausdruck wurde abgebrochen.");
    }
}

std::string TotalsLine(const ArchiveTotals& totals) {
    return " Total: " + RightAligned(totals.listed, 5) + common::Cp437(" Datei(en)  Größe: ") +
           RightAligned(totals.uncompressed, 9) + "  Komp.: " + RightAligned(totals.compressed, 9) +
           "  Ratio: " + TotalsRatio(totals);
}

}  // namespace

void PrintDirectory(TDirWindow& window) {
    if (!Confirm(" Ist der Drucker bereit?")) return;
    ShowStatus("Printing...");
    std::string text = Head("Inhalt des Verzeichnisses: " + window.currentDirectory());
    text += common::Cp437("  Name     Ext    Größe Attr   Datum    Zeit  ") + kLineEnd;
    text += UnmarkedLines(window, kDirMarkChar, 0);
    PrintListing(text);
}

void PrintArchive(const ShellState& state, TArchiveWindow& window) {
    if (!Confirm(" Ist der Drucker bereit?")) return;
    ShowStatus("Printing...");
    std::string text = Head("Inhalt des HB-Archivs: " + state.archivePath);
    text +=
        common::Cp437("  Name     Ext     Größe Kompression Ratio    Datum     Zeit    Attr  CPS") +
        kLineEnd;
    text += UnmarkedLines(window, kArchiveMarkChar, kOffsetColumns);
    text += kLineEnd + TotalsLine(window.totals()) + kLineEnd;
    PrintListing(text);
}

namespace {

// COMMENT.&&&, loaded by the caller, printed under `title` (`entry`: an entry's comment).
void PrintLoadedComment(const EditContext& context, const std::string& title, bool entry) {
    const std::string comment = ReadCommentFile(context.paths, std::string::npos);
    if (comment.empty()) {
        Inform("           Kommentar fehlt");
    } else if (Confirm("  Ist der Drucker bereit?")) {
        ShowStatus(entry ? "Printing..." : "Drucke.... Bitte warten!!!");
        // A fatal end leaves no COMMENT.&&& behind.
        context.io.workFilePath = context.paths.CommentFile();
        context.io.workFileIsScratch = true;
        if (!Print(Head(title) + comment)) common::FailIO(dos::errWriteFault);
        context.io.workFilePath.clear();
        context.io.workFileIsScratch = false;
    }
    DeleteCommentFile(context.paths);
}

}  // namespace

void PrintEntryComment(const EditContext& context, const ArchiveEntry& entry) {
    if (!LoadEntryComment(context, entry.offset)) return;
    PrintLoadedComment(context,
                       "Kommentar der Datei " + formats::EntryFileName(entry.header) +
                           " im HB-Archiv " + context.state.archivePath,
                       true);
}

void PrintArchiveComment(const EditContext& context, const FoundEntry& file) {
    if (!LoadArchiveComment(context, file)) return;
    PrintLoadedComment(context, "Kommentar des HB-Archivs: " + context.state.archivePath, false);
}

}  // namespace shell
