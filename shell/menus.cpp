/*
 * Keeps the menus as tables and derives from them the menu bar, the hints of the status line and
 * the list of menu commands, so one changed row takes effect in all three. The help context joins
 * the parts: a highlighted item has the same number as the status definition carrying its hint.
 * Definitions are searched from the front and the first match wins, which makes their order
 * matter. Table texts are converted from UTF-8 only when a menu or status item is built.
 */
#include "shell/menus.h"

#include <array>
#include <span>
#include <string>
#include <vector>

#include "common/screen.h"
#include "shell/commands.h"
#include "tv/events.h"

namespace shell {
namespace {

using namespace tv;

// In each row the tildes enclose the letter that picks the item in the open menu. Key text and key
// code are separate fields: the first is only displayed, the second is what reacts, so change them
// together. The array size must equal the number of rows; a larger one would compile and add blank
// items with command 0.
constexpr std::array<MenuEntry, 12> kFileMenu = {{
    {"~H~inzufügen im Archiv", "F2", kbF2, cmAdd, 102,
     "Hinzufügen der selektierten Dateien in das Archiv"},
    {"~A~uffrischen im Archiv", "F3", kbF3, cmFreshen, 105,
     "Updated passende Dateien im Archiv die älter als die selektierten sind"},
    {"~U~pdate im Archiv", "  F4", kbF4, cmUpdate, 106,
     "Updated ältere Dateien im Archiv und fügt neue Dateien hinzu"},
    {"~M~VA", "Alt+F2", kbAltF2, cmMva, 103,
     "Erstellen eines Mehrfach Volume Archivs (MVA) auf Laufwerk A: oder B:"},
    {"~S~EA", "Alt+F3", kbAltF3, cmSea, 104, "Erstellen eines Selbstentpackenden Archivs (SEA)"},
    {"~K~opieren", "Alt+F4", kbAltF4, cmCopyFiles, 132,
     "Kopiert selektierte Datei(en) auf ein anderes Laufwerk/Verzeichnis"},
    {"~L~öschen", "Alt+F5", kbAltF5, cmDeleteFiles, 133, "Löscht selektierte Datei(en)"},
    {"A~n~sehen", "Shift+F7", kbShiftF7, cmViewFile, 148, "Ansehend einer Textdatei"},
    {"~E~ditieren", "Shift+F8", kbShiftF8, cmEditFile, 149, "Editieren einer Textdatei"},
    {"~V~erzeichnis wechseln...", "F5", kbF5, cmChangeDir, 107,
     "Wechselt jetztiges Laufwerk/Verzeichnis"},
    {"Verzeichnis ~w~eiter...", "Grau +", kbGrayPlus, cmDirForward, 135,
     "Wechselt in das Verzeichnis welches unterlegt ist"},
    {"Verzeichnis ~z~urück...", "Grau -", kbGrayMinus, cmDirBack, 136,
     "Wechselt in das vorherige Verzeichnis"},
}};

// Help contexts do not follow the order of the rows (110, 117, 139, 109, 147). A row can be moved
// freely as long as it keeps its number, by which its hint is found.
constexpr std::array<MenuEntry, 5> kArchiveMenu = {{
    {"~D~atei(en) entpacken", "F6", kbF6, cmExtract, 110,
     "Entpackt selektierte Dateien aus einem Archiv in das angegebene Verzeichnis"},
    {"~E~ntpacken mit Pfad", "F7", kbF7, cmExtractPath, 117,
     "Entpackt selektierte Dateien aus einem Archiv mit gesamten Pfad"},
    {"~M~VA entpacken", "F8", kbF8, cmExtractMva, 139,
     "Entpackt alle Dateien aus dem im Verzeichnisfenster unterlegten Mehrfach Volume Archivs-MVA"},
    {"~L~öschen im Archiv", "Ctrl+F5", kbCtrlF5, cmDeleteInArchive, 109,
     "Löscht selektierte Dateien aus einem Archiv"},
    {"~I~ntegrität testen", "Alt+F6", kbAltF6, cmTest, 147,
     "Testet Intgrität von Archiven - entpackt Dateien in den Speicher"},
}};

// The first row displays a key but carries kbNoKey: the list itself turns Space into its
// item-selected notification, and the marking window toggles the line on that. The row for today's
// files has an empty hint and so gets no status definition.
constexpr std::array<MenuEntry, 12> kSelectMenu = {{
    {"~o~der Deselektiere Datei", "Space-Taste", kbNoKey, cmToggleMark, 137,
     "Selektiert oder deselektiert die unterlegte Datei"},
    {"unterlegte Datei & weiter", "ENTER", kbEnter, cmToggleMarkNext, 146,
     "Selektiert oder Deselektiert die unterlegte Datei und unterlegt die nächste Datei"},
    {"~A~lle Dateien", "F9", kbF9, cmSelectAllFiles, 120, "Selektiert alle Dateien"},
    {"Alle Dateien & ~V~erzeichnisse", "Shift+F9", kbShiftF9, cmSelectAllEntries, 124,
     "Selekiert alle Dateien und Verzeichnisse"},
    {"per ~W~ildcards", "Ctrl+F9", kbCtrlF9, cmSelectWildcard, 121,
     "Selektiert alle Dateien per Wildcard"},
    {"~D~eselektiere alles", "Alt+F9", kbAltF9, cmDeselectAll, 122,
     "Deselektiert alle Dateien und Verzeichnisse"},
    {"Von ... ~b~is ...", "", kbNoKey, cmSelectFromTo, 140,
     "Selektiert alle Dateien von einem bestimmten Datum bis zu einem anderen"},
    {"~V~or ... ", "", kbNoKey, cmSelectBefore, 141,
     "Selektiert alle Dateien vor einem bestimmten Datum"},
    {"~N~ach ... ", "", kbNoKey, cmSelectAfter, 142,
     "Selektiert alle Dateien nach einem bestimmten Datum"},
    {"~H~eutige Dateien", "Shift+F4", kbShiftF4, cmSelectToday, 153, ""},
    {"Alles ~u~nterhalb", "Shift+F5", kbShiftF5, cmSelectBelow, 143,
     "Selektiert alle Dateien unterhalb der unterlegten Datei"},
    {"Alles ~o~berhalb", "Shift+F6", kbShiftF6, cmSelectAbove, 144,
     "Selektiert alle Dateien oberhalb der unterlegten Datei"},
}};

// An empty key text together with kbNoKey, as in the last row, gives an item without a shortcut.
constexpr std::array<MenuEntry, 3> kCommentMenu = {{
    {"~A~nsehen", "Alt+F7", kbAltF7, cmViewComment, 111,
     "Ansehen des Kommentares der unterlegten Datei im Archiv"},
    {"~E~ditieren", "Alt+F8", kbAltF8, cmEditComment, 112,
     "Editiert den Kommentar in der unterlegten Datei im Archiv"},
    {"von ~D~atei", "", kbNoKey, cmCommentFromFile, 118,
     "Liest Archivkommentar aus einer Textdatei"},
}};

// The tilde letters P, S, w, D and e differ, so each letter picks one item; a new row here needs a
// letter not yet taken.
constexpr std::array<MenuEntry, 5> kOptionsMenu = {{
    {"~P~referenzen", "", kbNoKey, cmPreferences, 125,
     "Einstellen der Komprimierungsmethode, Dateityp usw."},
    {"~S~ortieren", "", kbNoKey, cmSort, 145, "Wählt die Dateisortierungsart und Methode"},
    {"Pass~w~ort", "", kbNoKey, cmPassword, 116, "Setzt/Löscht Passwörter in Archiven"},
    {"~D~ateimaske", "Ctrl+F2", kbCtrlF2, cmFileMask, 152,
     "Setzt die Dateimaske für die Dateien im Verzeichnisfenster"},
    {"Sp~e~ichern", "", kbNoKey, cmSaveConfig, 151,
     "Speichert alle Einstellungen in die Datei HBX.CFG"},
}};

constexpr std::array<MenuEntry, 3> kPrintMenu = {{
    {"~A~rchivinhalt", "Ctrl+F6", kbCtrlF6, cmPrintArchive, 128,
     "Druckt Archivinhalt - den Sie im Archivfenster sehen"},
    {"~K~ommentar", "Ctrl+F7", kbCtrlF7, cmPrintComment, 129,
     "Druckt Kommentar der unterlegten Datei im Archiv"},
    {"~V~erzeichnisinhalt", "Ctrl+F8", kbCtrlF8, cmPrintDirectory, 130,
     "Druckt Verzeichnisinhalt - den Sie im Verzeichnisfenster sehen"},
}};

// The span does not own its rows. It points into the constant tables above, which live as long as
// the program, and lets menus of different lengths share one array.
struct Menu {
    MenuTitle title;
    std::span<const MenuEntry> entries;
};

// The order here is the order on the menu bar and of the commands returned. The last two titles
// use context 0 and so show the default key list while highlighted; context 123 has no hint and
// matches no definition.
const std::array<Menu, 6> kMenus = {{
    {{"~D~atei", 100, "Bearbeiten aller selektierten Dateien im Verzeichnis"}, kFileMenu},
    {{"~A~rchiv", 101, "Bearbeiten der komprimierten Dateien im Archiv"}, kArchiveMenu},
    {{"~S~elektiere", 123, ""}, kSelectMenu},
    {{"~K~ommentar", 108, "Bearbeitet Kommentar aus der unterlegten Datei im Archiv"},
     kCommentMenu},
    {{"~O~ptionen", 0, ""}, kOptionsMenu},
    {{"~D~rucken", 0, ""}, kPrintMenu},
}};

// The texts above are UTF-8; the screen shows code page 437.
using common::Cp437;

// Lower and upper bound are the same, so the definition answers to this one context. Its item has
// no key and command 0: it is text to read, with nothing to press.
TStatusDef Hint(std::uint16_t context, std::string_view hint) {
    return {context, context, {{Cp437(hint), kbNoKey, 0}}};
}

// Built afresh on each call and used for both the visible line and StatusLineCommands, so the two
// cannot disagree about which keys apply.
std::vector<TStatusDef> StatusDefs() {
    std::vector<TStatusDef> defs;
    // Menu titles and items first: each shows its hint alone.
    for (const Menu& menu : kMenus) {
        // Skipping empty hints is necessary, not just tidy: a definition for context 0 added here
        // would come before the default one and hide its key list.
        if (!menu.title.hint.empty()) defs.push_back(Hint(menu.title.helpCtx, menu.title.hint));
        for (const MenuEntry& entry : menu.entries) {
            if (!entry.hint.empty()) defs.push_back(Hint(entry.helpCtx, entry.hint));
        }
    }
    const std::string close = Cp437("~ESC~ Schließen");
    defs.push_back({hcViewer, hcViewer, {{close, kbEsc, cmCloseView}}});
    defs.push_back(
        {hcEditor, hcEditor, {{close, kbEsc, cmCloseView}, {"~F2~ Speichern", kbF2, cmSave}}});
    // The range is 0 to 0, so this is no catch-all: a context without a definition of its own
    // finds nothing instead of falling back to these keys.
    defs.push_back({0,
                    0,
                    {{"~F1~ Hilfe", kbF1, cmShellHelp},
                     {"~Alt+Q~ Beenden", kbAltQ, cmQuitShell},
                     {Cp437("~F10~ Hauptmenü"), kbF10, cmMenu},
                     {"~Ins~ HB-Archiv ansehen", kbIns, cmOpenArchive},
                     {Cp437("~Shift+Ins~ HB-Archiv schließen"), kbShiftIns, cmCloseArchive}}});
    return defs;
}

}  // namespace

// Gives one command for each table row, 40 with the present tables. Rows without a shortcut are
// included.
std::vector<std::uint16_t> MenuCommands() {
    std::vector<std::uint16_t> commands;
    for (const Menu& menu : kMenus) {
        for (const MenuEntry& entry : menu.entries) commands.push_back(entry.command);
    }
    return commands;
}

std::vector<std::uint16_t> StatusLineCommands(std::uint16_t helpCtx) {
    std::vector<std::uint16_t> commands;
    // The first definition whose range holds the context is the one shown.
    for (const TStatusDef& def : StatusDefs()) {
        if (helpCtx < def.min || helpCtx > def.max) continue;
        for (const TStatusItem& item : def.items) {
            // Hint items have command 0 and are left out, so context 102, a menu item with a hint,
            // gives an empty result.
            if (item.command != 0) commands.push_back(item.command);
        }
        // Stops at the first match even if it yielded no command; going on could add keys of a
        // later definition that is not the one displayed.
        break;
    }
    return commands;
}

std::unique_ptr<TMenuBar> MakeShellMenuBar(TRect screen) {
    std::vector<TMenuItem> menus;
    for (const Menu& menu : kMenus) {
        std::vector<TMenuItem> items;
        for (const MenuEntry& entry : menu.entries) {
            // The help context passed here must be the one StatusDefs uses for the same row, or
            // highlighting the item would bring up the wrong hint or none.
            items.push_back(menuItem(Cp437(entry.text), Cp437(entry.keyText), entry.keyCode,
                                     entry.command, entry.helpCtx));
        }
        menus.push_back(subMenu(Cp437(menu.title.text), menu.title.helpCtx, std::move(items)));
    }
    // The lower edge is exclusive: on a screen with rows 0 to 25 this leaves 0 to 1, the top row
    // alone. `screen` is a copy, so the caller's rectangle does not change.
    screen.b.y = screen.a.y + 1;
    return std::make_unique<TMenuBar>(screen, std::move(menus));
}

std::unique_ptr<TStatusLine> MakeShellStatusLine(TRect screen) {
    // Moves the upper edge instead: with a lower edge of 25 the line covers 24 to 25, the last
    // row.
    screen.a.y = screen.b.y - 1;
    return std::make_unique<TStatusLine>(screen, StatusDefs());
}

}  // namespace shell
