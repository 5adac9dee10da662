/*
 * Draws a one-line progress bar on standard error and wipes it again. Update limits how often it
 * draws, works out the speed and lets Line build the text, which it writes over the previous one.
 * Clear and Update share `shown_`: after a Clear the next Update draws at once, without waiting
 * for the redraw interval.
 */
#include "cli/progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace cli {
namespace {

constexpr auto kRedraw = std::chrono::milliseconds(100);
constexpr int kBarCells = 20;
constexpr int kDefaultColumns = 80;

// Asked anew for each drawing, so the bar follows a resized window. A reported width of 0 counts
// as unknown.
int TerminalColumns() {
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return kDefaultColumns;
}

// The last `columns` code points of a UTF-8 name, so that the end of a long path shows.
std::string Tail(std::string_view utf8, int columns) {
    int points = 0;
    // Bytes of the form 10xxxxxx continue a code point and are not counted.
    for (const char c : utf8) points += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    if (points <= columns) return std::string(utf8);
    std::size_t at = 0;
    // One point more is skipped to make room for the ellipsis: of 10 points in 4 columns, 7 go and
    // the last 3 follow it.
    for (int skip = points - columns + 1; at < utf8.size(); ++at) {
        if ((static_cast<unsigned char>(utf8[at]) & 0xC0) != 0x80 && skip-- == 0) break;
    }
    return "…" + std::string(utf8.substr(at));
}

}  // namespace

std::string HumanBytes(double bytes) {
    static const char* const kUnits[] = {"B", "KiB", "MiB", "GiB", "TiB"};
    int unit = 0;
    // 1536 becomes "1.5 KiB"; beyond TiB the number just grows.
    while (bytes >= 1024 && unit < 4) {
        bytes /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", bytes, kUnits[unit]);
    return text;
}

ProgressBar::ProgressBar(bool enabled)
    : enabled_(enabled), start_(std::chrono::steady_clock::now()) {}

std::string ProgressBar::Line(std::uint64_t done, std::uint64_t total, double bytesPerSecond,
                              std::string_view name, int columns) {
    // The cap at 1.0 also keeps the count of dots below from going negative. With 50 of 200 bytes
    // the fraction is 0.25: 5 cells filled, 15 dots.
    const double fraction = total == 0 ? 0.0 : std::min(1.0, double(done) / double(total));
    const int filled = static_cast<int>(fraction * kBarCells);
    std::string line = "[" + std::string(filled, '#') + std::string(kBarCells - filled, '.') + "]";
    char figures[96];
    std::snprintf(figures, sizeof figures, " %3d%% %s %s/s ", static_cast<int>(fraction * 100),
                  HumanBytes(double(done)).c_str(), HumanBytes(bytesPerSecond).c_str());
    line += figures;
    // One column stays free so that the line does not wrap, as "\r" could not return to its start
    // then.
    const int room = columns - 1 - static_cast<int>(line.size());
    if (room > 3) line += Tail(name, room);
    return line;
}

void ProgressBar::Update(std::uint64_t done, std::uint64_t total) {
    if (!enabled_) return;
    const auto now = std::chrono::steady_clock::now();
    if (shown_ && now - lastDrawn_ < kRedraw) return;
    lastDrawn_ = now;
    // Measured from the construction of the bar, so the speed is an average over the whole run.
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double speed = seconds > 0 ? double(done) / seconds : 0.0;
    const std::string line = Line(done, total, speed, name_, TerminalColumns());
    // The escape sequence erases what a longer earlier line left behind.
    std::fprintf(stderr, "\r%s\x1b[K", line.c_str());
    std::fflush(stderr);
    shown_ = true;
}

void ProgressBar::Clear() {
    if (!shown_) return;
    std::fputs("\r\x1b[K", stderr);
    std::fflush(stderr);
    shown_ = false;
}

}  // namespace cli
