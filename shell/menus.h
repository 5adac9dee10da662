// The shell's menu bar and status line: every menu item with its key, command and help
// context, and the status line's key lists and hint lines by help context.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "tv/geometry.h"
#include "tv/menus.h"

namespace shell {

// One item of a pull-down menu; `hint` is what the status line shows while it is highlighted
// (empty: no status definition, the line stays empty).
struct MenuEntry {
    std::string_view text;
    std::string_view keyText;
    std::uint16_t keyCode;
    std::uint16_t command;
    std::uint16_t helpCtx;
    std::string_view hint;
};

struct MenuTitle {
    std::string_view text;
    std::uint16_t helpCtx;
    std::string_view hint;  // empty: the status line of this context (default or none)
};

// The commands the menus offer, in menu order.
std::vector<std::uint16_t> MenuCommands();
// The commands of the status line's keys while the focused view has help context `helpCtx`.
std::vector<std::uint16_t> StatusLineCommands(std::uint16_t helpCtx);

// The menu bar at the top line of `screen`, and the status line at its bottom line.
std::unique_ptr<tv::TMenuBar> MakeShellMenuBar(tv::TRect screen);
std::unique_ptr<tv::TStatusLine> MakeShellStatusLine(tv::TRect screen);

}  // namespace shell
