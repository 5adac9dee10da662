#include "engine/screen.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "common/screen.h"
#include "platform/console/console.h"

namespace engine {
namespace {

constexpr std::string_view kTitleLine = "Hyperbale Version 2.2  Archivierer mit LZ77 + Huffman";
constexpr std::string_view kKeyHelp = " ESC Schließen   ";
constexpr std::string_view kMethodTexts[] = {
    "Methode: SuperFast Kompremierung", "Methode: Fast Kompremierung",
    "Methode: LessMem Kompremierung",   "Methode: Normale Kompremierung",
    "Methode: Max. Kompremierung",
};
constexpr std::string_view kScale = "0%       25%       50%       75%     100%";
constexpr int kScaleColumn = 20, kScaleRow = 20, kBarRow = 21;
constexpr int kCountColumn = 69, kCountRow = 20, kBytesRow = 21;
constexpr int kRatioColumn = 40, kLongNameRatioColumn = 65;
constexpr std::size_t kLongName = 37;
constexpr std::uint8_t kScaleMark = 0xFE, kScaleDot = 0xF9, kBarCell = 0xDB;

int lastLogNameLength = 0;

// Text at a 1-based screen position in the current attribute, drawn cell by cell.
void At(int x, int y, std::string_view cp437) {
    console::PutText(x - 1, y - 1, cp437, console::TextAttr());
}
void AtUtf8(int x, int y, std::string_view utf8) { At(x, y, common::Cp437(utf8)); }

void Fill(int x1, int y1, int x2, int y2, std::uint8_t background) {
    console::Window(x1, y1, x2, y2);
    console::TextBackground(background);
    console::ClrScr();
    console::Window(1, 1, console::kColumns, console::kRows);
}

std::string Repeat(std::string_view utf8, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += utf8;
    return text;
}

void CounterBox(int left, int width, std::string_view caption, std::uint32_t count,
                std::uint32_t bytes) {
    const int right = left + width + 1;
    AtUtf8(left, 19, "┌" + Repeat("─", width) + "┐");
    AtUtf8(left, 22, "└" + Repeat("─", width) + "┘");
    for (const int row : {20, 21}) {
        AtUtf8(left, row, "║");
        AtUtf8(right, row, "║");
    }
    AtUtf8(left + 3, 19, caption);
    At(left + 1, 20, "Datei: ");
    At(left + 7, 20, std::to_string(count));
    At(left + 1, 21, "Bytes: ");
    At(left + 7, 21, std::to_string(bytes));
}

// Runs `draw` on the whole screen in white on cyan and returns to the log window.
template <typename Draw>
void InCounterArea(Draw draw) {
    common::SavedLogCursor() = {console::WhereX(), console::WhereY()};
    console::Window(1, 1, console::kColumns, console::kRows);
    console::TextBackground(console::Cyan);
    console::TextColor(console::White);
    draw();
    common::RestoreLogWindow();
}

void DrawBar(int cells) {
    const std::uint8_t attr = console::MakeAttr(console::Yellow, console::Cyan);
    for (int i = 0; i < cells; ++i) {
        console::PutCell(kScaleColumn - 1 + i, kBarRow - 1, {kBarCell, attr});
    }
}

int BarCells(const EngineState& state) {
    const std::uint64_t cells =
        std::uint64_t{kBarCells} * state.processedBytes / state.selectedBytes;
    return static_cast<int>(std::min<std::uint64_t>(cells, kBarCells));
}

}  // namespace

void SetUpScreen(const EngineState& state) {
    Fill(1, 1, console::kColumns, console::kRows, console::Black);
    Fill(1, 1, console::kColumns, 24, console::LightGray);
    console::TextColor(console::Black);
    At(1, 1, " " + std::string(kTitleLine));

    console::TextColor(console::White);
    Fill(1, 2, console::kColumns, 23, console::Blue);
    AtUtf8(1, 2, "╔" + Repeat("═", 78) + "╗");
    AtUtf8(1, 23, "╚" + Repeat("═", 78) + "╝");
    for (int row = 3; row <= 22; ++row) {
        AtUtf8(1, row, "║");
        AtUtf8(console::kColumns, row, "║");
    }

    Fill(2, 19, 79, 22, console::Cyan);
    console::TextColor(console::White);
    CounterBox(2, 15, " Ausgewählt ", state.selectedCount, state.selectedBytes);
    CounterBox(62, 16, " Fortschritt ", state.processedCount, state.processedBytes);
    At(kScaleColumn, kScaleRow, kScale);
    for (int cell = 0; cell < kBarCells; ++cell) {
        const std::uint8_t glyph = cell % 10 == 0 ? kScaleMark : kScaleDot;
        At(kScaleColumn + cell, kBarRow, std::string(1, static_cast<char>(glyph)));
    }

    console::TextBackground(console::LightGray);
    console::TextColor(console::Black);
    AtUtf8(1, 24, kKeyHelp);
    const std::string_view word = state.operation;
    if (!word.starts_with("test") && !word.starts_with("extr")) {
        const std::string_view method = kMethodTexts[std::min<std::size_t>(state.method, 4)];
        At(console::kColumns - static_cast<int>(method.size()), 24, method);
    }
    console::TextBackground(console::Black);
}

void ShowTitle(const EngineState& state, const OperationTitle& title) {
    console::Window(1, 1, console::kColumns, console::kRows);
    console::TextBackground(console::Blue);
    console::TextColor(console::White);
    const int column = title.column - static_cast<int>(state.archiveTitle.size() / 2);
    At(column, 2, common::Cp437(title.text) + state.archiveTitle + " ");
    common::SavedLogCursor() = {1, 1};
    common::RestoreLogWindow();
}

void LogLine(std::string_view text) {
    console::WriteLn();
    console::Write(text);
    lastLogNameLength = static_cast<int>(text.size());
}

void LogText(std::string_view text) { console::Write(text); }

void LogComment(std::string_view bytes) {
    console::WriteLn();
    console::Write(bytes);
}

void UpdateBytes(const EngineState& state) {
    InCounterArea([&state] {
        At(kCountColumn, kBytesRow, std::to_string(state.processedBytes));
        if (state.selectedBytes != 0) DrawBar(BarCells(state));
    });
}

void UpdateCount(const EngineState& state) {
    InCounterArea([&state] { At(kCountColumn, kCountRow, std::to_string(state.processedCount)); });
}

void ShowFullBar(const EngineState& state) {
    InCounterArea([&state] {
        At(kCountColumn, kBytesRow, std::to_string(state.processedBytes));
        DrawBar(kBarCells);
    });
}

void ShowRatio(std::uint32_t packedBytes, std::uint32_t fileSize) {
    const double ratio = fileSize == 0 ? 0.0 : double(packedBytes) / double(fileSize);
    char text[32];
    std::snprintf(text, sizeof text, " Ratio: %4.3f", ratio);
    const bool longName = lastLogNameLength > static_cast<int>(kLongName);
    console::GotoXY(longName ? kLongNameRatioColumn : kRatioColumn, console::WhereY());
    console::Write(text);
}

}  // namespace engine
