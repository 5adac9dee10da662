#include "shell/file_viewer.h"

#include <algorithm>

#include "common/screen.h"
#include "platform/dos/dos.h"
#include "tv/dialogs.h"

namespace shell {
namespace {

constexpr std::size_t kLineLimit = 255;
constexpr char kEndOfText = 0x1A;

}  // namespace

std::vector<std::string> SplitTextLines(std::string_view text) {
    text = text.substr(0, text.find(kEndOfText));
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        const std::string_view line = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        lines.emplace_back(line.substr(0, kLineLimit));
        if (end == std::string_view::npos) break;
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

TFileViewer::TFileViewer(const tv::TRect& bounds, tv::TScrollBar* hScrollBar,
                         tv::TScrollBar* vScrollBar, const std::string& fileName)
    : TScroller(bounds, hScrollBar, vScrollBar) {
    growMode = tv::gfGrowHiX | tv::gfGrowHiY;
    ReadFile(fileName);
}

void TFileViewer::ReadFile(const std::string& fileName) {
    const auto unreadable = [&fileName] {
        tv::messageBox(common::Cp437("Kann Datei ") + fileName + common::Cp437(" nicht öffnen."),
                       tv::mfError | tv::mfOKButton);
    };
    dos::File file;
    if (dos::Open(fileName, dos::Access::Read, file) != dos::errNone) {
        unreadable();
        return;
    }
    // A text larger than the framework's heap could never be held: reading stops there, and
    // the window is refused like any other that runs out of memory. A read error refuses it
    // as a file that cannot be opened, rather than showing a text cut short.
    std::string text;
    char block[4096];
    std::uint32_t got = 0;
    valid_ = true;
    for (;;) {
        if (file.Read(block, sizeof block, got) != dos::errNone) {
            unreadable();
            valid_ = false;
            return;
        }
        if (got == 0) break;
        text.append(block, got);
        if (text.size() > tv::maxAvail()) {
            valid_ = false;
            return;
        }
    }
    // Each line costs its characters and its string. A line is taken while the lines before it
    // leave the safety pool and it fits itself, as a window whose every line is charged in turn
    // would; the text is charged at once, since charging line by line would take and free a
    // growing block for every line.
    std::vector<std::string> lines = SplitTextLines(text);
    const std::size_t avail = tv::maxAvail();
    std::size_t charged = 0;
    for (const std::string& line : lines) {
        const std::size_t cost = line.size() + sizeof(std::string);
        if (avail - charged < tv::safetyPoolSize || cost > avail - charged) {
            valid_ = false;  // out of memory: the framework refuses the window
            return;
        }
        charged += cost;
    }
    if (!charge_.resize(charged)) {
        valid_ = false;
        return;
    }
    std::size_t longest = 0;
    for (const std::string& line : lines) longest = std::max(longest, line.size());
    lines_ = std::move(lines);
    setLimit(static_cast<int>(longest), static_cast<int>(lines_.size()));
}

void TFileViewer::draw() {
    const std::uint8_t color = getColor(1);
    for (int row = 0; row < size.y; ++row) {
        tv::TDrawBuffer buffer;
        buffer.moveChar(0, ' ', color, size.x);
        const std::size_t index = static_cast<std::size_t>(delta.y + row);
        if (index < lines_.size() && static_cast<std::size_t>(delta.x) < lines_[index].size()) {
            buffer.moveStr(
                0,
                std::string_view(lines_[index])
                    .substr(static_cast<std::size_t>(delta.x), static_cast<std::size_t>(size.x)),
                color);
        }
        writeLine(0, row, size.x, 1, buffer);
    }
}

bool TFileViewer::valid(std::uint16_t command) { return command != tv::cmValid || valid_; }

TFileViewerWindow::TFileViewerWindow(const tv::TRect& desktop, const std::string& fileName)
    : TWindow(desktop, fileName, tv::wnNoNumber) {
    options |= tv::ofTileable;
    tv::TScrollBar* horizontal = standardScrollBar(false, true);
    tv::TScrollBar* vertical = standardScrollBar(true, true);
    tv::TRect inside = getExtent();
    inside.grow(-1, -1);
    viewer = insert(std::make_unique<TFileViewer>(inside, horizontal, vertical, fileName));
}

}  // namespace shell
