/*
 * Builds two modal dialogs from radio button and check box clusters and stores the choices in
 * ShellState only if the dialog was not cancelled. The current settings go in through a data
 * record, and the choices come back in the same record. The record has one number per cluster, in
 * the order the clusters were inserted; labels and buttons take no place in it. Adding or moving a
 * cluster therefore means changing the record and the indexes read from it as well.
 */
#include "shell/option_dialogs.h"

#include <string>
#include <vector>

#include "common/screen.h"
#include "tv/application.h"
#include "tv/controls.h"
#include "tv/dialogs.h"

namespace shell {
namespace {

// Check boxes are numbered by bit from the top, so these two values must follow the order of the
// items in the "Dateibearbeitung" cluster: first box 1, second box 2.
constexpr std::uint16_t kDeleteAfterBit = 1;
constexpr std::uint16_t kAskOverwriteBit = 2;

// The items of a cluster, from UTF-8.
std::vector<std::string> Items(std::initializer_list<const char*> texts) {
    std::vector<std::string> items;
    for (const char* text : texts) items.push_back(common::Cp437(text));
    return items;
}

// A cluster and the label above it.
template <class Cluster>
void InsertCluster(tv::TDialog& dialog, const tv::TRect& bounds,
                   std::initializer_list<const char*> items, const tv::TRect& labelBounds,
                   const char* label) {
    // The cluster has to be inserted first, because the label is given a pointer to it and passes
    // the focus on to it. The dialog owns both.
    auto* cluster = dialog.insert(std::make_unique<Cluster>(bounds, Items(items)));
    dialog.insert(std::make_unique<tv::TLabel>(labelBounds, common::Cp437(label), cluster));
}

// "~O~k" and "Abbruch" on row `top` of the dialog.
void InsertButtons(tv::TDialog& dialog, int top) {
    dialog.insert(std::make_unique<tv::TButton>(tv::TRect(15, top, 25, top + 2), "~O~k", tv::cmOK,
                                                tv::bfDefault));
    dialog.insert(std::make_unique<tv::TButton>(tv::TRect(30, top, 41, top + 2), "Abbruch",
                                                tv::cmCancel, tv::bfNormal));
}

// `data` serves both ways: it fills the clusters before the dialog opens and holds the choices
// afterwards. Any end other than cmCancel counts as agreement.
bool Run(tv::TDialog& dialog, tv::TDataRecord& data) {
    return tv::TApplication::application->executeDialog(dialog, &data) != tv::cmCancel;
}

}  // namespace

bool AskSortOrder(ShellState& state) {
    tv::TDialog dialog(tv::TRect(10, 5, 70, 19), "Sortieren");
    InsertCluster<tv::TRadioButtons>(
        dialog, tv::TRect(3, 3, 28, 10),
        {"Nicht ~s~ortieren", "Datei~n~ame", "Datei~e~xtension", "~O~riginal Größe",
         "~K~ompremierungsgröße", "Da~t~um", "Kompremierungs~r~atio "},
        tv::TRect(2, 2, 18, 3), "Sortiermethode");
    InsertCluster<tv::TRadioButtons>(dialog, tv::TRect(31, 3, 48, 5), {"~V~orwärts", "~R~ückwärts"},
                                     tv::TRect(30, 2, 46, 3), "Sortierrichtung");
    InsertButtons(dialog, 11);
    // A radio cluster's number is the index of the chosen item, so sortKey 0 is "Nicht sortieren"
    // and 5 is "Datum". Reordering the items would change the meaning of a stored key.
    tv::TDataRecord data = {state.sortKey, state.sortDescending};
    if (!Run(dialog, data)) return false;
    state.sortKey = tv::dataNumber(data, 0);
    state.sortDescending = tv::dataNumber(data, 1);
    return true;
}

PreferencesChange AskPreferences(ShellState& state) {
    tv::TDialog dialog(tv::TRect(10, 4, 70, 20), "Preferenzen");
    InsertCluster<tv::TRadioButtons>(
        dialog, tv::TRect(3, 3, 31, 8),
        {"~S~uperFast Kompremierung", "~F~ast Kompremierung", "~L~essMem Kompremierung",
         "~N~ormale Kompremierung", "~M~ax. Kompremierung"},
        tv::TRect(2, 2, 27, 3), "Kompremierungsmethode");
    InsertCluster<tv::TCheckBoxes>(dialog, tv::TRect(3, 10, 33, 12),
                                   {"~L~öschen nach archivieren", "~F~ragen vor Überschreiben"},
                                   tv::TRect(2, 9, 27, 10), "Dateibearbeitung");
    InsertCluster<tv::TCheckBoxes>(dialog, tv::TRect(33, 3, 57, 4), {"Versteckt/~S~ystem"},
                                   tv::TRect(32, 2, 53, 3), "Dateityp");
    InsertCluster<tv::TCheckBoxes>(dialog, tv::TRect(33, 6, 57, 8),
                                   {"~V~erzeichnisfenster", "~A~rchivfenster"},
                                   tv::TRect(32, 5, 52, 6), "2 spaltig");
    InsertButtons(dialog, 13);
    // Packs two settings into the one number their cluster uses: delete on and ask off gives 1,
    // both on gives 3.
    const auto handling =
        static_cast<std::uint16_t>((state.deleteAfterArchiving ? kDeleteAfterBit : 0) |
                                   (state.askBeforeOverwrite ? kAskOverwriteBit : 0));
    // Same order as the four clusters above: method, handling, file type, columns. The method is
    // widened because each slot holds 16 bits.
    tv::TDataRecord data = {std::uint16_t{state.method}, handling, state.fileTypeFlags,
                            state.twoColumnFlags};
    if (!Run(dialog, data)) return PreferencesChange::None;
    // Narrowing back to 8 bits loses nothing, as the five radio buttons give 0 to 4.
    state.method = static_cast<std::uint8_t>(tv::dataNumber(data, 0));
    state.deleteAfterArchiving = (tv::dataNumber(data, 1) & kDeleteAfterBit) != 0;
    state.askBeforeOverwrite = (tv::dataNumber(data, 1) & kAskOverwriteBit) != 0;
    SetFileTypeFlags(state, tv::dataNumber(data, 2));
    const std::uint16_t columns = tv::dataNumber(data, 3);
    // Compared before it is stored, since afterwards the difference would be gone. Settings is
    // returned after OK even if nothing was altered, and ColumnLayout can mean that other settings
    // changed along with the columns.
    if (columns == state.twoColumnFlags) return PreferencesChange::Settings;
    state.twoColumnFlags = columns;
    return PreferencesChange::ColumnLayout;
}

}  // namespace shell
