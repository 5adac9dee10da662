// What the directory window and the archive window share: a list of fixed-column lines whose
// first character is the mark, read within the memory budget; the marking commands on that
// list; the path line above the column header and the selection counter line below the list.
//
// A derived window keeps the entry each line is drawn from, at the line's index; it says from
// those entries which lines may be marked at all, which are file lines and which are dated
// today, counts the selection its own way, and names the path its first line shows. Only the
// mark is read from a line's text.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/process.h"
#include "shell/entry_line.h"
#include "shell/input_dialogs.h"
#include "shell/shell_state.h"
#include "tv/lists.h"
#include "tv/window.h"

namespace shell {

class TInfoLine;

// The list of a marking window: normal, inactive, focused, selected and divider colours from
// the window's entries 6, 6, 7, 1, 2.
class TMarkListBox : public tv::TListBox {
public:
    TMarkListBox(const tv::TRect& bounds, int numCols, tv::TScrollBar* vScrollBar);
    tv::TPalette getPalette() const override;
};

// Where a marking window puts its lines, and the fixed texts of its path and counter lines.
struct MarkingLayout {
    tv::TRect pathLine;
    tv::TRect header;
    tv::TRect list;
    tv::TRect counterLine;
    std::string_view pathLabel;  // what stands before the path: "Pfad ", "Archive "
    std::size_t counterIndent;   // blanks before "selektierte Dateien"
};

class TMarkingWindow : public tv::TWindow {
public:
    // Recomputes selectedCount and selectedBytes from the marks.
    virtual void CountSelection() = 0;

    // The index of the highlighted line (0 for an empty list).
    std::uint16_t FocusedLine() const;
    TMarkListBox* list() const { return list_; }
    // Empties the list and gives the memory its lines took back.
    void ClearList();

    void draw() override;
    // The list's item-selected notification (Space, double click) and the marking commands
    // both windows have; every other event is left to the derived window.
    void handleEvent(tv::TEvent& event) override;

protected:
    // Inserts the scroll bar, the path line, the column header `headerCp437`, the list in
    // `columns` columns and the counter line, in this order.
    TMarkingWindow(const tv::TRect& bounds, const std::string& title, ShellState& state,
                   char markChar, const MarkingLayout& layout, const std::string& headerCp437,
                   int columns);

    // Whether line `index` may be toggled, or marked by "all files" and by wildcard. Marking
    // by date and by place (above, below) marks every line it finds.
    virtual bool Markable(std::size_t index) const = 0;
    // The lines "all files" marks.
    virtual bool IsFileLine(std::size_t index) const = 0;
    // The date of the line's entry that marking by date looks at, as SortableDate gives it;
    // nothing for a line without one.
    virtual std::optional<std::string> LineDate(std::size_t index) const = 0;
    // The lines "today" marks; `today` is the system date as SortableDate gives it.
    virtual bool MarkedAsToday(std::size_t index, const std::string& today) const = 0;
    // The path the first line shows.
    virtual const std::string& ShownPath() const = 0;
    // The command a key issues in this window besides the menus' keys, or 0: the keys a
    // keyboard without a keypad has for grey + and grey -, and one for Shift+Ins, which
    // terminals keep for pasting. They go before the list's own use of them.
    virtual std::uint16_t KeyCommand(std::uint16_t keyCode) const = 0;
    // Forgets the entries of the lines, when the list is emptied.
    virtual void ClearEntries() = 0;

    // Reading a list: before each line, whether the memory budget still leaves the reserve
    // (when not, the information box and reading stops, the lines read so far staying); each
    // line read is charged to the budget as the heap holding it would count it, so a list
    // never holds more than memory does, however many entries a directory or archive has.
    static bool ListMemoryLeft();
    static void ReportListMemoryLow();
    void ChargeLine(const std::string& line);
    // Hands the lines read to the list, their entries to `entries` (index for index), and
    // highlights line `focus`; a focus beyond the last line becomes 0.
    template <typename Entry>
    void ShowListed(std::vector<ListedEntry<Entry>> listed, std::vector<Entry>& entries,
                    std::uint16_t& focus) {
        std::vector<std::string> lines;
        lines.reserve(listed.size());
        entries.clear();
        entries.reserve(listed.size());
        for (ListedEntry<Entry>& item : listed) {
            lines.push_back(std::move(item.line));
            entries.push_back(std::move(item.entry));
        }
        ShowLines(std::move(lines), focus);
    }

    // Which lines a marking command may change: the markable ones, or every line.
    enum class Reach { MarkableLines, EveryLine };
    // Sets or clears the mark of every line within reach for which `wanted` holds, then counts
    // and redraws; an empty list stays as it is.
    void MarkLines(const std::function<bool(std::string_view line, int index)>& wanted, bool mark,
                   Reach reach);

    ShellState& state_;
    TMarkListBox* list_ = nullptr;

private:
    void ShowLines(std::vector<std::string> lines, std::uint16_t& focus);
    void ToggleFocused(bool moveDown);
    // The commands of the wildcard and date dialogs; nothing opens on an empty list.
    void MarkByWildcard();
    void MarkByDates(DateDialog dialog);
    void MarksChanged();

    const char markChar_;
    const MarkingLayout layout_;
    TInfoLine* pathLine_ = nullptr;
    TInfoLine* counterLine_ = nullptr;
    std::vector<dos::HeapBlock> listMemory_;  // the lines' share of the memory budget
    std::size_t charged_ = 0;                 // bytes of lines charged so far
};

}  // namespace shell
