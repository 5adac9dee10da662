/*
 * Checks the text lines, marks, date keys and sort order of a directory listing. Entries built by
 * hand, with packed DOS dates and times, go through the formatter, and the exact text is compared,
 * since later steps depend on fixed columns. The sorting tests insert such entries one at a time
 * through a shared helper and compare only the resulting names. The tests share nothing but
 * stateless helpers, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "shell/entry_line.h"

namespace shell {
namespace {

// Packs the year from 1980 into the bits above 9, the month into 5 to 8 and the day into 0 to 4: 5
// March 1994 is 14 << 9 | 3 << 5 | 5 = 7269. Seven bits remain for the year, so 1980 to 2107 fit;
// nothing is range-checked.
constexpr std::uint16_t Date(unsigned year, unsigned month, unsigned day) {
    return static_cast<std::uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}
// Seconds are halved to fit five bits, so an odd second is lost: 7 is stored as 3 and reads back
// as 06.
constexpr std::uint16_t Time(unsigned hour, unsigned minute, unsigned second) {
    return static_cast<std::uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}

TEST(EntryLine, FileAndDirectoryLines) {
    // Time comes before date in the initializer. Both helpers return the same type, so swapping
    // them would still compile.
    const FoundEntry file{"README.TXT", kAttrArchive | kAttrReadOnly, 1234, Time(9, 5, 7),
                          Date(1994, 3, 5)};
    EXPECT_EQ(FormatDirEntryLine(file), "  README   TXT     1234 ..RA 05/03/94 09:05:06");
    const FoundEntry noExt{"MAKEFILE", kAttrHidden | kAttrSystem, 0, Time(23, 59, 58),
                           Date(2000, 12, 31)};
    EXPECT_EQ(FormatDirEntryLine(noExt), "  MAKEFILE            0 HS.. 31/12/00 23:59:58");
    const FoundEntry dir{"SRC", kAttrDirectory, 0, 0, 0};
    const std::string dirLine = FormatDirEntryLine(dir);
    EXPECT_EQ(dirLine, "  SRC          <DIR> ");
    EXPECT_TRUE(IsDirectory(dir));
    EXPECT_FALSE(IsDirectory(file));
    EXPECT_TRUE(HasArchiveBit(file));
    EXPECT_FALSE(HasArchiveBit(noExt));
    // The archive bit is set here, yet the answer is false: being a directory overrides it.
    EXPECT_FALSE(HasArchiveBit({"SRC", kAttrDirectory | kAttrArchive, 0, 0, 0}));
}

TEST(EntryLine, NameSizeAndMarks) {
    std::string line = FormatDirEntryLine({"A.B", kAttrArchive, 987654321, 0, Date(1980, 1, 1)});
    EXPECT_EQ(line.substr(2, 12), "A        B  ");
    EXPECT_EQ(FormatDirEntryLine({"NOEXT", kAttrArchive, 1, 0, 0}).substr(2, 12), "NOEXT       ");
    // Nine digits fill the size column exactly, leaving no blank after the extension.
    EXPECT_EQ(line.substr(14, 9), "987654321");
    // Ten digits widen the size column; the columns after it move.
    EXPECT_EQ(FormatDirEntryLine({"G.DAT", kAttrArchive, 1610612736, 0, Date(1980, 1, 1)}),
              "  G        DAT1610612736 ...A 01/01/80 00:00:00");
    EXPECT_FALSE(IsMarked(line, kDirMarkChar));
    ToggleMark(line, kDirMarkChar);
    EXPECT_EQ(line[0], kDirMarkChar);
    ToggleMark(line, kDirMarkChar);
    EXPECT_EQ(line[0], ' ');
}

TEST(EntryLine, SortableDates) {
    EXPECT_EQ(SortableDate(Date(1994, 3, 5)), "19940305");
    EXPECT_EQ(SortableDate(Date(2026, 12, 30)), "20261230");
    EXPECT_EQ(SortableDate(Date(2107, 12, 31)), "21071231") << "not 2007, as 31/12/07 reads";
    // Both routes agree while the two-digit year is unambiguous; only the packed date can tell
    // 2107 from 2007.
    EXPECT_EQ(SortableDate(Date(1994, 3, 5)), ToSortableDate(FormatDosDate(Date(1994, 3, 5))));
    EXPECT_EQ(ToSortableDate("05/03/94"), "19940305");
    EXPECT_EQ(ToSortableDate("5/3/94"), "19940305");
    EXPECT_EQ(ToSortableDate("30/12/26"), "20261230");
    // A blank date gives eight spaces, which sort before any digits.
    EXPECT_EQ(ToSortableDate("  /  /  "), "        ");
    EXPECT_EQ(ToSortableDate(""), "");
    // The years of DOS dates run from 1980: 00 comes after 99, 79 after 80.
    EXPECT_GT(ToSortableDate("01/01/00"), ToSortableDate("31/12/99"));
    EXPECT_GT(ToSortableDate("01/01/79"), ToSortableDate("01/01/80"));
}

// Inserts in the order of `found`, so that order decides how ties come out.
std::vector<std::string> Sorted(const std::vector<FoundEntry>& found, std::uint16_t key,
                                bool descending) {
    std::vector<FoundEntry> sorted;
    for (const FoundEntry& entry : found) {
        InsertSorted(sorted, entry, [&](const FoundEntry& a, const FoundEntry& b) {
            return CompareDirEntries(a, b, key, descending);
        });
    }
    std::vector<std::string> names;
    for (const FoundEntry& entry : sorted) names.push_back(entry.name);
    return names;
}

TEST(EntryLine, SortingTable) {
    const std::vector<FoundEntry> found = {
        {"SUB", kAttrDirectory, 0, 0, 0},
        {"B.TXT", kAttrArchive, 300, 0, Date(1999, 12, 31)},
        {"A.DOC", kAttrArchive, 20, 0, Date(2000, 1, 1)},
        {"C.BAT", kAttrArchive, 1000, 0, Date(1994, 6, 1)},
    };
    struct Case {
        std::uint16_t key;
        bool descending;
        std::vector<std::string> order;
    };
    // Keys 0 and 6 keep the order found, and descending reverses it for key 0. Key 1 sorts by
    // name, 2 by extension (SUB has none and comes first), 3 by size and 5 by date.
    const Case cases[] = {
        {0, false, {"SUB", "B.TXT", "A.DOC", "C.BAT"}},
        {0, true, {"C.BAT", "A.DOC", "B.TXT", "SUB"}},
        {6, false, {"SUB", "B.TXT", "A.DOC", "C.BAT"}},
        {1, false, {"A.DOC", "B.TXT", "C.BAT", "SUB"}},
        {1, true, {"SUB", "C.BAT", "B.TXT", "A.DOC"}},
        {2, false, {"SUB", "C.BAT", "A.DOC", "B.TXT"}},
        // A directory compares above every file size.
        {3, false, {"A.DOC", "B.TXT", "C.BAT", "SUB"}},
        // 31/12/99 sorts before 01/01/00; the directory's empty date first.
        {5, false, {"SUB", "C.BAT", "B.TXT", "A.DOC"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sorted(found, c.key, c.descending), c.order)
            << "key " << c.key << (c.descending ? " descending" : "");
    }
}

// Compared as text, "1610612736" would come before "200000000"; the sizes must be compared as
// numbers.
TEST(EntryLine, TenDigitSizesSortByValue) {
    const std::vector<FoundEntry> found = {
        {"GROSS.DAT", kAttrArchive, 1610612736, 0, 0},
        {"MITTEL.DAT", kAttrArchive, 200000000, 0, 0},
    };
    EXPECT_EQ(Sorted(found, 3, false), (std::vector<std::string>{"MITTEL.DAT", "GROSS.DAT"}));
    EXPECT_EQ(Sorted(found, 3, true), (std::vector<std::string>{"GROSS.DAT", "MITTEL.DAT"}));
}

TEST(EntryLine, EqualKeysGoBeforeTheirEquals) {
    const std::vector<FoundEntry> found = {
        {"X.TXT", kAttrArchive, 1, 0, 0},
        {"Y.TXT", kAttrArchive, 1, 0, 0},
    };
    // Both extensions are TXT, so Y.TXT, inserted second, lands in front of X.TXT.
    EXPECT_EQ(Sorted(found, 2, false), (std::vector<std::string>{"Y.TXT", "X.TXT"}));
}

}  // namespace
}  // namespace shell
