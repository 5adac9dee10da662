// The shell's read-only text viewer: a window as large as the desktop showing a text file,
// scrollable in both directions. It serves the help file, file viewing and comments.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tv/memory.h"
#include "tv/scroll.h"
#include "tv/window.h"

namespace shell {

// Splits text into lines: CR LF, LF or a lone CR end a line, Ctrl-Z ends the text, and each
// line is cut at 255 characters.
std::vector<std::string> SplitTextLines(std::string_view text);

class TFileViewer : public tv::TScroller {
public:
    // Reads the file (a DOS path); a file that cannot be opened is reported in an error box
    // and leaves the viewer invalid.
    TFileViewer(const tv::TRect& bounds, tv::TScrollBar* hScrollBar, tv::TScrollBar* vScrollBar,
                const std::string& fileName);

    void draw() override;
    bool valid(std::uint16_t command) override;
    const std::vector<std::string>& lines() const { return lines_; }

private:
    void ReadFile(const std::string& fileName);
    std::vector<std::string> lines_;
    tv::THeapCharge charge_;  // the lines count against the framework's heap
    bool valid_ = false;
};

class TFileViewerWindow : public tv::TWindow {
public:
    // A window over the whole of `desktop`, titled with the file name as given.
    TFileViewerWindow(const tv::TRect& desktop, const std::string& fileName);
    TFileViewer* viewer = nullptr;
};

}  // namespace shell
