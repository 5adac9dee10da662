// The error texts and the critical-error prompt; the file copies are in copy_test.cpp.
#include "common/io_errors.h"

#include <gtest/gtest.h>

#include "common/screen.h"
#include "platform/console/console.h"

namespace common {
namespace {

// The text tests compare exact strings for numeric codes, including the leading blank of the IO
// texts; the others run CriticalErrorHandler on the headless console. Those need their answer keys
// injected before the call, because the handler reads them itself. They then check the returned
// action, the flag in IoState, and the window and cursor that the handler leaves.
TEST(IoErrorText, TableAndUnknownCodes) {
    EXPECT_EQ(IOErrorText(2), " Datei nicht gefunden");
    EXPECT_EQ(IOErrorText(19), Cp437(" Schreibversuch auf einer schreibgeschützten Disk"));
    EXPECT_EQ(IOErrorText(154), " CRC-Fehler in Datei");
    EXPECT_EQ(IOErrorText(1), "");
    EXPECT_EQ(IOErrorText(100), "");
}

TEST(CriticalErrorText, TableAndOtherCodes) {
    EXPECT_EQ(CriticalErrorText(0), Cp437("Disk ist schreibgeschützt"));
    EXPECT_EQ(CriticalErrorText(2), "Laufwerk nicht bereit");
    EXPECT_EQ(CriticalErrorText(12), "Unbekannter Fehler");
    EXPECT_EQ(CriticalErrorText(13), "IO-Fehler: ");
}

class CriticalPrompt : public ::testing::Test {
protected:
    void SetUp() override {
        console::ResetHeadless();
        // The position is assigned through a returned reference, so it outlives a single call and
        // has to be set again for each test.
        SavedLogCursor() = {1, 1};
    }

    IoState io_;
};

TEST_F(CriticalPrompt, RetryAfterOtherKeys) {
    console::Window(2, 3, 79, 18);
    console::GotoXY(5, 7);
    // x and Enter are no answers to the prompt, so the handler must read on until w, which means
    // retry.
    ASSERT_TRUE(console::InjectKeys("x Enter w"));
    const dos::CriticalError error{dos::ceWriteProtected, 'A', true};
    EXPECT_EQ(CriticalErrorHandler(io_, error), dos::CriticalAction::Retry);
    EXPECT_FALSE(io_.criticalAbort);
    // Three keys are read but only one tone is recorded, so a rejected key must not sound again.
    EXPECT_EQ(console::RecordedTones(), (std::vector<console::Tone>{{400, 100}}));
    // The prompt row is cleared again and the log window is back at the remembered place.
    EXPECT_EQ(console::RowText(24), std::string(80, ' '));
    EXPECT_EQ(console::CurrentWindow().x1, 2);
    EXPECT_EQ(console::CurrentWindow().y2, 18);
    EXPECT_EQ(console::WhereX(), 5);
    EXPECT_EQ(console::WhereY(), 7);
    EXPECT_EQ(console::TextAttr(), console::MakeAttr(console::White, console::Blue));
    EXPECT_TRUE(console::CursorVisible());
}

TEST_F(CriticalPrompt, AbortSetsTheFlag) {
    // An abort is reported twice, by the return value and by the flag; a retry leaves the flag
    // false.
    ASSERT_TRUE(console::InjectKeys("A"));
    EXPECT_EQ(CriticalErrorHandler(io_, {dos::ceNotReady, 'A', false}), dos::CriticalAction::Abort);
    EXPECT_TRUE(io_.criticalAbort);
}

TEST_F(CriticalPrompt, CursorOutsideTheLogKeepsTheSavedPosition) {
    SavedLogCursor() = {3, 4};
    console::GotoXY(1, 25);  // on the status line: not a log position
    ASSERT_TRUE(console::InjectKeys("a"));
    CriticalErrorHandler(io_, {dos::ceGeneralFailure, 'C', false});
    EXPECT_EQ(console::WhereX(), 3);
    EXPECT_EQ(console::WhereY(), 4);
}

}  // namespace
}  // namespace common
