// The file editor: an editor view with block marking and clipboard, its file-backed form,
// the editor window, and the standard find, replace and save-as dialogs.
//
// The text is one buffer of at most maxBufferSize bytes (lines end in CR LF as on DOS; a
// lone LF is read as a line end too). Shift with the cursor keys marks a block; Ctrl+Ins
// copies it to the clipboard, Shift+Del cuts, Shift+Ins pastes, Ctrl+Del deletes it. F2
// (cmSave) saves, cmSaveAs asks for a new name, Ctrl+Q F / Ctrl+Q A or cmFind / cmReplace
// search, Ctrl+L (cmSearchAgain) repeats. Questions go through editorDialog: the standard
// set (English texts) or none at all (every question answered with cancel).
#pragma once

#include <cstddef>
#include <string>

#include "tv/memory.h"
#include "tv/window.h"

namespace tv {

class TScrollBar;

// Questions an editor asks.
enum TEditorDialogKind {
    edOutOfMemory,
    edReadError,
    edWriteError,
    edCreateError,
    edSaveModify,
    edSaveUntitled,
    edSaveAs,
    edFind,
    edSearchFailed,
    edReplace,
    edReplacePrompt,
    edTooLarge,
};
enum : std::uint16_t {
    efCaseSensitive = 0x0001,
    efWholeWordsOnly = 0x0002,
    efPromptOnReplace = 0x0004,
    efReplaceAll = 0x0008,
    efDoReplace = 0x0010,
};

struct TEditorDialogInfo {
    std::string fileName;       // edReadError .. edSaveAs: the file; edSaveAs: the new name
    std::string findStr;        // edFind, edReplace
    std::string replaceStr;     // edReplace
    std::uint16_t options = 0;  // edFind, edReplace: ef* flags
    TPoint cursor;              // edReplacePrompt: the screen position of the match
};
using TEditorDialog = std::uint16_t (*)(TEditorDialogKind kind, TEditorDialogInfo& info);
std::uint16_t defEditorDialog(TEditorDialogKind kind, TEditorDialogInfo& info);
std::uint16_t standardEditorDialog(TEditorDialogKind kind, TEditorDialogInfo& info);

// Shows line and column of the editor it belongs to, and a star when the text is modified.
class TIndicator : public TView {
public:
    explicit TIndicator(const TRect& bounds);
    void draw() override;
    TPalette getPalette() const override;
    void setValue(TPoint location, bool modified);

private:
    TPoint location_;
    bool modified_ = false;
};

class TEditor : public TView {
public:
    TEditor(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar,
            TIndicator* indicator);
    ~TEditor() override;

    static constexpr std::size_t maxBufferSize = 65000;
    static TEditorDialog editorDialog;
    static std::string clipboard;         // shared by every editor of the program
    static TEditorDialogInfo lastSearch;  // the last find or replace

    void draw() override;
    void handleEvent(TEvent& event) override;
    void setState(std::uint16_t flag, bool enable) override;
    void changeBounds(const TRect& bounds) override;
    TPalette getPalette() const override;  // 1 normal text, 2 marked block

    // Replaces the text (cursor to the start, not modified); false when it is too large.
    bool setText(std::string text);
    const std::string& text() const { return buffer_; }
    bool insertText(std::string_view text, bool selectText);
    void setSelect(std::size_t from, std::size_t to, bool cursorAtStart);
    bool hasSelection() const { return selStart != selEnd; }
    std::string selectedText() const;
    void deleteSelect();
    bool clipCopy();
    void clipCut();
    void clipPaste();
    void find();
    void replace();
    bool search(const std::string& findStr, std::uint16_t options);  // selects the match
    void doSearchReplace();
    TPoint cursorLocation() const;  // column and line, 0-based

    std::size_t curPtr = 0;
    std::size_t selStart = 0;
    std::size_t selEnd = 0;
    TPoint delta;  // first visible column and line
    bool modified = false;
    bool insertMode = true;
    TScrollBar* hScrollBar;
    TScrollBar* vScrollBar;
    TIndicator* indicator;

protected:
    std::string buffer_;
    void textChanged();             // after every change of the text
    virtual void updateCommands();  // enables the editing commands while active
    void updateScrollBars();        // and the indicator

private:
    std::size_t lineStart(std::size_t pos) const;
    std::size_t lineEnd(std::size_t pos) const;  // where the line's CR LF (or LF) begins
    std::size_t nextLine(std::size_t pos) const;
    std::size_t prevLine(std::size_t pos) const;
    std::size_t stepBack(std::size_t pos) const;
    std::size_t stepForward(std::size_t pos) const;
    int lineOf(std::size_t pos) const;
    std::size_t posOfLine(int line) const;
    int columnOf(std::size_t pos) const;  // screen column, tabs expanded
    std::size_t posAtColumn(std::size_t lineStartPos, int column) const;
    void moveCursor(std::size_t pos, bool extendSelection);
    void trackCursor();
    bool handleKey(std::uint16_t keyCode, bool shifted);
    void deleteRange(std::size_t from, std::size_t to);
    std::size_t selAnchor_ = 0;
    std::uint16_t prefix_ = 0;  // Ctrl+Q pending
    bool tracking_ = false;     // the editor moves its own scroll bars
};

class TFileEditor : public TEditor {
public:
    // Loads the file (a missing file starts empty); a file that cannot be read or is too
    // large leaves the editor invalid, so validView refuses its window.
    TFileEditor(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar,
                TIndicator* indicator, std::string fileName);
    void handleEvent(TEvent& event) override;
    bool valid(std::uint16_t command) override;
    bool loadFile();
    bool save();
    bool saveAs();
    bool saveFile();

    std::string fileName;  // empty: untitled
    bool loadFailed = false;

protected:
    void updateCommands() override;

private:
    THeapCharge charge_;  // the whole buffer (maxBufferSize), charged when the file loads
};

class TEditWindow : public TWindow {
public:
    TEditWindow(const TRect& bounds, std::string fileName, std::int16_t number);
    const std::string& getTitle(int maxWidth) const override;  // the file name, or "Untitled"
    TFileEditor* editor;

private:
    mutable std::string shownTitle_;
};

}  // namespace tv
