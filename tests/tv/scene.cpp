/*
 * Puts a scripted key sequence on a headless console and turns the screen into rows of text and
 * attributes that tests can cut up. startScene resets the console and queues the keys;
 * SceneApp::getEvent then meets them one by one and stores a Snapshot for each F12. The demo
 * builders supply a status line and a menu bar in the form the SceneApp constructor takes.
 */
#include "tests/tv/scene.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tvtest {
namespace {

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Cuts a UTF-8 line to the code points [left, right).
std::string columns(const std::string& line, int left, int right) {
    std::string out;
    int column = 0;
    for (std::size_t i = 0; i < line.size();) {
        // The lead byte tells the length of the sequence: "ä" begins with 0xC3, so two bytes are
        // copied together and count as one column.
        std::size_t len = 1;
        const auto c = static_cast<unsigned char>(line[i]);
        if (c >= 0xF0) len = 4;
        else if (c >= 0xE0) len = 3;
        else if (c >= 0xC0) len = 2;
        if (column >= left && column < right) out += line.substr(i, len);
        i += len;
        ++column;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

}  // namespace

std::string Snapshot::rows(int from, int to, int left, int right) const {
    std::string out;
    for (int r = from; r <= to; ++r) {
        if (r > from) out += '\n';
        // A row outside the snapshot adds no text, but its "\n" stays, so the result has to - from
        // line breaks whatever the screen holds.
        if (r >= 0 && r < static_cast<int>(text.size())) out += columns(text[r], left, right);
    }
    return out;
}

unsigned Snapshot::attr(int column, int row) const {
    // Each cell takes two hex digits, so column 5 is read from characters 10 and 11. A row or
    // column off the screen throws instead of giving a value.
    return static_cast<unsigned>(std::stoul(attributes.at(row).substr(column * 2, 2), nullptr, 16));
}

SceneApp::SceneApp(StatusLineMaker status, MenuBarMaker menu) : TApplication(status, menu) {}

void SceneApp::getEvent(tv::TEvent& event) {
    TApplication::getEvent(event);
    if (event.what == tv::evKeyDown && event.keyDown.keyCode == console::FunctionKey(12)) {
        // Repaints first so that the dumps show the views as they are now; the event is then
        // cleared so that no view sees the F12.
        forceRepaint();
        snapshots.push_back(
            {splitLines(console::DumpText()), splitLines(console::DumpAttributes())});
        event.what = tv::evNothing;
    }
}

void startScene(const std::string& script) {
    console::ResetHeadless();
    // A failed ASSERT leaves only this function; the calling test is marked as failed but runs on.
    ASSERT_TRUE(console::InjectKeys(script)) << script;
}

std::unique_ptr<tv::TStatusLine> demoStatusLine(tv::TRect screen) {
    // b.y is exclusive: on a screen of 25 rows the line gets a.y = 24, the last row.
    screen.a.y = screen.b.y - 1;
    return std::make_unique<tv::TStatusLine>(
        screen,
        std::vector<tv::TStatusDef>{
            {0,
             0,
             {{"~Alt+X~ Ende", tv::kbAltX, tv::cmQuit}, {cp("~F10~ Menü"), tv::kbF10, tv::cmMenu}}},
            {7, 7, {{"Hinweis sieben"}, {"~Alt+X~ Ende", tv::kbAltX, tv::cmQuit}}},
        });
}

std::unique_ptr<tv::TMenuBar> demoMenuBar(tv::TRect screen) {
    screen.b.y = screen.a.y + 1;
    using tv::menuItem;
    return std::make_unique<tv::TMenuBar>(
        screen, std::vector<tv::TMenuItem>{
                    tv::subMenu("~E~rstes", 0,
                                {menuItem("~A~lpha", "F2", tv::kbF2, cmAlpha, 7),
                                 menuItem("~B~eta", "Alt+F3", tv::kbAltF3, cmBeta, 0)}),
                    tv::subMenu("~Z~weites", 0, {menuItem("~G~amma", "", tv::kbNoKey, cmGamma, 0)}),
                });
}

}  // namespace tvtest
