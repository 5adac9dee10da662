// F3: a checkered floor in perspective that moves by rotating 100 colour registers.
#include <array>
#include <cstdint>

#include "info/info.h"
#include "info/retrace.h"

namespace info {
namespace {

constexpr std::uint8_t kDarkBlue[3] = {0, 0, 33};
constexpr std::uint8_t kWhite[3] = {63, 63, 63};

// A remainder from 0 to 9 for any dividend, so the colour table is never left.
int Wrap10(int value) { return (value % 10 + 10) % 10; }

void SetEntry(std::array<std::uint8_t, 768>& buffer, int entry, const std::uint8_t (&rgb)[3]) {
    for (int c = 0; c < 3; ++c) buffer[entry * 3 + c] = rgb[c];
}

// The DAC moves on to the next component after each byte, so the caller sets the index port once
// beforehand.
void WriteDac(vga::Machine& machine, const std::uint8_t* bytes, int count) {
    for (int i = 0; i < count; ++i) machine.Out(vga::kDacDataPort, bytes[i]);
}

void DiscardKeyCodes(vga::Machine& machine) {
    while (machine.KeyCodeWaiting()) machine.ReadKeyCode();
}

}  // namespace

void FloorDemo(Viewer& viewer) {
    vga::Machine& machine = viewer.vga;
    RestoreCursor(viewer);
    machine.SetVideoMode(vga::kGraphicsMode);

    std::uint8_t floorColours[10][10];
    // Numbers the tiles' cells 1 to 100, u = 2 and v = 3 giving 24, and leaves colour 0 to the
    // background.
    for (int u = 0; u < 10; ++u) {
        for (int v = 0; v < 10; ++v) floorColours[u][v] = static_cast<std::uint8_t>(10 * u + v + 1);
    }
    std::array<std::uint8_t, 768> palette{};
    machine.Out(vga::kDacReadIndexPort, 0);
    for (std::uint8_t& component : palette) component = machine.In(vga::kDacDataPort);
    for (int entry = 1; entry <= 100; ++entry) SetEntry(palette, entry, kDarkBlue);
    // Two blocks of 5 by 5 cells turn white, u and v both 0 to 4 or both 5 to 9 (56 is 10 * 5 + 5
    // + 1). The other two stay blue, which makes the checks.
    for (int u = 0; u < 5; ++u) {
        for (int v = 0; v < 5; ++v) {
            SetEntry(palette, 10 * u + v + 1, kWhite);
            SetEntry(palette, 10 * u + v + 56, kWhite);
        }
    }
    machine.Out(vga::kDacWriteIndexPort, 0);
    WaitUntilRetrace(machine);
    WriteDac(machine, palette.data(), 384);
    WaitUntilRetrace(machine);
    // Continues at register 128 without a new index, as the first half ended there.
    WriteDac(machine, palette.data() + 384, 384);

    for (int y = 110; y < 200; ++y) {
        // Grows from 280 in row 110 to 1704 in row 199, so cells look larger towards the bottom.
        // At y = 110, x = 159, u is 210 * 120 / 280 = 90 and v is 159, which gives cell (0, 9),
        // colour 10.
        int depth = 16 * y - 1480;
        if (depth == 0) depth = 1;
        for (int x = 0; x < 320; ++x) {
            const int u = (y + 100) * 120 / depth;
            const int v = (x - 159) * 120 / depth + 159;
            machine.WriteMemory(vga::kGraphicsSegment, static_cast<std::uint16_t>(320 * y + x),
                                floorColours[Wrap10(u)][Wrap10(v)]);
        }
    }
    // Keys pressed while the floor was drawn would otherwise end the loop below at once.
    DiscardKeyCodes(machine);
    SetPaletteLevel(viewer, 63);

    while (!machine.KeyCodeWaiting()) {
        // Each row of ten colours takes the next row's; the first row goes to the end.
        std::uint8_t kept[30];
        for (int i = 0; i < 30; ++i) kept[i] = palette[3 + i];
        // Copies upwards in place; this works because the source lies 30 bytes ahead of the
        // target. The pixels never change, and after ten passes the colours are back where they
        // began.
        for (int i = 3; i < 3 + 270; ++i) palette[i] = palette[i + 30];
        for (int i = 0; i < 30; ++i) palette[3 + 270 + i] = kept[i];
        // The index is set before the wait, so that the 300 data bytes can follow as soon as it
        // returns. Register 0 is left out.
        machine.Out(vga::kDacWriteIndexPort, 1);
        WaitUntilRetrace(machine);
        WriteDac(machine, palette.data() + 3, 300);
    }
    machine.ReadKeyCode();
    // Drops further waiting keys too, such as repeats of a held key, before the page reads the
    // keyboard again.
    DiscardKeyCodes(machine);
    machine.SetVideoMode(vga::kTextMode);
}

}  // namespace info
