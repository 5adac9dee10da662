// The archive window's lines: every column from the entry header, and the order of the entries
// they are drawn from.
#include <gtest/gtest.h>

#include "archive_fixture.h"
#include "shell/archive_line.h"

namespace shell::testing {
namespace {

TEST(ArchiveLine, ColumnsOfAnEntry) {
    struct Case {
        TestEntry entry;
        std::uint32_t offset;
        const char* line;
    };
    const Case cases[] = {
        {{.name = "README.TXT", .fileSize = 1000, .compressed = 452},
         12,
         "  README   TXT      1000        452  0.452  05/03/94  09:05:06  ...A  ...        12"},
        {{.name = "MAKEFILE", .fileSize = 0, .compressed = 0, .attributes = 0x07},
         4711,
         "  MAKEFILE             0          0  0.000  05/03/94  09:05:06  HSR.  ...      4711"},
        {{.name = "A.B",
          .fileSize = 7,
          .compressed = 7,
          .flags = formats::efPassword,
          .path = "SUB\\",
          .comment = "Notiz"},
         123456789,
         "  A        B           7          7  1.000  05/03/94  09:05:06  ...A  YY. 123456789"},
        {{.name = "TEIL.DAT", .fileSize = 9, .compressed = 3, .flags = formats::efContinues},
         12,
         "  TEIL     DAT         9          3  0.333  05/03/94  09:05:06  ...A  ..N        12"},
        {{.name = "TEIL.DAT", .fileSize = 9, .compressed = 6, .flags = formats::efContinuation},
         12,
         "  TEIL     DAT         9          6  0.667  05/03/94  09:05:06  ...A  ..P        12"},
        // A ratio of 12 is one character wider: the middle columns move, the offset does not.
        {{.name = "X.Y", .fileSize = 10, .compressed = 120},
         99,
         "  X        Y          10        120  12.000  05/03/94  09:05:06  ...A  ...        99"},
        // Ten digits and a ratio of 10 on a continuation entry: its "P" one column to the right.
        {{.name = "G.DAT",
          .fileSize = 1610612736,
          .compressed = 1000000000,
          .flags = formats::efContinuation},
         12,
         "  G        DAT 1610612736  1000000000  0.621  05/03/94  09:05:06  ...A  ..P        12"},
        {{.name = "Z.DAT", .fileSize = 100, .compressed = 1000, .flags = formats::efContinuation},
         12,
         "  Z        DAT       100       1000  10.000  05/03/94  09:05:06  ...A  ..P        12"},
    };
    for (const Case& c : cases) {
        const ArchiveEntry entry{TestEntryHeader(c.entry), c.offset};
        const std::string line = FormatArchiveEntryLine(entry);
        EXPECT_EQ(line, c.line) << c.entry.name;
        EXPECT_EQ(line.substr(line.size() - 9), std::string(c.line).substr(line.size() - 9));
        EXPECT_EQ(IsContinuation(entry), (c.entry.flags & formats::efContinuation) != 0);
    }
}

TEST(ArchiveLine, HostileHeadersGiveLinesOfTheirOwnWidth) {
    // Control bytes in the name, a negative size and a date beyond every calendar.
    formats::EntryHeader header = formats::NewEntryHeader("\x01\x0A\x0D\x1B", "\x7F");
    header.fileSize = -5;
    header.totalLength = 35;
    header.dateTime = -1;
    const std::string line = FormatArchiveEntryLine({header, 12});
    EXPECT_EQ(line.substr(0, 15), "  \x01\x0A\x0D\x1B     \x7F   ");
    EXPECT_EQ(line.substr(line.size() - 9), "       12");
}

TEST(ArchiveLine, Ratios) {
    EXPECT_EQ(RatioText(452, 1000), "0.452");
    EXPECT_EQ(RatioText(0, 0), "0.000");
    EXPECT_EQ(RatioText(5, 0), "0.000");
    EXPECT_EQ(RatioText(120, 10), "12.000");
    EXPECT_EQ(RatioText(1, 3), "0.333");
}

TEST(ArchiveLine, SortKeys) {
    const ArchiveEntry small{TestEntryHeader({.name = "ZZ.A", .fileSize = 5, .compressed = 4}), 12};
    const ArchiveEntry large{TestEntryHeader({.name = "AA.B",
                                              .fileSize = 50,
                                              .compressed = 1,
                                              .dateTime = (15u << 25) | (1u << 21) | (1u << 16)}),
                             60};
    struct Case {
        std::uint16_t key;
        int order;  // of `small` before `large`, ascending
    };
    for (const Case c :
         {Case{1, 1}, Case{2, -1}, Case{3, -1}, Case{4, 1}, Case{5, -1}, Case{6, 1}}) {
        EXPECT_EQ(CompareArchiveEntries(small, large, c.key, false), c.order) << c.key;
        EXPECT_EQ(CompareArchiveEntries(small, large, c.key, true), -c.order) << c.key;
    }
    EXPECT_EQ(CompareArchiveEntries(small, large, 0, false), -1);
    EXPECT_EQ(CompareArchiveEntries(large, small, 0, true), 1);
}

// Sizes of ten digits and ratios of ten and more compare by value, not by their wider texts.
TEST(ArchiveLine, WideValuesSortByValue) {
    const ArchiveEntry big{
        TestEntryHeader({.name = "G.DAT", .fileSize = 1610612736, .compressed = 1000000000}), 12};
    const ArchiveEntry mid{
        TestEntryHeader({.name = "M.DAT", .fileSize = 200000000, .compressed = 2000000000}), 60};
    EXPECT_EQ(CompareArchiveEntries(mid, big, 3, false), -1) << "uncompressed size";
    EXPECT_EQ(CompareArchiveEntries(big, mid, 4, false), -1) << "compressed size";
    EXPECT_EQ(CompareArchiveEntries(big, mid, 6, false), -1) << "ratio 0.621 before 10.000";
}

}  // namespace
}  // namespace shell::testing
