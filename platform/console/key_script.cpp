// The key-script notation of HBX_KEYS: text -> keys, mouse events and waits.
#include <cctype>
#include <charconv>

#include "platform/console/console.h"
#include "platform/console/keys.h"

namespace console {

ScriptItem KeyItem(KeyCode key, uint8_t shift) {
    ScriptItem item;
    item.event.kind = EventKind::Key;
    item.event.key = key;
    item.event.shift = shift;
    return item;
}

ScriptItem MouseItem(EventKind kind, int column, int row, uint8_t buttons, bool doubleClick) {
    ScriptItem item;
    item.event.kind = kind;
    item.event.column = column;
    item.event.row = row;
    item.event.buttons = buttons;
    item.event.doubleClick = doubleClick;
    return item;
}

namespace {

// The casts to uint8_t matter: std::tolower is undefined for negative char values, which UTF-8
// bytes can be.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(uint8_t(a[i])) != std::tolower(uint8_t(b[i]))) return false;
    return true;
}

// "F1" .. "F12" -> 1..12, else 0.
int FunctionKeyNumber(std::string_view name) {
    if (name.size() < 2 || name.size() > 3 || std::toupper(uint8_t(name[0])) != 'F') return 0;
    int n = 0;
    auto [end, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), n);
    // The number must fill the rest of the name and have no leading zero, so "F1x" and "F01" are
    // refused here; "F13" parses but falls to the range check below.
    if (ec != std::errc() || end != name.data() + name.size() || name[1] == '0') return 0;
    return n >= 1 && n <= 12 ? n : 0;
}

// One key token with an optional modifier; nullopt when it names no key.
std::optional<ScriptItem> ParseKey(std::string_view token) {
    Modifier modifier = Modifier::None;
    static constexpr struct {
        std::string_view prefix;
        Modifier modifier;
    } kPrefixes[] = {
        {"Shift-", Modifier::Shift}, {"Ctrl-", Modifier::Ctrl}, {"Alt-", Modifier::Alt}};
    // At most one prefix is removed. "Ctrl-Shift-F1" leaves "Shift-F1", which names no key, so the
    // token fails. A bare "Ctrl-" keeps its text because something must follow the prefix.
    for (const auto& p : kPrefixes) {
        if (token.size() > p.prefix.size() &&
            EqualsNoCase(token.substr(0, p.prefix.size()), p.prefix)) {
            modifier = p.modifier;
            token.remove_prefix(p.prefix.size());
            break;
        }
    }
    const uint8_t shift = ShiftBits(modifier);
    // "Alt-F4" gives n = 4 and the Alt base 0x68, so the key word is 0x6B00. A lone "F" is too
    // short to be a function key and goes on to the single characters.
    if (int n = FunctionKeyNumber(token)) return KeyItem(ModifiedFunctionKey(n, modifier), shift);
    if (const NamedKey* named = FindNamedKey(token)) {
        // A zero key word means the combination does not exist, as with "Ctrl-Esc", and rejects
        // the token.
        if (KeyCode key = ModifiedKey(*named, modifier)) return KeyItem(key, shift);
        return std::nullopt;
    }
    // The blank is excluded here; a script writes it as "Space" or inside quotes.
    if (token.size() == 1 && token[0] > 0x20 && token[0] < 0x7F) {
        const char c = token[0];
        const bool letter = std::isalpha(uint8_t(c));
        switch (modifier) {
            // Without a prefix the character itself decides the shift state: "A" reports left
            // Shift, "a" none.
            case Modifier::None: return KeyItem(CharKey(uint8_t(c)), ShiftStateOfChar(uint8_t(c)));
            case Modifier::Shift:
                // Shifted symbols are written as themselves, "!" rather than "Shift-1".
                if (!letter) return std::nullopt;
                return KeyItem(CharKey(uint8_t(std::toupper(uint8_t(c)))), shift);
            case Modifier::Ctrl:
                if (!letter) return std::nullopt;
                // "Ctrl-C" becomes 0x2E03: the scan code of C in the high byte, its place in the
                // alphabet in the low one.
                return KeyItem(CtrlLetterKey(c), shift);
            case Modifier::Alt:
                // AltKey knows letters and digits only; other characters give 0 and are refused.
                if (KeyCode key = AltKey(c)) return KeyItem(key, shift);
                return std::nullopt;
        }
    }
    if (modifier == Modifier::None) {  // one character beyond ASCII, written in UTF-8
        const std::string cp437 = Utf8ToCp437(token);
        // A character without a code page 437 byte converts to '?', which is below 0x80, so this
        // test rejects it as well as longer unknown names.
        if (cp437.size() == 1 && uint8_t(cp437[0]) >= 0x80)
            return KeyItem(CharKey(uint8_t(cp437[0])), 0);
    }
    return std::nullopt;
}

// "X,Y" or "X1,Y1,X2,Y2" of 0-based cells.
bool ParseCells(std::string_view text, int* values, int count) {
    for (int i = 0; i < count; ++i) {
        // The last value takes all the remaining text, so surplus values fail: with count 2,
        // "1,2,3" leaves "2,3", where the number ends before the text does.
        const size_t comma = i + 1 < count ? text.find(',') : text.size();
        if (comma == std::string_view::npos) return false;
        const std::string_view part = text.substr(0, comma);
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), values[i]);
        if (ec != std::errc() || end != part.data() + part.size() || part.empty()) return false;
        // Even positions are columns and odd ones rows, which serves both the two-value and the
        // four-value form.
        const int limit = i % 2 == 0 ? kColumns : kRows;
        if (values[i] < 0 || values[i] >= limit) return false;
        text.remove_prefix(i + 1 < count ? comma + 1 : comma);
    }
    return true;
}

// Verbs are matched with exact case, unlike key names. Nothing is added to out when the result is
// false.
bool ParseMouse(std::string_view verb, std::string_view args, std::vector<ScriptItem>& out) {
    int v[4];
    if (verb == "drag") {
        if (!ParseCells(args, v, 4)) return false;
        out.push_back(MouseItem(EventKind::MouseDown, v[0], v[1], kMouseLeft));
        // The move carries the left button as still held, and the release happens at the target
        // cell.
        out.push_back(MouseItem(EventKind::MouseMove, v[2], v[3], kMouseLeft));
        out.push_back(MouseItem(EventKind::MouseUp, v[2], v[3], 0));
        return true;
    }
    if (!ParseCells(args, v, 2)) return false;
    if (verb == "move") {
        out.push_back(MouseItem(EventKind::MouseMove, v[0], v[1], 0));
    } else if (verb == "click" || verb == "rclick") {
        const uint8_t button = verb == "click" ? kMouseLeft : kMouseRight;
        out.push_back(MouseItem(EventKind::MouseDown, v[0], v[1], button));
        out.push_back(MouseItem(EventKind::MouseUp, v[0], v[1], 0));
    } else if (verb == "dblclick") {
        out.push_back(MouseItem(EventKind::MouseDown, v[0], v[1], kMouseLeft));
        out.push_back(MouseItem(EventKind::MouseUp, v[0], v[1], 0));
        // Only the second press carries the double-click flag; the first pair is an ordinary
        // click.
        out.push_back(MouseItem(EventKind::MouseDown, v[0], v[1], kMouseLeft, true));
        out.push_back(MouseItem(EventKind::MouseUp, v[0], v[1], 0));
    } else {
        return false;
    }
    return true;
}

// Quoted text starting at text[pos] == '"'; appends its keys and moves pos past the quote.
bool ParseQuoted(std::string_view text, size_t& pos, std::vector<ScriptItem>& out) {
    // The bytes are collected first and converted together, so that a multi-byte character is not
    // split.
    std::string utf8;
    for (++pos; pos < text.size(); ++pos) {
        char c = text[pos];
        if (c == '"') {
            ++pos;
            // Unlike a single-character token, a quoted character that code page 437 lacks is not
            // refused but typed as '?'.
            for (char ch : Utf8ToCp437(utf8))
                out.push_back(KeyItem(CharKey(uint8_t(ch)), ShiftStateOfChar(uint8_t(ch))));
            return true;
        }
        if (c == '\\') {
            // A backslash may stand only before a quote or another backslash; before anything
            // else, or at the end of the text, it fails the token.
            if (pos + 1 >= text.size() || (text[pos + 1] != '"' && text[pos + 1] != '\\'))
                return false;
            c = text[++pos];
        }
        utf8 += c;
    }
    return false;  // no closing quote
}

bool ParseToken(std::string_view token, std::vector<ScriptItem>& out) {
    const size_t colon = token.find(':');
    // A colon at either end does not mark a verb, so ":" alone is the colon key. Any other token
    // with a colon must start with a known verb.
    if (colon != std::string_view::npos && colon > 0 && colon + 1 < token.size()) {
        const std::string_view verb = token.substr(0, colon), args = token.substr(colon + 1);
        if (verb == "wait") {
            ScriptItem item;
            item.kind = ScriptItem::Kind::Wait;
            auto [end, ec] = std::from_chars(args.data(), args.data() + args.size(), item.waitMs);
            // The number must fill the whole argument: "wait:50" is accepted, "wait:50ms" is not.
            if (ec != std::errc() || end != args.data() + args.size()) return false;
            out.push_back(item);
            return true;
        }
        if (verb == "ahead") {
            std::optional<ScriptItem> key = ParseKey(args);
            if (!key) return false;
            // The mark lets PollInput deliver the key before the program waits. It applies to
            // single keys; mouse verbs and quoted text cannot follow "ahead:".
            key->typedAhead = true;
            out.push_back(*key);
            return true;
        }
        return ParseMouse(verb, args, out);
    }
    std::optional<ScriptItem> key = ParseKey(token);
    if (!key) return false;
    out.push_back(*key);
    return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

// The result is all or nothing: the first bad token empties the items and sets the error. Empty or
// blank text gives no items and no error.
KeyScript ParseKeyScript(std::string_view text) {
    KeyScript script;
    size_t pos = 0;
    while (pos < text.size()) {
        if (IsBlank(text[pos])) {
            ++pos;
            continue;
        }
        const size_t start = pos;
        bool ok;
        if (text[pos] == '"') {
            ok = ParseQuoted(text, pos, script.items);
            // A closing quote must be followed by a blank or the end of the text, so "ab"Enter
            // written without a gap is an error.
            if (ok && pos < text.size() && !IsBlank(text[pos])) ok = false;
        } else {
            while (pos < text.size() && !IsBlank(text[pos])) ++pos;
            ok = ParseToken(text.substr(start, pos - start), script.items);
        }
        if (!ok) {
            // The message stops at the first blank after the token's start, even inside quotes: an
            // unclosed "ab cd is reported as "ab.
            size_t end = start;
            while (end < text.size() && !IsBlank(text[end])) ++end;
            script.error = "bad key token: " + std::string(text.substr(start, end - start));
            script.items.clear();
            return script;
        }
    }
    return script;
}

}  // namespace console
