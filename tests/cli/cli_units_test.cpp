// hbxcli's parts that need no machine: how stored names are shown, the progress bar's line, and
// the exit code of a run's results.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cli/display.h"
#include "cli/exit_codes.h"
#include "cli/progress.h"

namespace {

TEST(ShownPath, EscapesWhatCouldMisleadAndJoinsDirectoriesWithSlashes) {
    struct Case {
        const char* storedPath;
        const char* fileName;
        const char* shown;
    };
    const Case cases[] = {
        {"", "A.TXT", "A.TXT"},
        {"SUB\\DEEP\\", "A.TXT", "SUB/DEEP/A.TXT"},
        {"..\\..\\", "PASSWD", "\\x2E\\x2E/\\x2E\\x2E/PASSWD"},
        {"\\ETC\\", "PASSWD", "\\x5CETC/PASSWD"},
        {"C:\\", "X", "C\\x3A/X"},
        {"", "BEL\x07.TXT", "BEL\\x07.TXT"},
        {"", "ESC\x1b[2J", "ESC\\x1B[2J"},
        {"", "A/B", "A\\x2FB"},
        {"", "\x84RGER.TXT", "\xC3\xA4RGER.TXT"},  // code page 437 0x84 is "ä"
        {"A\\\\B\\", "X", "A//B/X"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cli::ShownPath(c.storedPath, c.fileName), c.shown) << c.shown;
    }
}

TEST(ShownText, DatesAndAttributes) {
    EXPECT_EQ(cli::ShownText("Zeile\r\n\x7F"), "Zeile\\x0D\\x0A\\x7F");
    // A packed DOS date and time: the high word 0x5A21 is year 1980 + 45, month 1, day 1; the low
    // word 0x6B2C is 13 hours, 25 minutes and 12 units of two seconds.
    EXPECT_EQ(cli::IsoDateTime(0x5A216B2C), "2025-01-01T13:25:24");
    EXPECT_EQ(cli::AttributeLetters(0x21), "R..A");
    EXPECT_EQ(cli::AttributeLetters(0x06), ".HS.");
}

TEST(ProgressBar, LineHoldsTheBarTheFiguresAndTheEndOfTheName) {
    // Half of the total fills ten of the twenty cells. The figures take 46 of the 60 columns, and
    // the name has 30 characters, so its front must be cut.
    const std::string line =
        cli::ProgressBar::Line(5 << 20, 10 << 20, 2 << 20, "dir/sub/a-rather-long-name.txt", 60);
    EXPECT_THAT(line, ::testing::StartsWith("[##########..........]  50% 5.0 MiB 2.0 MiB/s "));
    EXPECT_THAT(line, ::testing::EndsWith("name.txt"));
    EXPECT_LE(line.size(), 60u + 2);  // the ellipsis is three bytes of one column
    // A total of zero must give 0% and not divide by zero.
    EXPECT_THAT(cli::ProgressBar::Line(7, 0, 0, "x", 80), ::testing::HasSubstr("  0% 7 B"));
}

TEST(ExitStatus, TheMostSeriousResultCounts) {
    using engine::EntryStatus;
    struct Case {
        std::vector<EntryStatus> entries;
        std::vector<engine::MessageKind> notices;
        engine::Outcome outcome;
        bool interrupted;
        int code;
    };
    // In the second row the good entry comes last, so a later success must not lower the code.
    // Notices count without any entry, and an interrupted run ends with 130 although its one entry
    // was packed.
    const Case cases[] = {
        {{EntryStatus::Extracted}, {}, engine::Outcome::Done, false, 0},
        {{EntryStatus::NotOverwritten, EntryStatus::Extracted},
         {},
         engine::Outcome::Done,
         false,
         1},
        {{EntryStatus::Refused, EntryStatus::BadCheck}, {}, engine::Outcome::Done, false, 2},
        {{EntryStatus::Damaged, EntryStatus::WrongPassword}, {}, engine::Outcome::Done, false, 3},
        {{}, {engine::MessageKind::NoMemory}, engine::Outcome::Stopped, false, 8},
        {{}, {engine::MessageKind::DamagedArchive}, engine::Outcome::Stopped, false, 2},
        {{EntryStatus::Packed}, {}, engine::Outcome::Abandoned, true, 130},
    };
    for (const Case& c : cases) {
        engine::Result result;
        result.outcome = c.outcome;
        for (const EntryStatus status : c.entries) {
            result.entries.emplace_back();
            result.entries.back().status = status;
        }
        for (const engine::MessageKind kind : c.notices) result.notices.push_back({kind, {}});
        cli::ExitStatus exit;
        exit.Take(result, c.interrupted);
        EXPECT_EQ(exit.code(), c.code) << c.code;
    }
    // No entry and no notice here: the kind of the fatal error alone must lead to the code.
    engine::Result failed;
    failed.fatal = common::FatalError{common::FatalError::Kind::DiskFull, 0, {}};
    cli::ExitStatus exit;
    exit.Take(failed, false);
    EXPECT_EQ(exit.code(), 9);
}

}  // namespace
