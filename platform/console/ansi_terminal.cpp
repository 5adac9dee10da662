// The ANSI/VT100 terminal back end: raw terminal modes through termios, output as escape
// sequences and UTF-8, input decoded by DecodeVtInput. It needs no terminfo files, so that
// a statically linked program runs on any Linux terminal.
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/console/terminal_support.h"
#include "platform/console/vt_input.h"

namespace console {
namespace {

// How long an ESC waits for the rest of a sequence before it counts as the Esc key.
constexpr int kEscapeWaitMs = 30;

// A window-size change only has to interrupt the wait for input.
void OnWindowChange(int) {}

// A terminal may take only part of a buffer, so the loop goes on from `done`. EINTR is retried
// because the handler of SIGWINCH can interrupt a write; a result of 0 counts as failure, or the
// loop might never end.
bool WriteAll(const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// The leading 0 resets all attributes, so nothing carries over from the cell before. Colours 0-7
// use the codes 30-37 and 40-47, 8-15 the bright ones: foreground 12 on background 1 gives
// "\033[0;94;41m".
void AppendSgr(std::string& out, uint8_t attr) {
    const CellColours colours = ColoursOf(attr);
    const int fg = AnsiColour(colours.foreground), bg = AnsiColour(colours.background);
    out += "\033[0;";
    out += std::to_string(fg < 8 ? 30 + fg : 90 + fg - 8);
    out += ';';
    out += std::to_string(bg < 8 ? 40 + bg : 100 + bg - 8);
    out += 'm';
}

// Terminals count from 1 and take the row first: column 0, row 24 becomes "\033[25;1H".
void AppendMove(std::string& out, int column, int row) {
    out += "\033[" + std::to_string(row + 1) + ';' + std::to_string(column + 1) + 'H';
}

class AnsiBackend final : public Backend {
public:
    // The checks come before any change to the terminal, and the signal handling is set up before
    // the modes change. On false, MakeAnsiBackend returns nullptr and the console falls back to
    // the headless back end.
    bool Open() {
        if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
        const char* type = std::getenv("TERM");
        if (CannotPlaceCursor(type)) RefuseTerminalType(type);
        struct termios modes;
        if (tcgetattr(STDIN_FILENO, &modes) != 0) return false;
        RestoreTerminalOnSignals(kTerminalReset);
        // SIGWINCH is ignored by default and would then not interrupt poll; with a handler poll
        // fails with EINTR and WaitInput gets to look at the size.
        struct sigaction action {};
        action.sa_handler = OnWindowChange;
        sigemptyset(&action.sa_mask);
        sigaction(SIGWINCH, &action, nullptr);
        // Keys come at once and without echo. ISIG stays as it was, so this does not turn off the
        // signal keys such as Ctrl-C. With ICRNL off, Enter arrives as CR and stays distinct from
        // LF; with IXON off, Ctrl-S and Ctrl-Q reach the program.
        modes.c_lflag &= tcflag_t(~(ICANON | ECHO | IEXTEN));
        modes.c_iflag &= tcflag_t(~(IXON | ICRNL | INLCR | ISTRIP));
        // With both at 0 read never blocks; poll in ReadBytes does all the waiting.
        modes.c_cc[VMIN] = 0;
        modes.c_cc[VTIME] = 0;
        if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &modes) != 0) return false;
        return WriteAll(std::string(kAltKeysAsEscape) + "\033[?1049h\033[H\033[2J");
    }

    // Keeps the image in last_ first, so that WaitInput can show it again after a size change even
    // if the window is too small for it now.
    void Present(const ScreenImage& image) override {
        last_ = image;
        struct winsize size {};
        const bool known = ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0;
        const int columns = known ? size.ws_col : kColumns, rows = known ? size.ws_row : kRows;
        if (columns < kColumns || rows < kRows) {
            ShowTooSmall(columns, rows);
            return;
        }
        // After a size change the terminal's contents are unknown, so the screen is cleared and
        // every cell is sent again.
        if (columns != columns_ || rows != rows_) {
            columns_ = columns;
            rows_ = rows;
            shownValid_ = false;
            out_ += "\033[0m\033[2J";
        }
        // -1 matches no cell, so the first changed cell sends both a move and its colours.
        int attr = -1, atColumn = -1, atRow = -1;
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                const Cell cell = image.cells[row * kColumns + column];
                if (shownValid_ && shown_.cells[row * kColumns + column] == cell) continue;
                // The terminal's cursor advances by itself, so a run of changed cells needs one
                // move: after column 10, atColumn is 11 and column 11 follows directly. A new row
                // gets its own move.
                if (row != atRow || column != atColumn) AppendMove(out_, column, row);
                if (cell.attr != attr) AppendSgr(out_, cell.attr);
                attr = cell.attr;
                const char glyph = char(cell.ch);
                out_ += Cp437ToUtf8(std::string_view(&glyph, 1));
                atRow = row;
                atColumn = column + 1;
            }
        }
        shown_ = image;
        shownValid_ = true;
        if (ShapeVisible(image.cursorShape)) {
            AppendMove(out_, image.cursorColumn, image.cursorRow);
            out_ += "\033[?25h";
        } else {
            out_ += "\033[?25l";
        }
        FlushOutput();
    }

    bool PollInput(Event& event) override { return WaitInput(event, 0); }

    // Decodes the bytes in pending_ before it reads more, since one read can bring several events.
    // Bytes that decode to no event are dropped and the loop goes on with the rest.
    bool WaitInput(Event& event, int timeoutMs) override {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (true) {
            if (!pending_.empty()) {
                VtDecoded decoded = DecodeVtInput(pending_, false, vtState_);
                if (decoded.consumed == 0) {  // a sequence begun: its rest comes at once or never
                    if (ReadBytes(kEscapeWaitMs)) continue;
                    decoded = DecodeVtInput(pending_, true, vtState_);
                }
                pending_.erase(0, decoded.consumed);
                if (decoded.event) {
                    event = *decoded.event;
                    return true;
                }
                continue;
            }
            int wait = -1;
            if (timeoutMs >= 0) {
                wait = int(std::chrono::duration_cast<std::chrono::milliseconds>(
                               deadline - std::chrono::steady_clock::now())
                               .count());
                // A negative wait would mean "without limit" to poll, so a deadline already passed
                // becomes 0.
                if (wait < 0) wait = 0;
            }
            if (!ReadBytes(wait)) {
                // A failed read may be just a signal, so a wait without limit ends only when the
                // input itself has ended.
                if (inputEnded_ && timeoutMs < 0) return false;
                if (timeoutMs >= 0 && std::chrono::steady_clock::now() >= deadline) return false;
            }
            if (SizeChanged()) Present(last_);
        }
    }

    // Mode 1002 reports presses, releases and moves with a button held; 1006 selects the SGR form
    // of the reports, which has no limit on large coordinates.
    void SetMouseReporting(bool on) override {
        out_ += on ? "\033[?1002h\033[?1006h" : "\033[?1002l\033[?1006l";
        FlushOutput();
    }

    void Speaker(unsigned hz) override {
        if (hz != 0 && ringBell_) {
            out_ += '\a';
            FlushOutput();
        }
    }

    void Sleep(unsigned ms) override { usleep(useconds_t(ms) * 1000); }

    // The reset sequences are flushed before the saved modes return.
    void Shutdown() override {
        out_ += "\033[0m\033[2J";
        out_ += kTerminalReset;
        FlushOutput();
        RestoreSavedTerminalModes();
    }

    bool scripted() const override { return false; }

private:
    // Reads what is there within timeoutMs (negative: without limit); false when nothing came.
    bool ReadBytes(int timeoutMs) {
        struct pollfd input {
            STDIN_FILENO, POLLIN, 0
        };
        const int ready = poll(&input, 1, timeoutMs);
        if (ready <= 0) return false;
        char buffer[256];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            // Nothing read although poll reported input means the end of the input; EINTR and
            // EAGAIN are passing conditions.
            inputEnded_ = n == 0 || (errno != EINTR && errno != EAGAIN);
            return false;
        }
        pending_.append(buffer, size_t(n));
        return true;
    }

    bool SizeChanged() const {
        struct winsize size {};
        return ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 &&
               (size.ws_col != columns_ || size.ws_row != rows_);
    }

    // Recording the size stops SizeChanged from reporting it again; clearing shownValid_ forces a
    // full redraw once the window is large enough.
    void ShowTooSmall(int columns, int rows) {
        columns_ = columns;
        rows_ = rows;
        shownValid_ = false;
        out_ += "\033[0m\033[2J\033[?25l";
        const std::vector<std::string> lines = TooSmallMessage(columns, rows);
        const int top = std::max(0, (rows - int(lines.size())) / 2);
        for (size_t i = 0; i < lines.size() && top + int(i) < rows; ++i) {
            // One code page 437 byte is one column, while UTF-8 would count an umlaut twice and
            // put the line off centre.
            const int length = int(Utf8ToCp437(lines[i]).size());
            AppendMove(out_, std::max(0, (columns - length) / 2), top + int(i));
            out_ += lines[i];
        }
        FlushOutput();
    }

    void FlushOutput() {
        if (!out_.empty()) WriteAll(out_);
        out_.clear();
    }

    ScreenImage shown_, last_;
    bool shownValid_ = false;
    int columns_ = 0, rows_ = 0;
    std::string out_, pending_;
    VtState vtState_;
    bool inputEnded_ = false;
    const bool ringBell_ = SpeakerRingsBell();
};

}  // namespace

std::unique_ptr<Backend> MakeAnsiBackend() {
    auto backend = std::make_unique<AnsiBackend>();
    if (!backend->Open()) return nullptr;
    return backend;
}

}  // namespace console
