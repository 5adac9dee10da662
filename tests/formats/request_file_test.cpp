/*
 * Pins the stored form of a request: records with a length byte, fixed-width number columns,
 * one-letter option columns and right-aligned offsets, first each alone and then together in a
 * whole file. Values go out through the Format or Encode functions and come back through their
 * counterparts, while literal strings fix the layout itself, which a round trip alone could not.
 * Damaged input is expected to give a default, zero or no value.
 */
#include "formats/request_file.h"

#include <gtest/gtest.h>

namespace formats {
namespace {

TEST(Record, LengthByteTextAndCut) {
    const RecordBytes bytes = EncodeRecord("add");
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(bytes[1], 'a');
    EXPECT_EQ(bytes[3], 'd');
    EXPECT_EQ(DecodeRecord(bytes), "add");

    const std::string longText(100, 'x');
    // A record carries at most 79 characters, so 100 come back as the first 79.
    EXPECT_EQ(DecodeRecord(EncodeRecord(longText)), std::string(79, 'x'));

    RecordBytes hostile = EncodeRecord("abc");
    hostile[0] = 0xFF;  // a length no writer gives: read as 79
    EXPECT_EQ(DecodeRecord(hostile).size(), 79u);
}

TEST(NumberRecord, ColumnsAndWidths) {
    NumberRecord numbers;
    numbers.selectedCount = 12;
    numbers.selectedBytes = 123456789;
    numbers.fileTypeFlags = 1;
    numbers.sortKey = 6;
    numbers.sortDescending = 1;
    numbers.dirFocus = 65535;
    numbers.archiveFocus = 7;
    numbers.twoColumnFlags = 3;
    const std::string text = FormatNumberRecord(numbers);
    // The fields are right-aligned with no separator: widths 5 and 9, then six of 5, 44 characters
    // in all. A value that fills its field touches its neighbour, as 12 and 123456789 do here, so
    // the reader has to cut by column and cannot split at blanks.
    EXPECT_EQ(text, "   12123456789    1    6    165535    7    3");
    const NumberRecord back = ParseNumberRecord(text);
    EXPECT_EQ(back.selectedCount, 12);
    EXPECT_EQ(back.selectedBytes, 123456789u);
    EXPECT_EQ(back.fileTypeFlags, 1);
    EXPECT_EQ(back.dirFocus, 65535);
    EXPECT_EQ(back.twoColumnFlags, 3);
}

TEST(NumberRecord, WideValueStaysInItsField) {
    NumberRecord numbers;
    numbers.selectedBytes = 4000000000u;
    numbers.fileTypeFlags = 1;
    const NumberRecord back = ParseNumberRecord(FormatNumberRecord(numbers));
    // 4000000000 has ten digits and the field nine, so the value is limited. Writing all ten would
    // push fileTypeFlags and the fields after it one column to the right.
    EXPECT_EQ(back.selectedBytes, 999999999u);
    EXPECT_EQ(back.fileTypeFlags, 1);
}

TEST(NumberRecord, UnreadableFieldsGiveZero) {
    struct Case {
        const char* text;
        std::uint16_t count;
        std::uint32_t bytes;
        std::uint16_t flags;
    };
    // Columns 0 to 4 hold the count, 5 to 13 the bytes and 14 to 18 the flags. In the last text
    // the flags field has only four characters and still reads as 1.
    const Case cases[] = {
        {"", 0, 0, 0},
        {"    3", 3, 0, 0},                 // shorter record: missing fields are 0
        {"   3x       10    1", 0, 10, 1},  // one bad field does not spoil the others
        {"99999        7", 0, 7, 0},        // above 65535 for a 16-bit field
        {"   -1        7    1", 0, 7, 1},
        {"    5   1 2 3    1", 5, 0, 1},  // blanks inside a number
    };
    for (const Case& c : cases) {
        const NumberRecord numbers = ParseNumberRecord(c.text);
        EXPECT_EQ(numbers.selectedCount, c.count) << c.text;
        EXPECT_EQ(numbers.selectedBytes, c.bytes) << c.text;
        EXPECT_EQ(numbers.fileTypeFlags, c.flags) << c.text;
    }
}

TEST(OptionRecord, Columns) {
    struct Case {
        const char* text;
        std::uint8_t method;
        bool deleteAfter, askOverwrite, windowOpen;
    };
    // The letters stand at columns 0, 2, 4 and 6. In the first, s, f, l and m give methods 0, 1, 2
    // and 4; a blank, x or N gives 3. Columns beyond the end of a short text read as false.
    const Case cases[] = {
        {"m d q o", 4, true, true, true}, {"       ", 3, false, false, false},
        {"x", 3, false, false, false},    {"s", 0, false, false, false},
        {"f   q", 1, false, true, false}, {"l d", 2, true, false, false},
        {"N", 3, false, false, false},  // letters are compared exactly
    };
    for (const Case& c : cases) {
        const OptionRecord options = ParseOptionRecord(c.text);
        EXPECT_EQ(options.method, c.method) << c.text;
        EXPECT_EQ(options.deleteAfter, c.deleteAfter) << c.text;
        EXPECT_EQ(options.askOverwrite, c.askOverwrite) << c.text;
        EXPECT_EQ(options.archiveWindowOpen, c.windowOpen) << c.text;
    }
    EXPECT_EQ(FormatOptionRecord({4, true, true, true}), "m d q o");
    // Options that are off are written as blanks, which keeps the record at seven characters.
    EXPECT_EQ(FormatOptionRecord({3, false, false, false}), "n      ");
}

TEST(OffsetRecord, RightAlignedNineAndBack) {
    EXPECT_EQ(FormatOffsetRecord(12), "       12");
    EXPECT_EQ(ParseOffsetRecord("       12"), 12u);
    EXPECT_EQ(ParseOffsetRecord("12"), 12u);
    // A bad offset gives no value, where a bad field of the number record gives 0; this keeps it
    // distinct from a real offset of 0.
    EXPECT_FALSE(ParseOffsetRecord(""));
    EXPECT_FALSE(ParseOffsetRecord("   1 2"));
    EXPECT_FALSE(ParseOffsetRecord("99999999999"));
}

TEST(RequestFile, RoundTripWithWorkList) {
    Request request;
    request.word = "extract";
    request.archivePath = "C:\\DATEN\\ALT.HBX";
    request.targetDir = "C:\\OUT\\";
    request.numbers.selectedCount = 2;
    request.numbers.selectedBytes = 300;
    request.options = {4, true, true, false};
    request.password = "geheimes-passwort";
    request.commentFile = "C:\\KOMMENT.TXT";
    // The empty entry has to survive as a record of its own: eight fixed records and three entries
    // make the 11 checked below.
    request.workList = {FormatOffsetRecord(12), "", FormatOffsetRecord(400)};
    const std::vector<std::uint8_t> bytes = EncodeRequestFile(request);
    ASSERT_EQ(bytes.size(), 11u * kRecordSize);
    // The length byte counts the password after the cut: of the 17 characters given, the first 12
    // come back.
    EXPECT_EQ(bytes[kPasswordRecord * kRecordSize], kPasswordLimit);

    const auto back = DecodeRequestFile(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->word, "extract");
    EXPECT_EQ(back->archivePath, request.archivePath);
    EXPECT_EQ(back->targetDir, request.targetDir);
    EXPECT_EQ(back->numbers.selectedBytes, 300u);
    EXPECT_EQ(back->options.method, 4);
    EXPECT_TRUE(back->options.deleteAfter);
    EXPECT_EQ(back->password, "geheimes-pas");
    EXPECT_EQ(back->commentFile, request.commentFile);
    EXPECT_EQ(back->fileMask, "*.*");
    EXPECT_EQ(back->workList, request.workList);
}

TEST(RequestFile, FewerThanEightRecordsIsNoRequest) {
    std::vector<std::uint8_t> bytes = EncodeRequestFile(Request{});
    // With an empty work list the file is just the eight fixed records. One byte less leaves the
    // eighth incomplete, and the whole file is refused instead of being read in part.
    bytes.pop_back();
    EXPECT_FALSE(DecodeRequestFile(bytes));
}

}  // namespace
}  // namespace formats
