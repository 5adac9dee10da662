#include "shell/file_commands.h"

#include <string>
#include <vector>

#include "common/screen.h"
#include "platform/dos/dos.h"
#include "shell/boxes.h"
#include "shell/dir_window.h"
#include "shell/entry_line.h"
#include "shell/file_copy.h"
#include "shell/input_dialogs.h"

namespace shell {
namespace {

// The lines of the summary box, each shown only when its count is not 0.
struct Tally {
    struct Row {
        int count = 0;
        const char* text;  // UTF-8, after the count
    };
    std::vector<Row> rows;

    void Show(const char* heading) const {
        std::string text = common::Cp437(heading);
        bool any = false;
        for (const Row& row : rows) {
            if (row.count == 0) continue;
            text += "\n" + std::to_string(row.count) + " " + common::Cp437(row.text);
            any = true;
        }
        if (any) Inform(text);
    }
};

std::string WithBackslash(const std::string& directory) {
    return directory.empty() || directory.back() == '\\' ? directory : directory + "\\";
}

bool NothingMarked(const ShellState& state) {
    if (state.selectedCount != 0) return false;
    Inform("Es wurde keine Datei selektiert");
    return true;
}

// Gives the file the archive attribute only and erases it; a failed erase puts the
// attributes back, so that a read-only file stays read-only. Whether it is gone.
bool EraseFile(const std::string& path) {
    std::uint8_t attributes = 0;
    if (dos::GetAttributes(path, attributes) != dos::errNone) return false;
    if (dos::SetAttributes(path, dos::faArchive) != dos::errNone) return false;
    if (dos::Erase(path) == dos::errNone) return true;
    dos::SetAttributes(path, attributes);
    return false;
}

// Hands each marked file's name to `action` until Esc; marked directories are only counted, in
// the tally's first row.
template <typename Action>
void ForEachMarkedFile(TDirWindow& window, Tally& tally, Action action) {
    for (const FoundEntry& file : window.MarkedEntries()) {
        if (common::EscPressed()) break;
        if (IsDirectory(file)) {
            ++tally.rows[0].count;
            continue;
        }
        action(file.name);
    }
}

}  // namespace

void CopyMarkedFiles(ShellState& state, common::IoState& io, TDirWindow& window) {
    if (NothingMarked(state) || !AskTargetDirectory(state)) return;
    const std::string prefix = WithBackslash(state.targetDir);
    Tally tally{{{0, "Verzeichnis(se)"},
                 {0, "Datei(en) auf sich selbst"},
                 {0, "Datei(en): der Zielpfad hat mehr als 79 Zeichen"}}};
    ForEachMarkedFile(window, tally, [&](const std::string& name) {
        ShowStatus("Kopiere " + name);
        switch (CopyFile(io, window.PathOf(name), prefix + name)) {
            case CopyOutcome::Copied: break;
            case CopyOutcome::SameFile: ++tally.rows[1].count; break;
            case CopyOutcome::PathTooLong: ++tally.rows[2].count; break;
        }
    });
    window.drawView();
    tally.Show("Nicht kopiert:");
}

void DeleteMarkedFiles(ShellState& state, TDirWindow& window) {
    if (NothingMarked(state) || !Confirm(common::Cp437("Lösche selektierte Datei(en)"))) return;
    Tally tally{{{0, "Verzeichnis(se)"}, {0, "Datei(en): Löschen fehlgeschlagen"}}};
    ForEachMarkedFile(window, tally, [&](const std::string& name) {
        ShowStatus(common::Cp437("Lösche ") + name);
        if (!EraseFile(window.PathOf(name))) ++tally.rows[1].count;
    });
    window.ReadDirectory();
    window.drawView();
    tally.Show("Nicht gelöscht:");
}

}  // namespace shell
