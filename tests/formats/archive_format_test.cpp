/*
 * Checks the byte layout of archive and entry headers, the DOS-style path helpers, and the walk
 * that steps from entry to entry through an archive. The header tests compare raw bytes as well as
 * reading them back, so matching mistakes in writer and reader cannot cancel out. The walk tests
 * build their input in a TestArchive, and Walk hands ArchiveWalk at most one entry header's worth
 * of bytes per step, collecting results until the first that is not Entry. The sizes used rest on
 * a 12-byte archive header and a 35-byte entry header.
 */
#include "formats/archive_format.h"

#include <gtest/gtest.h>

#include <vector>

namespace formats {
namespace {

// Different byte values within a field expose a wrong byte order: 0x0102 must be stored as 02 01.
// The first four bytes come from the magic and version, which stay at their defaults here.
TEST(ArchiveHeader, WritesFieldsLittleEndianAndReadsThemBack) {
    ArchiveHeader header;
    header.fileCount = 0x0102;
    header.totalBytes = 0x03040506;
    header.commentLength = 0x0708;
    const ArchiveHeaderBytes bytes = WriteArchiveHeader(header);
    const ArchiveHeaderBytes expected = {0xAD, 0x36, 0x22, 0x00, 0x02, 0x01,
                                         0x06, 0x05, 0x04, 0x03, 0x08, 0x07};
    EXPECT_EQ(bytes, expected);
    const ArchiveHeader back = ReadArchiveHeader(bytes);
    EXPECT_EQ(back.magic, kArchiveMagic);
    EXPECT_EQ(back.version, kArchiveVersion);
    EXPECT_EQ(back.fileCount, 0x0102);
    EXPECT_EQ(back.totalBytes, 0x03040506);
    EXPECT_EQ(back.commentLength, 0x0708);
}

TEST(EntryHeader, LayoutOfEveryField) {
    EntryHeader header = NewEntryHeader("README", "TXT");
    // This length matches neither fileSize nor any real data, yet the header must still be read
    // back: ReadEntryHeader does not judge lengths, the walk does.
    header.totalLength = 0x11223344;
    header.fileSize = 100;
    header.dateTime = 0x5A216B2C;
    header.attributes = 0x21;
    header.entryFlags = efPassword | efFixedCodes;
    header.status = 0;
    header.checkValue = 0xDDCCBBAA;
    header.pathLength = 4;
    header.commentLength = 0x0102;
    const EntryHeaderBytes bytes = WriteEntryHeader(header);
    const EntryHeaderBytes expected = {
        0x94, 0x1C,                                             // entryMagic
        0x44, 0x33, 0x22, 0x11,                                 // totalLength
        100,  0,    0,    0,                                    // fileSize
        0x2C, 0x6B, 0x21, 0x5A,                                 // dateTime
        0x21, 0x0C, 0x00,                                       // attributes, entryFlags, status
        0xAA, 0xBB, 0xCC, 0xDD,                                 // checkValue, lane 0 first
        'R',  'E',  'A',  'D',  'M', 'E', 0, 0, 'T', 'X', 'T',  // name, extension
        4,    0x02, 0x01,                                       // pathLength, commentLength
    };
    EXPECT_EQ(bytes, expected);
    const auto back = ReadEntryHeader(bytes);
    ASSERT_TRUE(back);
    // Writing the header out again compares all fields at once, including those not checked by
    // name.
    EXPECT_EQ(WriteEntryHeader(*back), bytes);
    EXPECT_EQ(EntryFileName(*back), "README.TXT");
}

// 34 bytes is one short of a full header. Flipping the lowest bit of byte 1 turns 0x1C into 0x1D,
// so the second header has its full length and only its magic is wrong.
TEST(EntryHeader, ShortReadOrWrongMagicIsNoHeader) {
    const EntryHeaderBytes bytes = WriteEntryHeader(NewEntryHeader("A", ""));
    EXPECT_FALSE(ReadEntryHeader(std::span(bytes).first(34)));
    EntryHeaderBytes wrong = bytes;
    wrong[1] ^= 1;
    EXPECT_FALSE(ReadEntryHeader(wrong));
}

// The name field holds eight bytes and the extension three, with 0x00 filling the rest. Longer
// input is cut, and a full field has no terminator, so reading must stop at the field's width.
TEST(EntryHeader, NameAndExtensionFields) {
    struct Case {
        const char* name;
        const char* extension;
        const char* fileName;
    };
    const Case cases[] = {
        {"ABCDEFGH", "XYZ", "ABCDEFGH.XYZ"},  // full fields, no 0x00
        {"NOEXT", "", "NOEXT"},               // no trailing dot
        {"TOOLONGNAME", "EXTRA", "TOOLONGN.EXT"},
        {"\x81\x94", "", "\x81\x94"},  // code page 437 letters
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EntryFileName(NewEntryHeader(c.name, c.extension)), c.fileName) << c.name;
    }
}

TEST(Paths, StoredPathRule) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"SUB\\DEEPER\\", "SUB\\DEEPER\\"},
        {"..\\X\\", "X\\"},
        {"C:\\A\\B\\", "A\\B\\"},
        {"C:A\\", "A\\"},
        {".\\.\\\\SUB\\", "SUB\\"},
        {"A.B\\C\\", "A.B\\C\\"},  // only leading dots go
        {"Q\\..\\D1\\", "D1\\"},
        {"A\\.\\B\\\\C\\", "A\\B\\C\\"},
        {"A\\..\\..\\B\\", "B\\"},
        {"A\\B\\..\\", "A\\"},
    };
    for (const auto& [directory, stored] : cases) {
        EXPECT_EQ(StoredPath(directory), stored) << directory;
    }
    // Made relative first, then measured: a path that still does not fit is refused, not cut.
    const std::string fits = std::string(66, 'D') + "\\";
    EXPECT_EQ(StoredPath(".\\.\\" + fits), fits);
    EXPECT_EQ(StoredPath("Q\\..\\" + fits), fits);
    EXPECT_EQ(StoredPath(std::string(100, 'D')), std::nullopt);
    EXPECT_EQ(StoredPath(std::string(67, 'D') + "\\"), std::nullopt);
}

TEST(Paths, SplitLikeDos) {
    struct Case {
        const char* path;
        const char* directory;
        const char* name;
        const char* extension;
    };
    const Case cases[] = {
        {"C:\\DATEN\\ALT.HBX", "C:\\DATEN\\", "ALT", ".HBX"},
        {"A:X", "A:", "X", ""},
        {"SUB\\README", "SUB\\", "README", ""},
        {"A.B\\NAME.TXT", "A.B\\", "NAME", ".TXT"},
        {"LONGERNAME.TEXT", "", "LONGERNA", ".TEX"},
        {"NAME.", "", "NAME", "."},
    };
    for (const Case& c : cases) {
        const PathParts parts = SplitPath(c.path);
        EXPECT_EQ(parts.directory, c.directory) << c.path;
        EXPECT_EQ(parts.name, c.name) << c.path;
        EXPECT_EQ(parts.extension, c.extension) << c.path;
        EXPECT_EQ(DirectoryOf(c.path), c.directory) << c.path;
    }
    // The split cuts the directory to 67 characters; DirectoryOf keeps it whole.
    const std::string deep = std::string(70, 'D') + "\\";
    // The first 67 of the 71 characters are all letters, so the cut directory also loses its
    // closing backslash.
    EXPECT_EQ(SplitPath(deep + "F.TXT").directory, deep.substr(0, 67));
    EXPECT_EQ(DirectoryOf(deep + "F.TXT"), deep);
}

// An archive in memory for the walk: header, comment, then the given entries.
struct TestArchive {
    // Open to the tests, which append to these bytes or overwrite them to imitate damage.
    std::vector<std::uint8_t> bytes;

    explicit TestArchive(std::uint16_t commentLength = 0) {
        ArchiveHeader header;
        header.commentLength = commentLength;
        const ArchiveHeaderBytes head = WriteArchiveHeader(header);
        bytes.assign(head.begin(), head.end());
        bytes.resize(bytes.size() + commentLength, 'c');
    }
    // totalLength is written as given and never derived from dataBytes, so a test can make an
    // entry lie about its size. With no path or comment set, an honest value is 35 + dataBytes.
    void Add(std::int32_t totalLength, std::size_t dataBytes, std::uint8_t status = 0) {
        EntryHeader entry = NewEntryHeader("F", "");
        entry.totalLength = totalLength;
        entry.status = status;
        const EntryHeaderBytes head = WriteEntryHeader(entry);
        bytes.insert(bytes.end(), head.begin(), head.end());
        bytes.resize(bytes.size() + dataBytes, 0xEE);
    }
    // Parsed afresh from the bytes on every call, so a comment length patched after construction
    // reaches the walk.
    ArchiveHeader header() const {
        return ReadArchiveHeader(std::span(bytes).first<kArchiveHeaderSize>());
    }
};

// Walks `archive` to its end and returns the steps taken, giving up after 100.
std::vector<WalkStep> Walk(const TestArchive& archive, bool checkBound = false) {
    const auto size = static_cast<std::int64_t>(archive.bytes.size());
    ArchiveWalk walk(archive.header(), size, checkBound);
    std::vector<WalkStep> steps;
    while (steps.size() < 100) {
        // The position can lie beyond the data, for example after an oversized comment length, and
        // subspan requires an offset within the span. Clamping gives Step an empty span there,
        // while near the end it gets fewer than 35 bytes.
        const auto at = static_cast<std::size_t>(std::min(walk.position(), size));
        const auto available = std::min(archive.bytes.size() - at, kEntryHeaderSize);
        EntryHeader header;
        steps.push_back(walk.Step(std::span(archive.bytes).subspan(at, available), header));
        if (steps.back() != WalkStep::Entry) break;
    }
    return steps;
}

using enum WalkStep;

// The entries start at 17, 62 and 97, and the last ends at 133, exactly the archive's size, hence
// End. An entry marked as skipped is still reported as Entry.
TEST(ArchiveWalk, VisitsEveryEntryAfterTheComment) {
    TestArchive archive(5);
    archive.Add(35 + 10, 10);
    archive.Add(35, 0, kStatusSkipped);
    archive.Add(35 + 1, 1);
    EXPECT_EQ(Walk(archive), (std::vector{Entry, Entry, Entry, End}));
}

// The first three lengths must be refused even without the bound check. In the last case the entry
// claims to end at 12 + 135 = 147 while the archive has 57 bytes.
TEST(ArchiveWalk, DamageEndsTheWalk) {
    struct Case {
        const char* what;
        std::int32_t totalLength;
        std::size_t dataBytes;
        bool checkBound;
    };
    const Case cases[] = {
        {"totalLength 0 would repeat the same header", 0, 0, false},
        {"negative totalLength would walk backwards", -35, 0, false},
        {"shorter than its own header", 34, 0, false},
        {"past the end, bound checked", 35 + 100, 10, true},
    };
    for (const Case& c : cases) {
        TestArchive archive;
        archive.Add(c.totalLength, c.dataBytes);
        EXPECT_EQ(Walk(archive, c.checkBound), (std::vector{Damaged})) << c.what;
    }
}

// The 20 bytes left are neither zero, which would be End, nor the 35 a header needs.
TEST(ArchiveWalk, ShortHeaderAtTheEndIsDamage) {
    TestArchive archive;
    archive.Add(35, 0);
    archive.bytes.resize(archive.bytes.size() + 20, 0x94);  // a partial header after the entry
    EXPECT_EQ(Walk(archive), (std::vector{Entry, Damaged}));
}

// The archive comment must end within the archive, at its end or at a sound entry: a
// length that runs past the end or into the first entry would take entries for comment.
TEST(ArchiveWalk, CommentMustEndAtAnEntryOrTheEnd) {
    struct Case {
        const char* what;
        int lengthChange;  // added to the comment length the archive really has
        std::vector<WalkStep> steps;
    };
    // The archive is 12 + 3 + 35 = 50 bytes. A change of 10 starts the walk at 25, inside the
    // entry; 36 starts it at 51, past the end; 35 starts it at exactly 50, so the walk reports End
    // without seeing the entry.
    const Case cases[] = {
        {"the comment as it is", 0, {Entry, End}}, {"past the end of the file", 1000, {Damaged}},
        {"into the first entry", 10, {Damaged}},   {"one byte past the end", 35 + 1, {Damaged}},
        {"up to the end exactly", 35, {End}},
    };
    for (const Case& c : cases) {
        TestArchive archive(3);
        archive.Add(35, 0);
        const auto length = static_cast<std::uint16_t>(3 + c.lengthChange);
        // Only the stored length changes, low byte first, while the three comment bytes stay as
        // they are: 1003 becomes EB 03.
        archive.bytes[10] = static_cast<std::uint8_t>(length & 0xFF);
        archive.bytes[11] = static_cast<std::uint8_t>(length >> 8);
        EXPECT_EQ(Walk(archive), c.steps) << c.what;
    }
}

// The least length is 35 + 4 + 300 = 339 and the entry claims 338. The archive really holds 338
// bytes for it, so the claimed end fits the file and only the sum of the parts reveals the damage.
TEST(ArchiveWalk, PathAndCommentCountInTheLeastLength) {
    EntryHeader entry = NewEntryHeader("F", "");
    entry.pathLength = 4;
    entry.commentLength = 300;
    entry.totalLength = 35 + 4 + 299;
    TestArchive archive;
    const EntryHeaderBytes head = WriteEntryHeader(entry);
    archive.bytes.insert(archive.bytes.end(), head.begin(), head.end());
    archive.bytes.resize(archive.bytes.size() + 303);
    EXPECT_EQ(Walk(archive), (std::vector{Damaged}));
}

}  // namespace
}  // namespace formats
