// Keyboard in BIOS form over scripted input: CRT reads, polls, typed-ahead keys, Ctrl-F4
// kept from the program, mouse events, and the speaker's record.
#include <gtest/gtest.h>

#include "platform/console/console.h"

namespace console {
namespace {

// Scripted keys pass through the console's byte reads, word reads, polls and event calls, and the
// tests check what each of them sees. A plain token is delivered only when the program waits for a
// key, while one marked "ahead:" can also be seen by a poll once the keys before it are taken. The
// last tests cover recorded tones, line input and the key-code helpers.
class KeysTest : public ::testing::Test {
protected:
    void SetUp() override { ResetHeadless(); }
};

TEST_F(KeysTest, ReadKeyGivesZeroThenTheScanCodeOfAnExtendedKey) {
    ASSERT_TRUE(InjectKeys("F1 a Alt-X Enter"));
    EXPECT_EQ(ReadKey(), 0);
    EXPECT_TRUE(KeyPressed()) << "the scan code is waiting";
    EXPECT_EQ(ReadKey(), 0x3B);
    EXPECT_EQ(ReadKey(), 'a');
    EXPECT_EQ(ReadKey(), 0);
    EXPECT_EQ(ReadKey(), 0x2D);
    EXPECT_EQ(ReadKeyWord(), kbEnter);
}

TEST_F(KeysTest, ReadKeyWordDropsAHalfReadExtendedKey) {
    ASSERT_TRUE(InjectKeys("F10 Esc"));
    // The 0 leaves the scan code of F10 pending. A word read discards that half instead of
    // returning it as a key.
    EXPECT_EQ(ReadKey(), 0);
    EXPECT_EQ(ReadKeyWord(), kbEsc);
}

TEST_F(KeysTest, ScriptedKeysArePressedWhenTheProgramWaits) {
    ASSERT_TRUE(InjectKeys("J"));
    EXPECT_FALSE(KeyPressed()) << "a poll does not take a scripted key";
    EXPECT_FALSE(PeekKeyWord().has_value());
    // The scan code 24 is in the high byte and the character 4A, 'J', in the low one. The capital
    // letter also sets the shift state checked next.
    EXPECT_EQ(ReadKeyWord(), 0x244A);
    EXPECT_EQ(ShiftState(), kShiftLeft);
}

TEST_F(KeysTest, TypedAheadKeysAreSeenByAPoll) {
    ASSERT_TRUE(InjectKeys("Enter ahead:Esc N"));
    // The typed-ahead Esc stands behind Enter in the script, so it stays invisible until Enter has
    // been read.
    EXPECT_FALSE(KeyPressed());
    EXPECT_EQ(ReadKeyWord(), kbEnter);
    ASSERT_TRUE(KeyPressed());
    EXPECT_EQ(PeekKeyWord(), std::optional<KeyCode>(kbEsc));
    EXPECT_EQ(ReadKeyWord(), kbEsc);
    EXPECT_FALSE(KeyPressed());
    EXPECT_EQ(ReadKey(), 'N');
}

TEST_F(KeysTest, CtrlF4OpensTheDiskPromptAndNeverReachesTheProgram) {
    int changes = 0;
    DiskChangeHook hook;
    hook.inDrive = [] { return DiskInDrive{'A', 1, 2}; };
    // Counts the call and reports success, as the count is above 0 from the first call on.
    hook.insert = [&changes](int) { return ++changes > 0; };
    SetDiskChangeHook(hook);
    // Enter at the prompt puts the next disk in; the key after it closes the message.
    ASSERT_TRUE(InjectKeys("Ctrl-F4 Enter Space a ahead:Ctrl-F4 ahead:Enter ahead:Space ahead:b"));
    // Ctrl-F4, Enter and Space are used up by the prompt within this one read.
    EXPECT_EQ(ReadKey(), 'a');
    EXPECT_TRUE(KeyPressed());
    EXPECT_EQ(ReadKey(), 'b');
    EXPECT_EQ(changes, 2);
    // The hook holds a reference to the local `changes`, so it has to be taken out before the test
    // returns.
    const DiskChangeHook previous = SetDiskChangeHook({});
    EXPECT_TRUE(static_cast<bool>(previous));
}

TEST_F(KeysTest, EventsKeepTheirOrderAndKeyReadsSkipTheMouse) {
    ASSERT_TRUE(InjectKeys("click:3,4 x"));
    Event event;
    ASSERT_TRUE(WaitEvent(event, -1));
    EXPECT_EQ(event.kind, EventKind::MouseDown);
    EXPECT_EQ(event.column, 3);
    EXPECT_EQ(event.row, 4);
    EXPECT_EQ(event.buttons, kMouseLeft);
    EXPECT_EQ(ReadKey(), 'x') << "the mouse release is skipped";

    ASSERT_TRUE(InjectKeys("dblclick:1,2"));
    std::vector<Event> events;
    // A double click is four events: press, release, press, release. Only the second press, index
    // 2, is checked for the mark, and the poll afterwards shows that no fifth event follows.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(WaitEvent(event, 50));
        events.push_back(event);
    }
    EXPECT_FALSE(events[0].doubleClick);
    EXPECT_TRUE(events[2].doubleClick);
    EXPECT_EQ(events[3].kind, EventKind::MouseUp);
    EXPECT_FALSE(PollEvent(event));
}

TEST_F(KeysTest, TonesAreRecordedWithTheirDelay) {
    Sound(400);
    Delay(100);
    NoSound();
    Delay(50);  // silence is not a tone
    Sound(400);
    Delay(150);
    Delay(50);
    Sound(800);  // a new frequency ends the tone before it
    Delay(10);
    NoSound();
    // Successive delays add up while one tone sounds: 150 + 50 gives the 200 of the second entry.
    EXPECT_EQ(RecordedTones(), (std::vector<Tone>{{400, 100}, {400, 200}, {800, 10}}));
    ClearTones();
    EXPECT_TRUE(RecordedTones().empty());
}

TEST_F(KeysTest, ReadLineEchoesAndEdits) {
    const struct {
        const char* keys;
        const char* line;
        const char* shown;
    } cases[] = {
        {"Enter", "", ""},
        {"\"ja\" Enter", "ja", "ja"},
        {"\"nein\" Backspace Backspace Backspace \"J\" Enter", "nJ", "nJ"},
        {"Backspace \"x\" Esc \"Ja\" F1 Up Enter", "Ja", "Ja"},
        {"\"abcdef\" Enter", "abcd", "abcd"},
    };
    // Backspace on an empty line does nothing, Esc drops what was typed, F1 and Up are ignored,
    // and characters beyond the limit of 4 are not taken.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        ResetHeadless();
        GotoXY(5, 3);
        ASSERT_TRUE(InjectKeys(c.keys));
        EXPECT_EQ(ReadLine(4), c.line);
        // Input starts in column 5, so 4 blanks come before it and 76 columns remain. Comparing
        // the whole row also proves that deleted characters were blanked on the screen.
        EXPECT_EQ(RowText(2), std::string(4, ' ') + c.shown +
                                  std::string(76 - std::string(c.shown).size(), ' '));
        EXPECT_EQ(WhereX(), 1);
        EXPECT_EQ(WhereY(), 4);
    }
}

TEST_F(KeysTest, KeyWordHelpers) {
    EXPECT_EQ(FunctionKey(1), kbF1);
    EXPECT_EQ(FunctionKey(12), kbF12);
    EXPECT_EQ(ShiftFunctionKey(1), 0x5400);
    EXPECT_EQ(CtrlFunctionKey(4), kbCtrlF4);
    EXPECT_EQ(AltFunctionKey(10), 0x7100);
    // F11 and F12 do not continue the codes of the first ten keys: Alt-F10 is 71 but Alt-F12 is
    // 8C.
    EXPECT_EQ(AltFunctionKey(12), 0x8C00);
    EXPECT_EQ(FunctionKey(13), 0);
    EXPECT_EQ(AltKey('q'), 0x1000);
    EXPECT_EQ(AltKey('1'), 0x7800);
    // The zero follows the nine on the keyboard, so its code is 78 + 9 = 81 in hex.
    EXPECT_EQ(AltKey('0'), 0x8100);
    EXPECT_EQ(AltKey('#'), 0);
}

}  // namespace
}  // namespace console
