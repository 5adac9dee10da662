// The file dialog and the change-directory dialog, on the DOS layer's file services.
//
// The file dialog offers the files of the current directory that match its wildcard, and
// the subdirectories, in a two-column list labelled "~D~atei(en)"; typing a name and Enter
// (or OK, or a double click on a file) accepts it, a directory or a path with a wildcard
// changes what the list shows. The result is a full DOS path; a name typed without an
// extension gets the wildcard's. The change-directory dialog shows the path of the current
// directory as a tree, moves through it, and on OK makes the chosen directory current.
// Both remember what was accepted in their history list (history.h).
#pragma once

#include <string>
#include <vector>

#include "tv/dialogs.h"
#include "tv/history.h"

namespace tv {

class TInputLine;
class TListBox;
class TParamText;

enum : std::uint16_t {
    fdOKButton = 0x0001,   // an OK button (else an Open button)
    fdNoLoadDir = 0x0100,  // do not read the directory at construction
};

// The dialogs' texts, in code page 437.
struct TFileDialogTexts {
    static constexpr std::string_view filesLabel = "~D~atei(en)";
    static constexpr std::string_view ok = "O~K~";
    static constexpr std::string_view open = "~O~ffnen";
    static constexpr std::string_view cancel = "Abbruch";
    static constexpr std::string_view tooManyFiles = "Zuviele Dateien";
    static constexpr std::string_view invalidDrive = "Ung\x81ltiges Laufwerk oder Verzeichnis.";
    static constexpr std::string_view invalidName = "Ung\x81ltiger Dateiname.";
    static constexpr std::string_view dirTitle = "Verzeichnis wechseln";
    static constexpr std::string_view dirNameLabel = "Verzeichnis~n~ame";
    static constexpr std::string_view dirTreeLabel = "Verzeichnis~b~aum";
    static constexpr std::string_view chDir = "~W~echseln";
    static constexpr std::string_view revert =
        "~Z~ur\x81"
        "ck";
};

class TFileDialog : public TDialog {
public:
    TFileDialog(std::string wildCard, std::string title, std::string inputLabel,
                std::uint16_t options, std::uint8_t historyId);
    // The chosen name as a full path (meaningful after the dialog ended with cmOK).
    std::string getFileName() const;
    void handleEvent(TEvent& event) override;
    bool valid(std::uint16_t command) override;

    // The directory shown (full DOS path ending in "\") and its mask.
    std::string directory;
    std::string wildCard;
    // Most names the list holds; a directory with more shows "Zuviele Dateien".
    static constexpr std::size_t maxFiles = 1000;

private:
    void readDirectory();
    std::string expandedInput() const;  // the typed name as a full path ("" when invalid)
    bool applyInput();                  // false: the input named a file (the dialog may end)
    TInputLine* fileName_;
    TListBox* fileList_;
    TParamText* info_;
    std::uint8_t historyId_;
};

class TChDirDialog : public TDialog {
public:
    explicit TChDirDialog(std::uint8_t historyId);
    void handleEvent(TEvent& event) override;
    bool valid(std::uint16_t command) override;

private:
    void showTree(const std::string& path);  // the tree of path's ancestors and children
    std::string chosenPath() const;
    TInputLine* dirInput_;
    TListBox* dirList_;
    std::vector<std::string> paths_;  // full path of each tree line
    std::string shownPath_;
    std::uint8_t historyId_;
};

// Expands a DOS path against the current drive and directory ("..", ".", drive letters),
// in upper case. Empty when it cannot be formed.
std::string fexpand(const std::string& path);

}  // namespace tv
