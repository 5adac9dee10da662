// Draws a double-line box with code page 437 glyphs and colours, waits for a key (or a
// double click; Ctrl-F4 opens the disk prompt, whose changes it shows), shows its BIOS key word,
// restores the terminal and prints the key word on standard output. The terminal test runs it in
// tmux; the headless tests run it with a key script.
#include <cstdio>

#include "platform/console/console.h"

using namespace console;
using namespace std::string_view_literals;

int main() {
    SetTextAttr(MakeAttr(LightGray, Black));
    ClrScr();
    Window(20, 8, 61, 14);
    TextBackground(Blue);
    TextColor(White);
    ClrScr();
    Window(1, 1, 80, 25);
    GotoXY(20, 8);
    Write("\xC9" + std::string(40, '\xCD') + "\xBB");
    for (int y = 9; y <= 13; ++y) {
        GotoXY(20, y);
        Write("\xBA");
        GotoXY(61, y);
        Write("\xBA");
    }
    GotoXY(20, 14);
    Write("\xC8" + std::string(40, '\xCD') + "\xBC");
    GotoXY(30, 8);
    Write(" Konsole \x01 \x84\x94\x81\xE1 ");
    GotoXY(24, 10);
    TextColor(Yellow);
    Write("\xDB\xB2\xB1\xB0 Hyperbale \x18\x19\x1A\x1B");
    GotoXY(24, 11);
    TextColor(LightCyan);
    Write("\x1b[2J\x1b[31m\x0e\x0f\x9b\x00\x7f"sv);  // control bytes are glyphs, never sequences
    GotoXY(24, 12);
    TextColor(140);
    Write(
        "Bitte eine Taste dr\x81"
        "cken");
    // Ctrl-F4 never arrives as a key: it opens the disk prompt over drive A:, whose changes
    // the box shows.
    int disk = 1, diskChanges = 0;
    DiskChangeHook hook;
    hook.inDrive = [&disk] { return DiskInDrive{'A', disk, disk + 1}; };
    hook.insert = [&disk, &diskChanges](int wanted) {
        disk = wanted == 0 ? disk + 1 : wanted;
        char text[24];
        std::snprintf(text, sizeof text, "Diskwechsel %d", ++diskChanges);
        PutText(23, 10, text, MakeAttr(White, Blue));
        return true;
    };
    SetDiskChangeHook(hook);
    // A key or a double click ends the demo; a single click is shown and the demo goes on.
    SetMouseReporting(true);
    char text[40];
    for (Event event; WaitEvent(event, -1);) {
        if (event.kind == EventKind::Key) {
            std::snprintf(text, sizeof text, "Taste %04X", unsigned(event.key));
        } else if (event.kind == EventKind::MouseDown) {
            std::snprintf(text, sizeof text, "Maus %d,%d%s", event.column, event.row,
                          event.doubleClick ? " doppelt" : "");
        } else {
            continue;
        }
        GotoXY(24, 13);
        SetTextAttr(MakeAttr(White, Blue));
        Write(text);
        ClrEol();
        GotoXY(61, 13);
        Write("\xBA");
        if (event.kind == EventKind::Key || event.doubleClick) break;
    }
    Shutdown();
    std::printf("%s\n", text);
    return 0;
}
