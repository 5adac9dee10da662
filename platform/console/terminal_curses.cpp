// The ncursesw terminal back end: the only file that knows ncurses. Cells are drawn as wide
// characters (code page 437 glyphs in Unicode) in 16 colours; ncurses sends only what
// changed. Without a usable terminfo entry the ANSI back end takes over.
#include <langinfo.h>
#include <locale.h>
#include <ncurses.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/console/keys.h"
#include "platform/console/terminal_support.h"
#include "platform/console/vt_input.h"

namespace console {
namespace {

// How long an ESC waits for the key that Alt sends after it.
constexpr int kAltWaitMs = 25;

// The terminal has hung up, or standard input is closed.
bool InputEnded() {
    struct pollfd input {
        STDIN_FILENO, POLLIN, 0
    };
    return poll(&input, 1, 0) > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

bool UsingUtf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr &&
           (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// Keys that ncurses names only through their terminfo capability ("kLFT5" = Ctrl-Left).
std::optional<Event> KeyByCapabilityName(const char* capability) {
    if (capability == nullptr) return std::nullopt;
    std::string_view name(capability);
    static constexpr struct {
        std::string_view capability, key;
    } kKeys[] = {
        {"kUP", "Up"},   {"kDN", "Down"},  {"kLFT", "Left"}, {"kRIT", "Right"}, {"kHOM", "Home"},
        {"kEND", "End"}, {"kPRV", "PgUp"}, {"kNXT", "PgDn"}, {"kIC", "Ins"},    {"kDC", "Del"},
    };
    if (name == "kpADD") return NamedKeyEvent("Gray+", Modifier::None);
    if (name == "kpSUB") return NamedKeyEvent("Gray-", Modifier::None);
    if (name == "kpMUL") return NamedKeyEvent("Gray*", Modifier::None);
    for (const auto& k : kKeys) {
        if (name.size() == k.capability.size() + 1 &&
            name.substr(0, k.capability.size()) == k.capability && name.back() >= '2' &&
            name.back() <= '8')
            return NamedKeyEvent(k.key, FromXtermModifier(name.back() - '0'));
    }
    return std::nullopt;
}

std::optional<Event> FunctionKeyEvent(int n) {
    // xterm numbering: F13-F24 Shift, F25-F36 Ctrl, F37-F48 Ctrl+Shift, F49-F60 Alt.
    static constexpr Modifier kModifiers[] = {Modifier::None, Modifier::Shift, Modifier::Ctrl,
                                              Modifier::Ctrl, Modifier::Alt};
    if (n < 1 || n > 60) return std::nullopt;
    const Modifier modifier = kModifiers[(n - 1) / 12];
    return KeyEvent(ModifiedFunctionKey((n - 1) % 12 + 1, modifier), ShiftBits(modifier));
}

std::optional<Event> SpecialKey(int code) {
    if (code >= KEY_F(1) && code <= KEY_F(60)) return FunctionKeyEvent(code - KEY_F(0));
    switch (code) {
        case KEY_UP: return NamedKeyEvent("Up", Modifier::None);
        case KEY_DOWN: return NamedKeyEvent("Down", Modifier::None);
        case KEY_LEFT: return NamedKeyEvent("Left", Modifier::None);
        case KEY_RIGHT: return NamedKeyEvent("Right", Modifier::None);
        case KEY_HOME: return NamedKeyEvent("Home", Modifier::None);
        case KEY_END: return NamedKeyEvent("End", Modifier::None);
        case KEY_PPAGE: return NamedKeyEvent("PgUp", Modifier::None);
        case KEY_NPAGE: return NamedKeyEvent("PgDn", Modifier::None);
        case KEY_IC: return NamedKeyEvent("Ins", Modifier::None);
        case KEY_DC: return NamedKeyEvent("Del", Modifier::None);
        case KEY_BACKSPACE: return NamedKeyEvent("Backspace", Modifier::None);
        case KEY_ENTER: return NamedKeyEvent("Enter", Modifier::None);
        case KEY_BTAB: return NamedKeyEvent("Tab", Modifier::Shift);
        case KEY_SR: return NamedKeyEvent("Up", Modifier::Shift);
        case KEY_SF: return NamedKeyEvent("Down", Modifier::Shift);
        case KEY_SLEFT: return NamedKeyEvent("Left", Modifier::Shift);
        case KEY_SRIGHT: return NamedKeyEvent("Right", Modifier::Shift);
        case KEY_SHOME: return NamedKeyEvent("Home", Modifier::Shift);
        case KEY_SEND: return NamedKeyEvent("End", Modifier::Shift);
        case KEY_SPREVIOUS: return NamedKeyEvent("PgUp", Modifier::Shift);
        case KEY_SNEXT: return NamedKeyEvent("PgDn", Modifier::Shift);
        case KEY_SIC: return NamedKeyEvent("Ins", Modifier::Shift);
        case KEY_SDC: return NamedKeyEvent("Del", Modifier::Shift);
        default: return KeyByCapabilityName(keyname(code));
    }
}

class CursesBackend final : public Backend {
public:
    bool Open() {
        if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
        setlocale(LC_CTYPE, "");
        if (!UsingUtf8()) setlocale(LC_CTYPE, "C.UTF-8");
        if (!UsingUtf8()) return false;
        RestoreTerminalOnSignals(kTerminalReset);
        screen_ = newterm(nullptr, stdout, stdin);
        if (screen_ == nullptr) return false;
        set_term(screen_);
        if (!PlacesCursor()) {
            const std::string type = termname();
            endwin();
            delscreen(screen_);
            RestoreSavedTerminalModes();
            RefuseTerminalType(type.c_str());
        }
        cbreak();
        noecho();
        nonl();
        intrflush(stdscr, FALSE);
        keypad(stdscr, TRUE);
        keyok(KEY_MOUSE, FALSE);  // mouse reports come through as bytes (see SetMouseReporting)
        meta(stdscr, TRUE);
        set_escdelay(kAltWaitMs);
        DisableFlowControl();
        SetUpColours();
        std::fputs(kAltKeysAsEscape, stdout);
        std::fflush(stdout);
        return true;
    }

    void Present(const ScreenImage& image) override {
        last_ = image;
        if (COLS < kColumns || LINES < kRows) {
            ShowTooSmall();
            return;
        }
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                const Cell cell = image.cells[row * kColumns + column];
                if (shownValid_ && shown_.cells[row * kColumns + column] == cell) continue;
                DrawCell(column, row, cell);
            }
        }
        shown_ = image;
        shownValid_ = true;
        const uint16_t shape = image.cursorShape;
        if (!ShapeVisible(shape)) {
            curs_set(0);
        } else {
            const int lines = (shape & 0x1F) - (shape >> 8 & 0x1F);
            curs_set(lines >= 4 ? 2 : 1);  // a tall cursor (block) as the terminal's big one
            move(image.cursorRow, image.cursorColumn);
        }
        refresh();
    }

    bool PollInput(Event& event) override { return WaitInput(event, 0); }

    bool WaitInput(Event& event, int timeoutMs) override {
        while (true) {
            timeout(timeoutMs);
            wint_t ch = 0;
            const int kind = get_wch(&ch);
            if (kind == ERR) {
                if (timeoutMs >= 0 || InputEnded()) return false;
                continue;  // interrupted
            }
            std::optional<Event> decoded;
            if (kind == KEY_CODE_YES) {
                if (ch == KEY_RESIZE) {
                    shownValid_ = false;
                    clear();
                    Present(last_);
                    continue;
                }
                decoded = SpecialKey(int(ch));
            } else if (ch == 0x1B) {
                decoded = AfterEscape();
            } else {
                decoded = TypedCharEvent(char32_t(ch));
            }
            if (decoded) {
                event = *decoded;
                return true;
            }
            if (timeoutMs == 0) return false;
        }
    }

    // Mouse reports are asked for and decoded here, not by ncurses: its click resolution folds
    // quick presses and releases together. Button-event tracking (motion while a button is
    // held, for dragging) in the SGR encoding.
    void SetMouseReporting(bool on) override {
        std::fputs(on ? "\033[?1002h\033[?1006h" : "\033[?1002l\033[?1006l", stdout);
        std::fflush(stdout);
    }

    void Speaker(unsigned hz) override {
        if (hz != 0 && ringBell_) beep();
    }

    void Sleep(unsigned ms) override { napms(int(ms)); }

    void Shutdown() override {
        SetMouseReporting(false);
        attrset(A_NORMAL);
        clear();
        refresh();
        endwin();
        delscreen(screen_);
        screen_ = nullptr;
        std::fputs(kAltKeysRestore, stdout);
        std::fflush(stdout);
        RestoreSavedTerminalModes();
    }

    bool scripted() const override { return false; }

private:
    // The terminfo entry has cursor addressing (TERM=dumb and its kind have none).
    static bool PlacesCursor() {
        const char* address = tigetstr("cup");
        return address != nullptr && address != reinterpret_cast<char*>(-1);
    }

    // Ctrl-S and Ctrl-Q are keys of the programs, not flow control.
    static void DisableFlowControl() {
        struct termios modes;
        if (tcgetattr(STDIN_FILENO, &modes) != 0) return;
        modes.c_iflag &= tcflag_t(~(IXON | IXOFF));
        tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    }

    void SetUpColours() {
        if (!has_colors() || start_color() == ERR) return;
        fullColour_ = COLORS >= 16 && COLOR_PAIRS > 256;
        const int count = fullColour_ ? 16 : 8;
        for (int bg = 0; bg < count; ++bg)
            for (int fg = 0; fg < count; ++fg)
                if (PairOf(fg, bg) != 0)
                    init_pair(short(PairOf(fg, bg)), short(AnsiColour(fg)), short(AnsiColour(bg)));
    }

    // Pair 0 is the terminal's default (light grey on black); eight-colour terminals use it
    // for black on black, which they cannot otherwise show.
    int PairOf(int fg, int bg) const {
        return fullColour_ ? bg * 16 + fg + 1 : (bg & 7) * 8 + (fg & 7);
    }

    void DrawCell(int column, int row, Cell cell) {
        const CellColours colours = ColoursOf(cell.attr);
        const int pair = PairOf(colours.foreground, colours.background);
        const attr_t attrs = !fullColour_ && (colours.foreground & 8) ? A_BOLD : A_NORMAL;
        const wchar_t text[2] = {wchar_t(Cp437ToUnicode(cell.ch)), L'\0'};
        cchar_t glyph;
        setcchar(&glyph, text, attrs, short(pair), nullptr);
        mvadd_wch(row, column, &glyph);
    }

    void ShowTooSmall() {
        shownValid_ = false;
        attrset(A_NORMAL);
        erase();
        curs_set(0);
        const std::vector<std::string> lines = TooSmallMessage(COLS, LINES);
        const int top = std::max(0, (LINES - int(lines.size())) / 2);
        for (size_t i = 0; i < lines.size() && top + int(i) < LINES; ++i) {
            const int length = int(Utf8ToCp437(lines[i]).size());
            mvaddnstr(top + int(i), std::max(0, (COLS - length) / 2), lines[i].c_str(), -1);
        }
        refresh();
    }

    // ESC alone is the Esc key; ESC and a character within kAltWaitMs is Alt with it; ESC [
    // or ESC O begins a sequence that ncurses does not know (mouse reports, keys missing from
    // terminfo), decoded as the ANSI terminal decodes it.
    std::optional<Event> AfterEscape() {
        timeout(kAltWaitMs);
        wint_t next = 0;
        const int kind = get_wch(&next);
        if (kind == ERR) return KeyEvent(kbEsc, 0);
        if (kind == KEY_CODE_YES) {
            std::optional<Event> key = SpecialKey(int(next));
            if (key) {
                // Alt with a cursor or function key: the Alt form of the same key.
                for (const NamedKey& named : NamedKeys())
                    if (named.plain == key->key && named.alt != 0)
                        return KeyEvent(named.alt, kShiftAlt);
            }
            return key;
        }
        if (next == '[' || next == 'O') return EscapeSequence(char(next));
        if (next == 0x1B) return KeyEvent(kbEsc, 0);
        if (KeyCode key = AltKeyOfTypedChar(char32_t(next))) return KeyEvent(key, kShiftAlt);
        uint8_t shift = 0;
        if (KeyCode key = KeyOfTypedChar(char32_t(next), &shift)) return KeyEvent(key, shift);
        return std::nullopt;
    }

    // A character typed; Alt with a key in its eighth-bit form once the terminal has said
    // that it sends that form.
    std::optional<Event> TypedCharEvent(char32_t c) const {
        if (vtState_.altSetsEighthBit) {
            if (KeyCode key = AltKeyOfEighthBitChar(c)) return KeyEvent(key, kShiftAlt);
        }
        uint8_t shift = 0;
        if (KeyCode key = KeyOfTypedChar(c, &shift)) return KeyEvent(key, shift);
        return std::nullopt;
    }

    std::optional<Event> EscapeSequence(char introducer) {
        std::string sequence = {'\033', introducer};
        while (true) {
            VtDecoded decoded = DecodeVtInput(sequence, false, vtState_);
            if (decoded.consumed > 0) return decoded.event;
            wint_t next = 0;
            if (get_wch(&next) != OK || next >= 0x80)
                return DecodeVtInput(sequence, true, vtState_).event;
            sequence += char(next);
        }
    }

    SCREEN* screen_ = nullptr;
    bool fullColour_ = false;
    ScreenImage shown_, last_;
    bool shownValid_ = false;
    VtState vtState_;
    const bool ringBell_ = SpeakerRingsBell();
};

}  // namespace

std::unique_ptr<Backend> MakeTerminalBackend() {
    auto backend = std::make_unique<CursesBackend>();
    if (backend->Open()) return backend;
    return MakeAnsiBackend();
}

}  // namespace console
