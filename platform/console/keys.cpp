// BIOS key words of the function keys and Alt combinations (US keyboard layout).
#include "platform/console/keys.h"

#include <cctype>

namespace console {
namespace {

constexpr KeyCode Extended(uint8_t scan) { return KeyCode(scan << 8); }

// Scan codes of the printable ASCII characters 0x20-0x7E; a shifted character shares the
// scan code of its key.
constexpr uint8_t kAsciiScan[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //   ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 0 1 2 3 4 5 6 7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 8 9 : ; < = > ?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ A B C D E F G
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // H I J K L M N O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // P Q R S T U V W
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // X Y Z [ \ ] ^ _
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // ` a b c d e f g
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // h i j k l m n o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // p q r s t u v w
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // x y z { | } ~
};

// Base scan codes of F1-F10 and F11-F12 for no modifier, Shift, Ctrl and Alt.
constexpr uint8_t kF1Base[4] = {0x3B, 0x54, 0x5E, 0x68};
constexpr uint8_t kF11Base[4] = {0x85, 0x87, 0x89, 0x8B};

KeyCode Function(int n, int modifier) {
    if (n < 1 || n > 12) return 0;
    if (n <= 10) return Extended(uint8_t(kF1Base[modifier] + n - 1));
    return Extended(uint8_t(kF11Base[modifier] + n - 11));
}

bool IsShifted(char c) {
    return (c >= 'A' && c <= 'Z') ||
           (c != '\0' &&
            std::string_view("!\"#$%&()*+:<>?@^_{|}~").find(c) != std::string_view::npos);
}

}  // namespace

KeyCode FunctionKey(int n) { return Function(n, 0); }
KeyCode ShiftFunctionKey(int n) { return Function(n, 1); }
KeyCode CtrlFunctionKey(int n) { return Function(n, 2); }
KeyCode AltFunctionKey(int n) { return Function(n, 3); }

KeyCode AltKey(char c) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') return Extended(kAsciiScan[c - 0x20]);
    if (c == '0') return Extended(0x81);
    if (c >= '1' && c <= '9') return Extended(uint8_t(0x78 + c - '1'));
    return 0;
}

KeyCode CharKey(uint8_t ch) {
    if (ch >= 0x20 && ch <= 0x7E) return KeyCode(kAsciiScan[ch - 0x20] << 8 | ch);
    return ch;  // characters beyond ASCII (typed through a national layout) carry no scan code
}

KeyCode CtrlLetterKey(char c) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') return 0;
    return KeyCode(kAsciiScan[c - 0x20] << 8 | (c - 'A' + 1));
}

uint8_t ShiftStateOfChar(uint8_t ch) { return IsShifted(char(ch)) ? kShiftLeft : 0; }

// Named keys: plain, with Shift, with Ctrl, with Alt (0: no such combination).
const NamedKey kNamedKeys[] = {
    {"Enter", kbEnter, kbEnter, kbCtrlEnter, 0x1C00},
    {"Esc", kbEsc, kbEsc, 0, 0x0100},
    {"Tab", kbTab, kbShiftTab, 0x9400, 0xA500},
    {"Space", kbSpace, kbSpace, kbSpace, kbSpace},
    {"Backspace", kbBack, kbBack, kbCtrlBack, 0x0E00},
    {"Ins", kbIns, kbIns, kbCtrlIns, 0xA200},
    {"Del", kbDel, kbDel, kbCtrlDel, 0xA300},
    {"Home", kbHome, kbHome, kbCtrlHome, 0x9700},
    {"End", kbEnd, kbEnd, kbCtrlEnd, 0x9F00},
    {"PgUp", kbPgUp, kbPgUp, kbCtrlPgUp, 0x9900},
    {"PgDn", kbPgDn, kbPgDn, kbCtrlPgDn, 0xA100},
    {"Up", kbUp, kbUp, kbCtrlUp, 0x9800},
    {"Down", kbDown, kbDown, kbCtrlDown, 0xA000},
    {"Left", kbLeft, kbLeft, kbCtrlLeft, 0x9B00},
    {"Right", kbRight, kbRight, kbCtrlRight, 0x9D00},
    {"Gray+", kbGrayPlus, kbGrayPlus, 0x9000, 0x4E00},
    {"Gray-", kbGrayMinus, kbGrayMinus, 0x8E00, 0x4A00},
    {"Gray*", kbGrayStar, kbGrayStar, 0x9600, 0x3700},
};
std::span<const NamedKey> NamedKeys() { return kNamedKeys; }

const NamedKey* FindNamedKey(std::string_view name) {
    for (const NamedKey& key : kNamedKeys) {
        if (key.name.size() != name.size()) continue;
        bool same = true;
        for (size_t i = 0; i < name.size() && same; ++i)
            same = std::tolower(uint8_t(name[i])) == std::tolower(uint8_t(key.name[i]));
        if (same) return &key;
    }
    return nullptr;
}

KeyCode ModifiedKey(const NamedKey& key, Modifier modifier) {
    switch (modifier) {
        case Modifier::None: return key.plain;
        case Modifier::Shift: return key.shift;
        case Modifier::Ctrl: return key.ctrl;
        case Modifier::Alt: return key.alt;
    }
    return 0;
}

KeyCode ModifiedFunctionKey(int n, Modifier modifier) { return Function(n, int(modifier)); }

uint8_t ShiftBits(Modifier modifier) {
    switch (modifier) {
        case Modifier::None: return 0;
        case Modifier::Shift: return kShiftLeft;
        case Modifier::Ctrl: return kShiftCtrl;
        case Modifier::Alt: return kShiftAlt;
    }
    return 0;
}

Event KeyEvent(KeyCode key, uint8_t shift) {
    Event event;
    event.kind = EventKind::Key;
    event.key = key;
    event.shift = shift;
    return event;
}

std::optional<Event> NamedKeyEvent(std::string_view name, Modifier modifier) {
    const NamedKey* named = FindNamedKey(name);
    const KeyCode key = named != nullptr ? ModifiedKey(*named, modifier) : 0;
    if (key == 0) return std::nullopt;
    return KeyEvent(key, ShiftBits(modifier));
}

Modifier FromXtermModifier(int parameter) {
    const int bits = parameter - 1;  // 1 Shift, 2 Alt, 4 Ctrl
    if (bits <= 0) return Modifier::None;
    if (bits & 2) return Modifier::Alt;
    if (bits & 4) return Modifier::Ctrl;
    if (bits & 1) return Modifier::Shift;
    return Modifier::None;
}

KeyCode KeyOfTypedChar(char32_t c, uint8_t* shift) {
    *shift = 0;
    switch (c) {
        case 0x0D:
        case 0x0A: return kbEnter;
        case 0x09: return kbTab;
        case 0x08:
        case 0x7F: return kbBack;
        case 0x1B: return kbEsc;
        default: break;
    }
    if (c >= 0x01 && c <= 0x1A) {
        *shift = kShiftCtrl;
        return CtrlLetterKey(char('A' + c - 1));
    }
    if (c < 0x20) return 0;
    if (c < 0x7F) {
        *shift = ShiftStateOfChar(uint8_t(c));
        return CharKey(uint8_t(c));
    }
    std::string utf8;
    if (c < 0x800) {
        utf8 = {char(0xC0 | c >> 6), char(0x80 | (c & 0x3F))};
    } else if (c < 0x10000) {
        utf8 = {char(0xE0 | c >> 12), char(0x80 | (c >> 6 & 0x3F)), char(0x80 | (c & 0x3F))};
    } else {
        return 0;
    }
    const std::string cp437 = Utf8ToCp437(utf8);
    if (cp437.size() != 1 || uint8_t(cp437[0]) < 0x80) return 0;
    return CharKey(uint8_t(cp437[0]));
}

KeyCode AltKeyOfTypedChar(char32_t c) {
    if (c >= 0x80) return 0;
    return AltKey(char(c));
}

KeyCode AltKeyOfEighthBitChar(char32_t c) {
    if (c < 0xA0 || c > 0xFE) return 0;
    return AltKey(char(c - 0x80));
}

}  // namespace console
