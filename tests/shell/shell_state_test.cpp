/*
 * Checks how the shell's settings turn into the text records of the request file and of HBX.CFG
 * and back, all in memory. A request goes from a built state through MakeRequest and the encoder,
 * and returns through the decoder and RestoreFromRequest; the configuration uses
 * FormatConfigRecords and ApplyConfigRecords. Both readers write into an existing state, so the
 * tests hand them a fresh default one, and a value they refuse shows up as its default. Fields are
 * found by their column, so the blanks in the expected records matter as much as the digits.
 */
#include "shell/shell_state.h"

#include <gtest/gtest.h>

#include <vector>

#include "shell_state_builder.h"

namespace shell {
namespace {

using testing::ShellStateBuilder;

TEST(ShellState, FirstStartDefaults) {
    const ShellState state = DefaultShellState("C:\\DATEN");
    EXPECT_EQ(state.method, 3);
    EXPECT_TRUE(state.askBeforeOverwrite);
    EXPECT_FALSE(state.deleteAfterArchiving);
    EXPECT_EQ(state.twoColumnFlags, 0);
    EXPECT_EQ(state.fileMask, "*.*");
    EXPECT_FALSE(state.archiveOpen);
    // The DOS bits for read-only (0x01) and archive (0x20): hidden and system files are not asked
    // for.
    EXPECT_EQ(state.searchAttribute, 0x21);
    EXPECT_EQ(state.targetDir, "C:\\DATEN");
}

// The request file as bytes, records decoded back to their texts.
std::vector<std::string> RecordTexts(const formats::Request& request) {
    const std::vector<std::uint8_t> bytes = formats::EncodeRequestFile(request);
    std::vector<std::string> texts;
    // The bound keeps each fixed-size span inside the buffer; a rest shorter than a record would
    // be left out.
    for (std::size_t at = 0; at + formats::kRecordSize <= bytes.size();
         at += formats::kRecordSize) {
        texts.push_back(formats::DecodeRecord(std::span<const std::uint8_t, formats::kRecordSize>(
            bytes.data() + at, formats::kRecordSize)));
    }
    return texts;
}

TEST(ShellState, RequestRecordsHaveTheirColumns) {
    const ShellState state = ShellStateBuilder("C:\\START")
                                 .Archive("C:\\DATEN\\ALT.HBX")
                                 .Selected(12, 34567)
                                 .FileTypes(1)
                                 .Sort(5, 1)
                                 .DirFocus(7)
                                 .TwoColumns(2)
                                 .Method(4)
                                 .DeleteAfterArchiving()
                                 .AskBeforeOverwrite(false)
                                 .ArchiveOpen()
                                 .Password("geheimespasswort")
                                 .FileMask("*.TXT");
    const std::vector<std::string> records =
        RecordTexts(MakeRequest(state, "add", {"A.TXT", "SUB\\B.TXT"}));
    // The number record has a field of five characters for the count, one of nine for the bytes,
    // then six of five: file types 1, sort key 5, direction 1, directory focus 7, archive focus 0
    // and columns 2. In the options, m stands for method 4, d is in column 3 and o in column 7.
    // The password of 16 characters is cut to 12. An empty text still takes a record, so the mask
    // stays the eighth and the work list starts at the ninth.
    const std::vector<std::string> expected = {
        "add",       "C:\\DATEN\\ALT.HBX",
        "C:\\START", "   12    34567    1    5    1    7    0    2",
        "m d   o",   "geheimespass",
        "",          "*.TXT",
        "A.TXT",     "SUB\\B.TXT"};
    EXPECT_EQ(records, expected);
}

TEST(ShellState, RequestRoundTrip) {
    const ShellState written = ShellStateBuilder("C:\\START")
                                   .Archive("C:\\A.HBX")
                                   .Target("C:\\ZIEL")
                                   .FileTypes(1)
                                   .Sort(3, 1)
                                   .DirFocus(41)
                                   .ArchiveFocus(9)
                                   .TwoColumns(3)
                                   .Method(0)
                                   .ArchiveOpen()
                                   .Password("abc")
                                   .CommentFile("C:\\KOMM.TXT")
                                   .FileMask("*.C");
    const auto decoded =
        formats::DecodeRequestFile(formats::EncodeRequestFile(MakeRequest(written, "quit", {})));
    ASSERT_TRUE(decoded);

    // Another start directory than the written state's, so that the target directory can only come
    // from the request.
    ShellState read = DefaultShellState("C:\\OTHER");
    RestoreFromRequest(*decoded, read);
    EXPECT_EQ(read.archivePath, "C:\\A.HBX");
    EXPECT_EQ(read.targetDir, "C:\\ZIEL");
    EXPECT_EQ(read.fileTypeFlags, 1);
    // The records have no field for the search attribute; restoring derives it from file type
    // flags 1.
    EXPECT_EQ(read.searchAttribute, 0x27);
    EXPECT_EQ(read.sortKey, 3);
    EXPECT_EQ(read.sortDescending, 1);
    EXPECT_EQ(read.dirFocus, 41);
    EXPECT_EQ(read.archiveFocus, 9);
    EXPECT_EQ(read.twoColumnFlags, 3);
    // Method 0 is a valid choice and must not be taken for a missing one, which would give 3.
    EXPECT_EQ(read.method, 0);
    EXPECT_FALSE(read.deleteAfterArchiving);
    EXPECT_TRUE(read.askBeforeOverwrite);
    EXPECT_TRUE(read.archiveOpen);
    EXPECT_EQ(read.password, "abc");
    EXPECT_EQ(read.commentFile, "C:\\KOMM.TXT");
    EXPECT_EQ(read.fileMask, "*.C");
}

TEST(ShellState, DamagedRequestValuesFallBackToDefaults) {
    formats::Request damaged;
    damaged.word = "quit";
    // Sort key 9, descending 2, two-column flags 7, file type flags 4.
    damaged.numbers = formats::ParseNumberRecord("    0        0    4    9    2    x    x    7");
    // The letter x names no method, so the default 3 stays. The blanks after it still count as
    // answers: without a "q" the question before overwriting is off, although its default is on.
    damaged.options = formats::ParseOptionRecord("x      ");
    damaged.fileMask = "";
    ShellState state = DefaultShellState("C:\\START");
    RestoreFromRequest(damaged, state);
    EXPECT_EQ(state.fileTypeFlags, 0);
    EXPECT_EQ(state.searchAttribute, 0x21);
    EXPECT_EQ(state.sortKey, 0);
    EXPECT_EQ(state.sortDescending, 0);
    // A value out of range is dropped as a whole: 7 becomes 0 and is not masked down to the 3 that
    // its low bits would give.
    EXPECT_EQ(state.twoColumnFlags, 0);
    EXPECT_EQ(state.dirFocus, 0);
    EXPECT_EQ(state.method, 3);
    EXPECT_FALSE(state.askBeforeOverwrite);
    // The request was given no target directory, so the one from the default state stays.
    EXPECT_EQ(state.targetDir, "C:\\START");
    EXPECT_EQ(state.fileMask, "*.*");
}

// A mask is searched in the directory the window shows: only its name pattern is kept, from
// the request file, from HBX.CFG and from the dialog alike.
TEST(ShellState, FileMasksKeepOnlyTheirNamePattern) {
    struct Case {
        const char* mask;
        const char* pattern;
    };
    // The pattern is what follows the last backslash, slash or drive colon: "C:*.DOC" gives
    // "*.DOC". If nothing follows, as in "..\", or the mask is empty, it becomes "*.*".
    const Case cases[] = {
        {"*.TXT", "*.TXT"},   {"..\\*.*", "*.*"},   {"C:\\ANDERS\\*.C", "*.C"},
        {"C:*.DOC", "*.DOC"}, {"SUB/A?.*", "A?.*"}, {"..\\", "*.*"},
        {"", "*.*"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NamePattern(c.mask), c.pattern) << c.mask;
        formats::Request request;
        request.fileMask = c.mask;
        ShellState restored = DefaultShellState("C:\\START");
        RestoreFromRequest(request, restored);
        EXPECT_EQ(restored.fileMask, c.pattern) << c.mask;
        ShellState configured = DefaultShellState("C:\\START");
        // The mask is the fourth record, after the numbers, the options and the password, so the
        // empty password record has to be there.
        const std::vector<std::string> config = {"    0    0    0    0", "n    ", "", c.mask};
        ApplyConfigRecords(config, configured);
        EXPECT_EQ(configured.fileMask, c.pattern) << c.mask;
    }
}

TEST(ShellState, NumberFieldReadsLikeTheEngine) {
    struct Case {
        const char* record;
        std::size_t column, width;
        std::int64_t value;
    };
    // Columns count from 1. Leading blanks and a minus sign are accepted, but a blank or letter
    // after a digit makes the whole field 0, as in "12   " and "  1x3". A field that reaches past
    // the end of the record uses what is there: column 3 of "    7" still gives 7, while column 9
    // of "   42" finds nothing and gives 0. Width 3 from column 2 of " 1234" gives 123.
    const Case cases[] = {
        {"   12", 1, 5, 12}, {"12   ", 1, 5, 0}, {"  1x3", 1, 5, 0},   {"     ", 1, 5, 0},
        {"    7", 3, 5, 7},  {"   42", 9, 5, 0}, {" 1234", 2, 3, 123}, {"  -3", 1, 5, -3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NumberField(c.record, c.column, c.width), c.value) << '"' << c.record << '"';
    }
}

// A user who chose Max, deletion after archiving, no question before overwriting, hidden and
// system files, sort key 5 descending and the archive window in two columns, with a password
// set: HBX.CFG holds the file types, sort key, direction and columns in fields of five digits,
// the method letter and "d" with a blank where the "q" of the question would be, no password,
// and the file mask.
TEST(ShellConfig, SavesEverySettingInItsColumnsButNeverThePassword) {
    const ShellState state = ShellStateBuilder("C:\\")
                                 .Method(4)
                                 .DeleteAfterArchiving()
                                 .AskBeforeOverwrite(false)
                                 .FileTypes(1)
                                 .Sort(5, 1)
                                 .TwoColumns(2)
                                 .Password("secret");
    const ConfigRecords records = FormatConfigRecords(state);
    EXPECT_EQ(records[0], "    1    5    1    2");
    EXPECT_EQ(records[1], "m d  ");
    // The empty record keeps the password's place, so that the mask is still the fourth when the
    // file is read.
    EXPECT_EQ(records[2], "");
    EXPECT_EQ(records[3], "*.*");
}

TEST(ShellConfig, RoundTripAndShortOrDamagedFiles) {
    const ShellState saved =
        ShellStateBuilder("C:\\").Method(2).Sort(1).TwoColumns(1).FileMask("*.DOC");
    const ConfigRecords written = FormatConfigRecords(saved);

    ShellState loaded = DefaultShellState("C:\\");
    ApplyConfigRecords(written, loaded);
    EXPECT_EQ(loaded.method, 2);
    EXPECT_EQ(loaded.sortKey, 1);
    EXPECT_EQ(loaded.twoColumnFlags, 1);
    EXPECT_TRUE(loaded.askBeforeOverwrite);
    EXPECT_EQ(loaded.fileMask, "*.DOC");

    ShellState twoRecords = DefaultShellState("C:\\");
    // A file that ends after the options: the password and the mask have no record and keep their
    // defaults.
    const std::vector<std::string> shortFile = {"    0    0    0    0", "x    "};
    ApplyConfigRecords(shortFile, twoRecords);
    EXPECT_EQ(twoRecords.method, 3);
    EXPECT_FALSE(twoRecords.askBeforeOverwrite);
    EXPECT_EQ(twoRecords.password, "");
    EXPECT_EQ(twoRecords.fileMask, "*.*");

    ShellState damaged = DefaultShellState("C:\\");
    // Cut into fields of five, the first record gives " 9999" as its second field, a number but no
    // valid sort key, so the key becomes 0. The columns would start at character 16, past the end
    // of the text, and read as 0. The empty options record names no method.
    const std::vector<std::string> garbage = {"\x01\xff zz 99999 8", "", "0123456789abcdef", ""};
    ApplyConfigRecords(garbage, damaged);
    EXPECT_EQ(damaged.sortKey, 0);
    EXPECT_EQ(damaged.twoColumnFlags, 0);
    EXPECT_EQ(damaged.method, 3);
    // A password found in the file is still read, though saving leaves its record empty; it is cut
    // to 12 characters.
    EXPECT_EQ(damaged.password, "0123456789ab");
    EXPECT_EQ(damaged.fileMask, "*.*");
}

}  // namespace
}  // namespace shell
