// Scripted scenes for the framework's tests: a headless screen, keys and mouse actions in the
// console's script notation, and screen snapshots taken at the "F12" key of a script.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/console.h"
#include "tv/tv.h"

namespace tvtest {

struct Snapshot {
    std::vector<std::string> text;        // 25 rows of UTF-8, trailing blanks cut
    std::vector<std::string> attributes;  // 25 rows of 80 two-digit hex attributes
    // Rows from..to (inclusive), columns [left, right), trailing blanks cut, joined by "\n".
    std::string rows(int from, int to, int left = 0, int right = 80) const;
    // The attribute byte of one cell.
    unsigned attr(int column, int row) const;
};

// An application whose getEvent turns the key F12 into a snapshot of the screen.
class SceneApp : public tv::TApplication {
public:
    SceneApp(StatusLineMaker status = nullptr, MenuBarMaker menu = nullptr);
    void getEvent(tv::TEvent& event) override;
    std::vector<Snapshot> snapshots;
    const Snapshot& last() const { return snapshots.back(); }
};

// Code page 437 text from the UTF-8 of the test sources.
inline std::string cp(std::string_view utf8) { return console::Utf8ToCp437(utf8); }

// A fresh headless console with the script queued (an invalid script fails the test).
void startScene(const std::string& script);

// A status line of one definition, Alt+X quitting; and a menu bar with two menus.
std::unique_ptr<tv::TStatusLine> demoStatusLine(tv::TRect screen);
std::unique_ptr<tv::TMenuBar> demoMenuBar(tv::TRect screen);
enum : std::uint16_t { cmAlpha = 100, cmBeta = 101, cmGamma = 102 };

}  // namespace tvtest
