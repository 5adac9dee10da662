// The ANSI terminal's input decoder: byte sequences of xterm-compatible terminals to keys
// and mouse events.
#include <gtest/gtest.h>

#include "platform/console/vt_input.h"

namespace console {
namespace {

// Feeds terminal bytes to DecodeVtInput and checks how many it took and which event came out. A
// count of 0 asks for more bytes, while a count without an event means that the bytes were
// swallowed. The flag in the call says that no more input will come. VtState carries the held
// mouse buttons and the terminal's answer about Alt from one call to the next, so the tests that
// share one state across their steps depend on the order of those steps.
struct KeyCase {
    // A C string ends at its first zero byte, so a row cannot hold a NUL as input.
    const char* bytes;
    KeyCode key;
    uint8_t shift;
};

// The second number of a sequence is 1 plus the modifiers, with Shift as 1, Alt as 2 and Ctrl as
// 4. So "1;5D" is Left with 5 - 1 = 4, Ctrl, and gives kbCtrlLeft, while "1;2C" is Right with
// Shift and keeps the plain key word.
TEST(VtInputTest, DecodesKeySequences) {
    // Text comes as UTF-8 and leaves as a code page 437 byte: C3 A4 is ä and becomes 0x84. The
    // literal for Alt with 5 is in two pieces because a hex escape would otherwise take the 5 as
    // one more digit.
    const KeyCase cases[] = {
        {"a", 0x1E61, 0},
        {"A", 0x1E41, kShiftLeft},
        {"\r", kbEnter, 0},
        {"\t", kbTab, 0},
        {"\x7f", kbBack, 0},
        {"\x01", 0x1E01, kShiftCtrl},
        {"\x1b[A", kbUp, 0},
        {"\x1bOB", kbDown, 0},
        {"\x1b[1;5D", kbCtrlLeft, kShiftCtrl},
        {"\x1b[1;2C", kbRight, kShiftLeft},
        {"\x1b[1;3A", 0x9800, kShiftAlt},
        {"\x1b[H", kbHome, 0},
        {"\x1b[4~", kbEnd, 0},
        {"\x1b[2~", kbIns, 0},
        {"\x1b[2;2~", kbIns, kShiftLeft},
        {"\x1b[3;5~", kbCtrlDel, kShiftCtrl},
        {"\x1b[5~", kbPgUp, 0},
        {"\x1b[6;5~", kbCtrlPgDn, kShiftCtrl},
        {"\x1bOP", kbF1, 0},
        {"\x1b[11~", kbF1, 0},
        {"\x1b[1;2P", 0x5400, kShiftLeft},
        {"\x1b[15~", kbF5, 0},
        {"\x1b[21~", kbF10, 0},
        {"\x1b[24~", kbF12, 0},
        {"\x1b[14;5~", kbCtrlF4, kShiftCtrl},
        {"\x1b[1;5S", kbCtrlF4, kShiftCtrl},
        {"\x1b[17;3~", 0x6D00, kShiftAlt},
        {"\x1b[Z", kbShiftTab, kShiftLeft},
        {"\x1bOk", kbGrayPlus, 0},
        {"\x1bOm", kbGrayMinus, 0},
        {"\x1bx", 0x2D00, kShiftAlt},
        {"\x1b"
         "5",
         0x7C00, kShiftAlt},
        {"\xc3\xa4", 0x0084, 0},
        {"\xe2\x95\x90", 0x00CD, 0},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
        // A new state for each row keeps the rows independent of each other.
        VtState held;
        const std::string_view bytes(c.bytes);
        const VtDecoded decoded = DecodeVtInput(bytes, false, held);
        // Bytes left over would be read as typed characters on the next call.
        EXPECT_EQ(decoded.consumed, bytes.size());
        // Must stop the test on failure, since the lines below read through the optional.
        ASSERT_TRUE(decoded.event.has_value());
        EXPECT_EQ(decoded.event->kind, EventKind::Key);
        EXPECT_EQ(decoded.event->key, c.key);
        EXPECT_EQ(decoded.event->shift, c.shift);
    }
}

// Alt with a key: ESC and the key always; the key with its eighth bit set (xterm's default,
// Alt+Q as "ñ") only after the terminal answered that it sends that form, since the same
// characters are typed as text (ä is Alt+D's).
TEST(VtInputTest, AltKeysInBothForms) {
    // The eighth-bit form adds 0x80 to the character: ñ is 0xF1, and 0xF1 - 0x80 = 0x71 is q, so
    // it reads as Alt+Q. ß is 0xDF and would give 0x5F, the underscore, which has no Alt key, so
    // it stays text.
    struct Step {
        const char* bytes;
        std::optional<KeyCode> key;  // none: a report, no key
        uint8_t shift;
    } steps[] = {
        {"\xc3\xb1", 0x00A4, 0},              // ñ typed
        {"\x1b[?1036;1$y", std::nullopt, 0},  // ESC is sent
        {"\xc3\xa4", 0x0084, 0},              // ä typed
        {"\x1b[?1036;2$y", std::nullopt, 0},  // the eighth bit is set
        {"\xc3\xb1", 0x1000, kShiftAlt},      // Alt+Q
        {"\xc3\xa4", 0x2000, kShiftAlt},      // Alt+D
        {"\xc2\xb1", 0x7800, kShiftAlt},      // Alt+1
        {"\x1bq", 0x1000, kShiftAlt},         // the ESC form still
        {"\xc3\x9f", 0x00E1, 0},              // ß: no Alt key behind it, typed
        {"\x1b[?1000;2$y", std::nullopt, 0},  // another mode: no change
        {"\xc3\xb1", 0x1000, kShiftAlt},
        {"\x1b[?1036;0$y", std::nullopt, 0},  // a terminal that does not know the mode
        {"\xc3\xb1", 0x00A4, 0},
    };
    // One state serves the whole table, because a report changes how the rows after it are read.
    // Moving a row changes its expected key.
    VtState state;
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::PrintToString(std::string(step.bytes)));
        const VtDecoded decoded = DecodeVtInput(step.bytes, false, state);
        EXPECT_EQ(decoded.consumed, std::string_view(step.bytes).size());
        ASSERT_EQ(decoded.event.has_value(), step.key.has_value());
        // A report is consumed but yields no event, so there is nothing to compare.
        if (!step.key) continue;
        EXPECT_EQ(decoded.event->key, *step.key);
        EXPECT_EQ(decoded.event->shift, step.shift);
    }
}

// An unfinished sequence takes no bytes, so the caller can keep them and try again with more. Once
// no more can come, all of them are taken, or the same bytes would block the input for good.
TEST(VtInputTest, WaitsForTheRestOfASequenceUnlessNoMoreComes) {
    VtState held;
    for (const char* prefix : {"\x1b", "\x1b[", "\x1b[1;5", "\x1bO", "\xc3", "\x1b[<0;5"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(prefix)));
        EXPECT_EQ(DecodeVtInput(prefix, false, held).consumed, 0u);
        const VtDecoded final = DecodeVtInput(prefix, true, held);
        EXPECT_EQ(final.consumed, std::string_view(prefix).size());
    }
    // A lone ESC is both the Esc key and the start of a sequence; only the end of input settles it
    // as the key. A longer fragment, as below, is dropped without a key.
    const VtDecoded esc = DecodeVtInput("\x1b", true, held);
    ASSERT_TRUE(esc.event.has_value());
    EXPECT_EQ(esc.event->key, kbEsc);
    EXPECT_FALSE(DecodeVtInput("\x1b[1;5", true, held).event.has_value());
}

TEST(VtInputTest, TakesOneSequenceAtATime) {
    VtState held;
    // The second ESC cannot continue the first, so Esc is reported at once, even though more input
    // may come. The arrow sequence stays for the next call.
    const VtDecoded first = DecodeVtInput("\x1b\x1b[A", false, held);
    EXPECT_EQ(first.consumed, 1u);
    EXPECT_EQ(first.event->key, kbEsc);
    const VtDecoded arrow = DecodeVtInput("\x1b[Bxy", false, held);
    EXPECT_EQ(arrow.consumed, 3u);
    EXPECT_EQ(arrow.event->key, kbDown);
    // A complete but unknown sequence is swallowed up to its final "~", five bytes, and the z
    // after it remains to be read.
    const VtDecoded unknown = DecodeVtInput("\x1b[99~z", false, held);
    EXPECT_EQ(unknown.consumed, 5u);
    EXPECT_FALSE(unknown.event.has_value());
}

// Reports count cells from 1 and events from 0, so 11;6 becomes column 10, row 5. A final M is a
// press or a move and a final m a release; 32 added to the button number marks a move.
TEST(VtInputTest, DecodesSgrMouseReports) {
    VtState held;
    // The buttons expected are those held after the step, so the order matters: left goes down,
    // then right joins it, then left is released and right alone remains. During a drag, positions
    // beyond the screen are pulled back to the edge: column 120 becomes 79.
    struct {
        const char* bytes;
        EventKind kind;
        int column, row;
        uint8_t buttons;
    } steps[] = {
        {"\x1b[<0;11;6M", EventKind::MouseDown, 10, 5, kMouseLeft},
        {"\x1b[<32;20;7M", EventKind::MouseMove, 19, 6, kMouseLeft},
        {"\x1b[<2;1;1M", EventKind::MouseDown, 0, 0, kMouseLeft | kMouseRight},
        {"\x1b[<0;20;7m", EventKind::MouseUp, 19, 6, kMouseRight},
        {"\x1b[<2;80;25m", EventKind::MouseUp, 79, 24, 0},
        // A drag carried past the screen of a larger terminal, ended out there.
        {"\x1b[<0;40;10M", EventKind::MouseDown, 39, 9, kMouseLeft},
        {"\x1b[<32;120;10M", EventKind::MouseMove, 79, 9, kMouseLeft},
        {"\x1b[<0;120;40m", EventKind::MouseUp, 79, 24, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::PrintToString(std::string(step.bytes)));
        const VtDecoded decoded = DecodeVtInput(step.bytes, false, held);
        EXPECT_EQ(decoded.consumed, std::string_view(step.bytes).size());
        ASSERT_TRUE(decoded.event.has_value());
        EXPECT_EQ(decoded.event->kind, step.kind);
        EXPECT_EQ(decoded.event->column, step.column);
        EXPECT_EQ(decoded.event->row, step.row);
        EXPECT_EQ(decoded.event->buttons, step.buttons);
    }
    // The table ends with no button held, so the press at column 81 below starts anew and is
    // ignored, not pulled back to the edge as a drag would be.
    EXPECT_FALSE(DecodeVtInput("\x1b[<64;5;5M", false, held).event.has_value()) << "wheel";
    EXPECT_FALSE(DecodeVtInput("\x1b[<0;81;5M", false, held).event.has_value())
        << "a press beyond the screen";
}

}  // namespace
}  // namespace console
