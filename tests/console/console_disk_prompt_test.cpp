// The disk prompt of Ctrl-F4 over the status line: its rows as the user sees them (text and
// colours), the disk numbers it takes, and the screen and output state it gives back.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/console/console.h"

namespace console {
namespace {

// Row 25 as text (trailing blanks cut) and as its attributes.
struct StatusRow {
    std::string text;
    std::string attributes;
    bool operator==(const StatusRow&) const = default;
};

std::string Trimmed(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

StatusRow Row25() {
    const std::string all = DumpAttributes();
    return {Trimmed(RowText(kRows - 1)),
            all.substr((kRows - 1) * (2 * kColumns + 1), 2 * kColumns)};
}

// Attributes of a row: `count` cells of `attr`, then blanks of attribute 00.
std::string Attributes(std::size_t count, const std::string& attr) {
    std::string row;
    for (std::size_t i = 0; i < std::size_t(kColumns); ++i) row += i < count ? attr : "00";
    return row;
}

constexpr char kQuestion[] = "Laufwerk A: Diskette 3   Diskette Nr. (ENTER = 4, ESC = keine): ";

// Drive A: with a disk in it; what the prompt showed each time it asked the hook.
class DiskPromptTest : public ::testing::Test {
protected:
    void SetUp() override { Reset('A', 3, true); }

    // A fresh console with the hook over a drive of its own.
    void Reset(char letter, int diskInIt, bool changeWorks) {
        drive = letter;
        disk = diskInIt;
        insertWorks = changeWorks;
        inserted.clear();
        rowsAtInDrive.clear();
        rowAtInsert.reset();
        ResetHeadless();
        DiskChangeHook hook;
        hook.inDrive = [this] {
            rowsAtInDrive.push_back(Row25());
            return DiskInDrive{drive, disk, disk + 1};
        };
        hook.insert = [this](int wanted) {
            rowAtInsert = Row25();
            inserted.push_back(wanted);
            if (!insertWorks) return false;
            disk = wanted == 0 ? disk + 1 : wanted;
            return true;
        };
        SetDiskChangeHook(hook);
    }

    // Runs `keys`, then the program reads one key: 'z', which must come through.
    void Press(const std::string& keys) {
        ASSERT_TRUE(InjectKeys(keys + " z"));
        EXPECT_EQ(ReadKey(), 'z');
    }

    char drive = 0;
    int disk = 0;
    bool insertWorks = false;
    std::vector<int> inserted;
    std::vector<StatusRow> rowsAtInDrive;
    std::optional<StatusRow> rowAtInsert;
};

TEST_F(DiskPromptTest, TheNumberTypedGoesInAndEnterAlonePutsInTheNextDisk) {
    struct Case {
        const char* keys;
        const char* typed;  // as the question row shows it at Enter
        int inserted;       // 0: the next disk
        int diskAfter;
    };
    const Case cases[] = {
        {"Enter", "", 0, 4},
        {"1 Enter", "1", 1, 1},
        {"1 2 Enter", "12", 12, 12},
        {"0 7 Enter", "7", 7, 7},  // no leading zero
        {"1 2 3 4 Enter", "123", 123, 123},
        {"5 Backspace 6 Enter", "6", 6, 6},
        {"x F1 Space 2 Enter", "2", 2, 2},  // only digits are typed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Reset('A', 3, true);
        // Ctrl-F4 again at the message opens the prompt again, where the hook sees the message.
        Press(std::string("Ctrl-F4 ") + c.keys + " Ctrl-F4 Esc");
        EXPECT_EQ(inserted, std::vector<int>{c.inserted});
        EXPECT_EQ(disk, c.diskAfter);
        const std::string question = kQuestion + std::string(c.typed);
        ASSERT_TRUE(rowAtInsert);
        EXPECT_EQ(*rowAtInsert, (StatusRow{Trimmed(question), Attributes(question.size(), "8C")}));
        const std::string done = "Diskette " + std::to_string(c.diskAfter) + " in Laufwerk A:";
        ASSERT_EQ(rowsAtInDrive.size(), 3u);
        EXPECT_EQ(rowsAtInDrive[2], (StatusRow{done, Attributes(done.size(), "87")}));
    }
}

TEST_F(DiskPromptTest, EscChangesNothingAndShowsNothingMore) {
    const StatusRow before = Row25();
    Press("Ctrl-F4 4 Esc");
    EXPECT_TRUE(inserted.empty());
    EXPECT_EQ(disk, 3);
    EXPECT_EQ(rowsAtInDrive.size(), 1u);
    EXPECT_EQ(Row25(), before);
}

TEST_F(DiskPromptTest, AnEmptyDriveNoDriveAndAFailedChangeAreSaid) {
    struct Case {
        char drive;
        int disk;
        bool insertWorks;
        const char* keys;
        const char* question;  // empty: none asked
        const char* message;
    };
    const Case cases[] = {
        {'B', 0, true, "Enter",
         "Laufwerk B: keine Diskette   Diskette Nr. (ENTER = 1, ESC = keine): ",
         "Diskette 1 in Laufwerk B:"},
        {0, 0, true, "", "", "Kein Wechsellaufwerk vorhanden"},
        {'A', 3, false, "9 Enter",
         "Laufwerk A: Diskette 3   Diskette Nr. (ENTER = 4, ESC = keine): 9",
         "Diskettenwechsel fehlgeschlagen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Reset(c.drive, c.disk, c.insertWorks);
        Press(std::string("Ctrl-F4 ") + c.keys + " Ctrl-F4 Esc");
        if (*c.question != 0) {
            ASSERT_TRUE(rowAtInsert);
            EXPECT_EQ(rowAtInsert->text, Trimmed(c.question));
        } else {
            EXPECT_TRUE(inserted.empty());
        }
        // The hook is asked again at the second Ctrl-F4, while the message is still shown.
        ASSERT_GE(rowsAtInDrive.size(), 2u);
        const std::string message = c.message;
        EXPECT_EQ(rowsAtInDrive.back(), (StatusRow{message, Attributes(message.size(), "87")}));
    }
}

TEST_F(DiskPromptTest, TheRowTheCursorAndTheOutputStateComeBack) {
    SetTextAttr(MakeAttr(Black, LightGray));
    GotoXY(1, kRows);
    Write(" F1 Hilfe" + std::string(kColumns - 9, ' '));  // the last column: the wrap is pending
    SetCursorShape(0x0007);
    const StatusRow before = Row25();
    const int column = CursorColumn(), row = CursorRow();
    Press("Ctrl-F4 Enter Space");
    EXPECT_EQ(disk, 4);
    EXPECT_EQ(Row25(), before);
    EXPECT_EQ(CursorColumn(), column);
    EXPECT_EQ(CursorRow(), row);
    EXPECT_EQ(CursorShape(), 0x0007);
    EXPECT_EQ(TextAttr(), MakeAttr(Black, LightGray));
    Write("x");  // the deferred wrap comes first: the window scrolls, x starts the new row
    EXPECT_EQ(RowText(kRows - 1).substr(0, 1), "x");
    EXPECT_EQ(RowText(kRows - 2).substr(0, 9), " F1 Hilfe");
}

}  // namespace
}  // namespace console
