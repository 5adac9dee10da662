// The machine around the card: scripted keys, CRT-style key codes, virtual retrace timing,
// frames written for each key.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/vga/keyboard.h"
#include "platform/vga/timing.h"
#include "platform/vga/vga.h"
#include "tests/kit/kit.h"

namespace vga {
namespace {

using ::testing::HasSubstr;

// EXPECT rather than ASSERT, because a fatal assertion needs a function returning void.
std::vector<console::ScriptItem> Script(std::string_view text) {
    console::KeyScript parsed = console::ParseKeyScript(text);
    EXPECT_EQ(parsed.error, "");
    return parsed.items;
}

// Keys leave in the order they came. One Pop makes room for exactly one more, so 16 is refused at
// first, accepted after 1 is gone, and comes out last.
TEST(BiosKeyBuffer, HoldsFifteenKeysAndLosesTheRest) {
    BiosKeyBuffer buffer;
    for (console::KeyCode key = 1; key <= 15; ++key) EXPECT_TRUE(buffer.Push(key));
    EXPECT_FALSE(buffer.Push(16));
    EXPECT_EQ(buffer.Pop(), 1);
    EXPECT_TRUE(buffer.Push(16));
    for (console::KeyCode key = 2; key <= 16; ++key) EXPECT_EQ(buffer.Pop(), key);
    EXPECT_TRUE(buffer.empty());
    EXPECT_EQ(buffer.Pop(), std::nullopt);
}

TEST(ScriptedKeys, WaitsCountFromTheLastKeyReadAndAheadKeysComeAlong) {
    // Times are in microseconds. Esc and the ahead key F1 come in one Take. The click yields no
    // key, and the two waits after it add up: 400,000 + 50,000 + 20,000 = 470,000. The closing
    // wait:5 counts from the read at 500,000 and leads to no key.
    ScriptedKeys keys(Script("wait:100 Esc ahead:F1 click:1,1 wait:50 wait:20 Down wait:5"));
    EXPECT_EQ(keys.nextTime(), 100'000u);
    EXPECT_EQ(keys.Take(), (std::vector<console::KeyCode>{console::kbEsc, console::kbF1}));
    keys.KeyRead(400'000);
    EXPECT_EQ(keys.nextTime(), 470'000u);
    ASSERT_TRUE(keys.keysLeft());
    EXPECT_EQ(keys.Take(), (std::vector<console::KeyCode>{console::kbDown}));
    EXPECT_FALSE(keys.keysLeft());
    keys.KeyRead(500'000);
    EXPECT_EQ(keys.nextTime(), 505'000u);  // the script's end
    EXPECT_TRUE(keys.Take().empty());
}

class HeadlessMachine : public ::testing::Test {
protected:
    // The script check is not fatal here and the machine may come back null, so callers assert the
    // pointer before using it.
    std::unique_ptr<Machine> Start(std::string keys, bool frames = false) {
        MachineOptions options;
        options.headless = true;
        options.keyScript = std::move(keys);
        // Without a frame directory in the options, a test asks for no pictures.
        if (frames) options.frameDir = dir / "frames";
        Machine::Started started = Machine::Start(options);
        EXPECT_EQ(started.error, "");
        return std::move(started.machine);
    }
    testkit::TempDir dir{"hbx-vga-machine"};
};

TEST_F(HeadlessMachine, ExtendedKeysGiveZeroThenTheirScanCode) {
    auto machine = Start("F2 x");
    ASSERT_TRUE(machine);
    // F2 takes two reads, 0 and then 60. Between them KeyCodeWaiting must still be true, as the
    // second half is pending; 'x' needs a single read.
    EXPECT_EQ(machine->ReadKeyCode(), 0);
    EXPECT_TRUE(machine->KeyCodeWaiting());
    EXPECT_EQ(machine->ReadKeyCode(), 60);
    EXPECT_EQ(machine->ReadKeyCode(), 'x');
}

TEST_F(HeadlessMachine, RetraceWaitsTakeOneFrameOfVirtualTimeEach) {
    auto machine = Start("");
    ASSERT_TRUE(machine);
    // The classic wait for the start of a retrace, 70 times: one second.
    for (int frame = 0; frame < 70; ++frame) {
        // First leaves a retrace that is already running, then waits for the next to begin.
        // Without the first loop, a single retrace would satisfy all 70 rounds. The clock starts
        // in frame 0, so the last round ends at the opening of frame 70.
        while (machine->In(kInputStatusPort) & kStatusRetrace) {}
        while (!(machine->In(kInputStatusPort) & kStatusRetrace)) {}
    }
    EXPECT_EQ(FrameAt(machine->clockMicros()), 70u);
    // The clock may pass the frame's start by a few port reads, but must still lie within its
    // retrace.
    EXPECT_LT(machine->clockMicros() - FrameStart(70), kRetraceMicros);
}

TEST_F(HeadlessMachine, RepeatedReadsOfOtherPortsAreNotTakenForWaiting) {
    // The 256-colour palette has long runs of zero components; every read must still move on.
    auto machine = Start("");
    ASSERT_TRUE(machine);
    ASSERT_TRUE(machine->SetVideoMode(kGraphicsMode));
    const std::uint64_t before = machine->clockMicros();
    machine->Out(kDacReadIndexPort, 0);
    for (unsigned entry = 0; entry < 256; ++entry) {
        // The expected colour comes straight from the adapter, past the machine's ports, so it
        // adds nothing to the clock measured below.
        const Rgb colour = machine->adapter().dacColour(static_cast<std::uint8_t>(entry));
        ASSERT_EQ(machine->In(kDacDataPort), colour.red) << entry;
        ASSERT_EQ(machine->In(kDacDataPort), colour.green) << entry;
        ASSERT_EQ(machine->In(kDacDataPort), colour.blue) << entry;
    }
    // One write of the index and 256 * 3 = 768 component reads. A run of equal values taken for a
    // wait loop would make the clock jump and the sum too large.
    EXPECT_EQ(machine->clockMicros() - before, 1u + 768u);  // 1 us per access, no skips
}

TEST_F(HeadlessMachine, KeysArriveAfterTheirWaitAndAFrameIsWrittenBeforeEach) {
    auto machine = Start("wait:500 a b", true);
    ASSERT_TRUE(machine);
    EXPECT_EQ(machine->ReadKeyCode(), 'a');
    EXPECT_GE(machine->clockMicros(), 500'000u);
    // Less than a millisecond may be added to the 500 ms wait, so the key comes promptly after it.
    EXPECT_LT(machine->clockMicros(), 501'000u);
    EXPECT_EQ(machine->ReadKeyCode(), 'b');
    // Finish comes before the files are counted: two keys account for two frames, and the end of
    // the run for the third.
    EXPECT_EQ(machine->Finish(0), 0);
    for (const char* name : {"frame-0001.png", "frame-0002.png", "frame-0003.png"}) {
        EXPECT_TRUE(std::filesystem::exists(dir / "frames" / name)) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "frames" / "frame-0004.png"));
}

// A script that does not parse yields no machine; the caller gets the exit code and a message
// naming HBX_KEYS instead of the process ending.
TEST_F(HeadlessMachine, ABadScriptIsRefusedWithExitCodeThree) {
    MachineOptions options;
    options.headless = true;
    options.keyScript = "NoSuchKey";
    const Machine::Started started = Machine::Start(options);
    EXPECT_FALSE(started.machine);
    EXPECT_EQ(started.exitCode, 3);
    EXPECT_THAT(started.error, HasSubstr("HBX_KEYS"));
}

TEST(ScriptEnd, LookingForAKeyAfterTheScriptEndsExitsWithThree) {
    MachineOptions options;
    options.headless = true;
    options.keyScript = "a";
    // EXPECT_EXIT runs the block in a child process, so the exit does not end the test run.
    // ReadKeyCode uses up the only key; KeyWaiting then finds the script over and exits.
    EXPECT_EXIT(
        {
            auto machine = Machine::Start(options).machine;
            machine->ReadKeyCode();
            machine->KeyWaiting();
        },
        ::testing::ExitedWithCode(3), "no more keys");
}

}  // namespace
}  // namespace vga
