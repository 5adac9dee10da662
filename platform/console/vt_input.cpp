/*
 * Turns the bytes a terminal sends into key and mouse events, at most one per call of
 * DecodeVtInput. The lead bytes choose the path: a plain character, or ESC with one, goes to
 * TypedChar, ESC O to LetterKey, and ESC [ to the mouse, key or mode-report functions. A result
 * with consumed 0 asks for more bytes; otherwise that many are used up, even when there is no
 * event. final says that no more will come, so unfinished input is settled at once. VtState
 * carries the held buttons and the Alt setting from call to call.
 */
#include "platform/console/vt_input.h"

#include <algorithm>
#include <vector>

#include "platform/console/keys.h"
#include "platform/console/terminal_support.h"

namespace console {
namespace {

std::optional<Event> Function(int n, Modifier modifier) {
    return KeyEvent(ModifiedFunctionKey(n, modifier), ShiftBits(modifier));
}

// Final letter of "CSI 1;m X" and "SS3 X".
std::optional<Event> LetterKey(char letter, Modifier modifier) {
    switch (letter) {
        case 'A': return NamedKeyEvent("Up", modifier);
        case 'B': return NamedKeyEvent("Down", modifier);
        case 'C': return NamedKeyEvent("Right", modifier);
        case 'D': return NamedKeyEvent("Left", modifier);
        case 'H': return NamedKeyEvent("Home", modifier);
        case 'F': return NamedKeyEvent("End", modifier);
        case 'P': return Function(1, modifier);
        case 'Q': return Function(2, modifier);
        case 'R': return Function(3, modifier);
        case 'S': return Function(4, modifier);
        case 'Z': return NamedKeyEvent("Tab", Modifier::Shift);
        case 'M': return NamedKeyEvent("Enter", modifier);  // keypad Enter
        case 'k': return NamedKeyEvent("Gray+", modifier);
        case 'm': return NamedKeyEvent("Gray-", modifier);
        case 'j': return NamedKeyEvent("Gray*", modifier);
        default: return std::nullopt;
    }
}

// "CSI n ~" keys.
std::optional<Event> TildeKey(int n, Modifier modifier) {
    switch (n) {
        case 1:
        case 7: return NamedKeyEvent("Home", modifier);
        case 2: return NamedKeyEvent("Ins", modifier);
        case 3: return NamedKeyEvent("Del", modifier);
        case 4:
        case 8: return NamedKeyEvent("End", modifier);
        case 5: return NamedKeyEvent("PgUp", modifier);
        case 6: return NamedKeyEvent("PgDn", modifier);
        case 11:
        case 12:
        case 13:
        case 14:
        case 15: return Function(n - 10, modifier);
        // Codes 16 and 22 give no key, hence a new offset after each gap: 15 - 10 is F5, 17 - 11
        // is F6, 23 - 12 is F11.
        case 17:
        case 18:
        case 19:
        case 20:
        case 21: return Function(n - 11, modifier);
        case 23:
        case 24: return Function(n - 12, modifier);
        default: return std::nullopt;
    }
}

// SGR mouse report "CSI < b ; x ; y M|m".
std::optional<Event> MouseReport(const std::vector<int>& params, char final, uint8_t& held) {
    if (params.size() != 3 || params[1] < 1 || params[2] < 1) return std::nullopt;
    const int code = params[0];
    if (code & 64) return std::nullopt;  // wheel
    static constexpr uint8_t kButtons[4] = {kMouseLeft, kMouseMiddle, kMouseRight, 0};
    const uint8_t button = kButtons[code & 3];
    Event event;
    // Reports count from 1: ESC [ < 0 ; 10 ; 5 M presses the left button at column 9, row 4.
    event.column = params[1] - 1;
    event.row = params[2] - 1;
    if (event.column >= kColumns || event.row >= kRows) {
        // Beyond the screen on a larger terminal a press hits nothing, but a move or a release
        // counts at the nearest edge cell, so that a drag carried past the edge still ends.
        if (!(code & 32) && final == 'M') return std::nullopt;
        event.column = std::min(event.column, kColumns - 1);
        event.row = std::min(event.row, kRows - 1);
    }
    if (code & 32) {
        event.kind = EventKind::MouseMove;
    } else if (final == 'M') {
        event.kind = EventKind::MouseDown;
        held |= button;
    } else {
        event.kind = EventKind::MouseUp;
        held &= uint8_t(~button);
    }
    // The buttons down after this event. held lives in VtState, so moves decoded by later calls
    // still carry the dragging button.
    event.buttons = held;
    return event;
}

// Length of the UTF-8 sequence led by byte (1 for ASCII and stray bytes).
size_t Utf8Length(uint8_t lead) {
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

VtDecoded TypedChar(std::string_view bytes, bool final, bool alt, const VtState& state) {
    const size_t length = Utf8Length(uint8_t(bytes[0]));
    if (bytes.size() < length)
        return final ? VtDecoded{bytes.size() + (alt ? 1 : 0), std::nullopt} : VtDecoded{};
    char32_t c = uint8_t(bytes[0]);
    if (length > 1) {
        // Keeps the lead byte's payload bits. For C3 B1, C3 & 1F is 3, and 3 << 6 | 31 gives F1,
        // so U+00F1.
        c &= 0x7F >> length;
        for (size_t i = 1; i < length; ++i) c = c << 6 | (uint8_t(bytes[i]) & 0x3F);
    }
    // The caller cut off the ESC of an Alt key, so it is added back to the count. A character
    // without a key is still consumed.
    VtDecoded result{length + (alt ? 1 : 0), std::nullopt};
    if (alt) {
        if (KeyCode key = AltKeyOfTypedChar(c)) result.event = KeyEvent(key, kShiftAlt);
        return result;
    }
    // Until the terminal reports this form, U+00F1 is the typed letter; afterwards it is Alt+Q.
    if (state.altSetsEighthBit) {
        if (KeyCode key = AltKeyOfEighthBitChar(c)) {
            result.event = KeyEvent(key, kShiftAlt);
            return result;
        }
    }
    uint8_t shift = 0;
    if (KeyCode key = KeyOfTypedChar(c, &shift)) result.event = KeyEvent(key, shift);
    return result;
}

// The terminal's answer to DECRQM for the mode of Alt keys, "CSI ? 1036 ; v $ y": v 1 or 3
// set (ESC is sent), 2 or 4 reset (the eighth bit is set), 0 not known.
void NoteModeReport(const std::vector<int>& params, VtState& state) {
    if (params.size() == 2 && params[0] == kAltKeysAsEscapeMode)
        state.altSetsEighthBit = params[1] == 2 || params[1] == 4;
}

}  // namespace

VtDecoded DecodeVtInput(std::string_view bytes, bool final, VtState& state) {
    // bytes must hold at least one byte.
    if (bytes[0] != '\033') return TypedChar(bytes, final, false, state);
    if (bytes.size() == 1) return final ? VtDecoded{1, KeyEvent(kbEsc, 0)} : VtDecoded{};
    const char introducer = bytes[1];
    if (introducer == 'O') {  // SS3: F1-F4, cursor and keypad keys
        if (bytes.size() < 3) return final ? VtDecoded{2, std::nullopt} : VtDecoded{};
        return VtDecoded{3, LetterKey(bytes[2], Modifier::None)};
    }
    if (introducer != '[') {
        // Takes only the first ESC, since the second may begin a sequence of its own.
        if (introducer == '\033') return VtDecoded{1, KeyEvent(kbEsc, 0)};
        return TypedChar(bytes.substr(1), final, true, state);
    }
    // CSI [<?] parameters (digits and ';'), intermediates, then a final byte 0x40-0x7E.
    size_t pos = 2;
    const char marker = pos < bytes.size() ? bytes[pos] : '\0';
    const bool sgrMouse = marker == '<';
    const bool privateMode = marker == '?';
    if (sgrMouse || privateMode) ++pos;
    // Starts with one zero so that params[0] exists even for CSI A; an omitted number reads as 0.
    std::vector<int> params(1, 0);
    bool dollar = false;
    for (; pos < bytes.size(); ++pos) {
        const char c = bytes[pos];
        if (c >= '0' && c <= '9') {
            // The check comes before the multiplication, so a value stops at 99999 at most and
            // cannot overflow however many digits arrive.
            if (params.back() < 10000) params.back() = params.back() * 10 + (c - '0');
        } else if (c == ';') {
            params.push_back(0);
        } else if (c >= 0x40 && c <= 0x7E) {
            break;
        } else if (c == '$') {
            dollar = true;
        } else if (c < 0x20 || c > 0x3F) {  // not a CSI after all: drop the introducer
            // Bytes from 0x80 up end here too, whether char is signed or not. What follows ESC [
            // is left to be decoded as new input.
            return VtDecoded{2, std::nullopt};
        }
    }
    if (pos >= bytes.size()) return final ? VtDecoded{bytes.size(), std::nullopt} : VtDecoded{};
    const char finalByte = bytes[pos];
    // The whole sequence is consumed even when it means nothing, so its tail is not taken for
    // typed characters.
    const VtDecoded unknown{pos + 1, std::nullopt};
    if (sgrMouse) {
        if (finalByte != 'M' && finalByte != 'm') return unknown;
        return VtDecoded{pos + 1, MouseReport(params, finalByte, state.heldButtons)};
    }
    if (privateMode) {
        if (dollar && finalByte == 'y') NoteModeReport(params, state);
        return unknown;
    }
    // CSI 1;5A has the parameters 1 and 5 and so is Ctrl with Up; CSI A has no second one and thus
    // no modifier.
    const Modifier modifier = params.size() >= 2 ? FromXtermModifier(params[1]) : Modifier::None;
    if (finalByte == '~') return VtDecoded{pos + 1, TildeKey(params[0], modifier)};
    return VtDecoded{pos + 1, LetterKey(finalByte, modifier)};
}

}  // namespace console
