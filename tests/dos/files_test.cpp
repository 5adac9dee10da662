// Files by handle and the path calls: results, DOS error codes, size limits, attributes, dates.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dos_fixture.h"

namespace dos::testing {
namespace {

using FilesTest = DosTest;

TEST(ErrnoTest, HostErrorsMapToDosErrorCodes) {
    // Several errno values share one DOS code, so the mapping cannot be reversed: ENOTDIR and
    // ENAMETOOLONG both become 3, and EPROTO gets the same 31 as EIO.
    const std::vector<std::pair<int, Error>> cases = {
        {0, errNone}, {ENOENT, 2},     {ENOTDIR, 3}, {ENAMETOOLONG, 3}, {EMFILE, 4},  {ENFILE, 4},
        {EACCES, 5},  {EPERM, 5},      {EISDIR, 5},  {EBADF, 6},        {ENOMEM, 8},  {EXDEV, 17},
        {EROFS, 19},  {ENOMEDIUM, 21}, {EIO, 31},    {ENOSPC, 39},      {EEXIST, 80}, {EPROTO, 31},
    };
    for (const auto& [err, dosError] : cases)
        EXPECT_EQ(ErrorFromErrno(err), dosError) << "errno " << err;
}

// One handle runs through its whole life here, and each step relies on the file position left by
// the step before it.
TEST_F(FilesTest, WriteReadSeekAndSize) {
    File file;
    ASSERT_EQ(Create("C:\\DATA.BIN", file), errNone);
    std::uint32_t done = 0;
    ASSERT_EQ(file.Write("hello world", 11, done), errNone);
    EXPECT_EQ(done, 11u);
    std::uint32_t position = 0, size = 0;
    // Five back from the end of 11 bytes is position 6, the start of "world". The read then asks
    // for 16 bytes, gets 5 and reports no error.
    ASSERT_EQ(file.Seek(-5, SeekFrom::End, position), errNone);
    EXPECT_EQ(position, 6u);
    char buffer[16] = {};
    ASSERT_EQ(file.Read(buffer, sizeof buffer, done), errNone);
    EXPECT_EQ(std::string(buffer, done), "world");
    ASSERT_EQ(file.Read(buffer, sizeof buffer, done), errNone);
    EXPECT_EQ(done, 0u);  // the end: no error, no bytes
    // The reads left the position at 11, so three back is 8. Truncate cuts at the current
    // position, which leaves "hello wo".
    ASSERT_EQ(file.Seek(-3, SeekFrom::Current, position), errNone);
    EXPECT_EQ(position, 8u);
    ASSERT_EQ(file.Truncate(), errNone);
    ASSERT_EQ(file.Size(size), errNone);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(file.Seek(-1, SeekFrom::Start, position), errInvalidFunction);
    ASSERT_EQ(file.Commit(), errNone);
    ASSERT_EQ(file.Close(), errNone);
    // A successful Close gives up the handle, so a second Close and any later Read report an
    // invalid handle.
    EXPECT_EQ(file.Close(), errInvalidHandle);
    EXPECT_EQ(file.Read(buffer, 1, done), errInvalidHandle);
    EXPECT_EQ(ReadHostFile("c/DATA.BIN"), "hello wo");
}

TEST_F(FilesTest, OperationsReturnDosErrorCodes) {
    MakeHostDir("c/DIR");
    MakeHostFile("c/RO.TXT", "keep");
    chmod(Host("c/RO.TXT").c_str(), 0444);
    File file;
    EXPECT_EQ(Open("C:\\MISSING.TXT", Access::Read, file), errFileNotFound);
    // A missing last component is "file not found"; a missing directory before it is "path not
    // found". Create can only fail the second way, since it makes the last component itself.
    EXPECT_EQ(Open("C:\\NODIR\\X.TXT", Access::Read, file), errPathNotFound);
    EXPECT_EQ(Create("C:\\NODIR\\X.TXT", file), errPathNotFound);
    EXPECT_EQ(Open("Q:\\X.TXT", Access::Read, file), errInvalidDrive);
    EXPECT_EQ(Open("C:\\DIR", Access::Read, file), errAccessDenied);
    EXPECT_EQ(Open("C:\\RO.TXT", Access::ReadWrite, file), errAccessDenied);
    EXPECT_EQ(Create("C:\\RO.TXT", file), errAccessDenied);
    // A POSIX host decides deletion by the permissions of the directory, not of the file, so this
    // refusal has to come from the DOS layer.
    EXPECT_EQ(Erase("C:\\RO.TXT"), errAccessDenied);
    EXPECT_EQ(Erase("C:\\MISSING.TXT"), errFileNotFound);
    EXPECT_EQ(ReadHostFile("c/RO.TXT"), "keep");
    EXPECT_EQ(Open("C:\\RO.TXT", Access::Read, file), errNone);
    // For CreateNew the existing name decides, not the read-only bit: the result is "file exists",
    // where Create above gave "access denied".
    EXPECT_EQ(CreateNew("C:\\RO.TXT", file), errFileExists);
    EXPECT_EQ(MakeDirectory("C:\\DIR"), errAccessDenied);
    EXPECT_EQ(RemoveDirectory("C:\\RO.TXT"), errAccessDenied);
    // Both drives are directories below the same machine root, yet a rename between drive letters
    // is refused as DOS would refuse it.
    EXPECT_EQ(Rename("C:\\RO.TXT", "A:\\RO.TXT"), errNotSameDevice);
    // Clearing the read-only bit, as the programs do before they replace or delete a file.
    ASSERT_EQ(SetAttributes("C:\\RO.TXT", faArchive), errNone);
    EXPECT_EQ(Erase("C:\\RO.TXT"), errNone);
}

TEST_F(FilesTest, CreateNewIsExclusive) {
    File first, second;
    ASSERT_EQ(CreateNew("C:\\TEMP.&&&", first), errNone);
    // The failed call must leave its own File closed and must not disturb the handle already open
    // on the same name.
    EXPECT_EQ(CreateNew("C:\\TEMP.&&&", second), errFileExists);
    EXPECT_TRUE(first.IsOpen());
    EXPECT_FALSE(second.IsOpen());
}

TEST_F(FilesTest, RenameReplacesAnExistingFile) {
    MakeHostFile("c/OLD.HBX", "old archive");
    MakeHostFile("c/TMPAHBX.&&&", "new archive");
    // DOS's own rename refuses an existing target. This one replaces it, so a finished temporary
    // file can take the place of the old archive in one step.
    ASSERT_EQ(Rename("C:\\TMPAHBX.&&&", "C:\\OLD.HBX"), errNone);
    EXPECT_EQ(ReadHostFile("c/OLD.HBX"), "new archive");
    EXPECT_FALSE(HostExists("c/TMPAHBX.&&&"));
    // A host name that differs only in case takes the DOS name.
    MakeHostFile("c/lower.txt", "x");
    // Not a no-op: the source is found whatever its case on the host, and the target is written in
    // the case given, so lower.txt becomes LOWER.TXT.
    ASSERT_EQ(Rename("C:\\LOWER.TXT", "C:\\LOWER.TXT"), errNone);
    EXPECT_TRUE(HostExists("c/LOWER.TXT"));
    EXPECT_FALSE(HostExists("c/lower.txt"));
    EXPECT_EQ(Rename("C:\\GONE.TXT", "C:\\X.TXT"), errFileNotFound);
    // The rename made durable by asking for it: the directory of a file, or a directory.
    EXPECT_EQ(CommitDirectory("C:\\OLD.HBX"), errNone);
    EXPECT_EQ(CommitDirectory("C:\\"), errNone);
    EXPECT_EQ(CommitDirectory("C:\\NODIR\\X.TXT"), errPathNotFound);
}

TEST_F(FilesTest, FilesOf2GiBOrMoreAreNeverOpened) {
    MakeHostFile("c/HUGE.BIN");
    // 0x80000000 is one byte more than a signed 32-bit size can hold.
    ASSERT_EQ(truncate(Host("c/HUGE.BIN").c_str(), 0x80000000LL), 0);  // sparse
    File file;
    EXPECT_EQ(Open("C:\\HUGE.BIN", Access::Read, file), errAccessDenied);
    EXPECT_EQ(Open("C:\\HUGE.BIN", Access::ReadWrite, file), errAccessDenied);
    // Create normally empties an existing file, so the size has to be checked before anything is
    // cut; the stat below proves that it was.
    EXPECT_EQ(Create("C:\\HUGE.BIN", file), errAccessDenied);
    struct stat st;
    ASSERT_EQ(stat(Host("c/HUGE.BIN").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0x80000000LL);  // nothing truncated
    SearchRec rec;
    ASSERT_EQ(FindFirst("C:\\HUGE.BIN", 0, rec), errNone);
    // A search still lists the file, with its size held at the largest signed 32-bit value instead
    // of the real 0x80000000.
    EXPECT_EQ(rec.size, 0x7FFFFFFFu);
}

TEST_F(FilesTest, WritesStopShortAt2GiBMinusOne) {
    MakeHostFile("c/BIG.BIN");
    ASSERT_EQ(truncate(Host("c/BIG.BIN").c_str(), 0x7FFFFFF0LL), 0);
    File file;
    ASSERT_EQ(Open("C:\\BIG.BIN", Access::Write, file), errNone);
    std::uint32_t position = 0, done = 0;
    ASSERT_EQ(file.Seek(0, SeekFrom::End, position), errNone);
    const std::string data(32, 'x');
    // From 0x7FFFFFF0 only 15 bytes remain up to 0x7FFFFFFF, so 15 of the 32 are written, and then
    // none. Both calls return errNone: a caller learns of the short write only by comparing the
    // count.
    ASSERT_EQ(file.Write(data.data(), 32, done), errNone);
    EXPECT_EQ(done, 15u);
    ASSERT_EQ(file.Write(data.data(), 32, done), errNone);
    EXPECT_EQ(done, 0u);
}

TEST_F(FilesTest, AttributesMapToPermissionsDotsAndStoredBits) {
    MakeHostFile("c/FILE.TXT");
    MakeHostFile("c/.dotfile");
    MakeHostDir("c/DIR");
    std::uint8_t attr = 0;
    ASSERT_EQ(GetAttributes("C:\\FILE.TXT", attr), errNone);
    EXPECT_EQ(attr, faArchive);  // nothing stored: written since the last backup
    // The host name .dotfile is reached by a generated short name, and its leading dot alone makes
    // it hidden.
    ASSERT_EQ(GetAttributes("C:\\DOTFIL~1", attr), errNone);
    EXPECT_EQ(attr, faHidden | faArchive);
    ASSERT_EQ(GetAttributes("C:\\DIR", attr), errNone);
    EXPECT_EQ(attr, faDirectory);

    ASSERT_EQ(SetAttributes("C:\\FILE.TXT", faReadOnly | faArchive), errNone);
    struct stat st;
    ASSERT_EQ(stat(Host("c/FILE.TXT").c_str(), &st), 0);
    // The read-only attribute is kept as host permissions: setting it takes the write bit from
    // owner, group and others.
    EXPECT_EQ(st.st_mode & 0222, 0u);
    ASSERT_EQ(GetAttributes("C:\\FILE.TXT", attr), errNone);
    EXPECT_EQ(attr, faReadOnly | faArchive);
    // This set leaves out faReadOnly, so it also makes the file writable again, which the Open for
    // writing further down needs.
    ASSERT_EQ(SetAttributes("C:\\FILE.TXT", faHidden | faSysFile), errNone);
    ASSERT_EQ(GetAttributes("C:\\FILE.TXT", attr), errNone);
    // Hidden and system bits need extended attributes on the host. Where these cannot be stored
    // the file reads back as plain archive, and the rest of the test is skipped, not failed.
    if (attr == faArchive) GTEST_SKIP() << "no user extended attributes here";
    EXPECT_EQ(attr, faHidden | faSysFile);
    // Writing the file gives it its archive bit back.
    File file;
    ASSERT_EQ(Open("C:\\FILE.TXT", Access::Write, file), errNone);
    std::uint32_t done = 0;
    ASSERT_EQ(file.Write("x", 1, done), errNone);
    ASSERT_EQ(file.Close(), errNone);
    ASSERT_EQ(GetAttributes("C:\\FILE.TXT", attr), errNone);
    EXPECT_EQ(attr, faHidden | faSysFile | faArchive);
    // Created anew: the default bits again.
    ASSERT_EQ(Create("C:\\FILE.TXT", file), errNone);
    // Create on the existing name drops the stored hidden and system bits along with the contents.
    ASSERT_EQ(GetAttributes("C:\\FILE.TXT", attr), errNone);
    EXPECT_EQ(attr, faArchive);
}

TEST(DateTimeTest, HostTimesPackClampedAndHalved) {
    testkit::ScopedEnv utc("TZ", "UTC");
    // Changing TZ in the environment is not enough by itself; tzset makes the C library read it.
    tzset();
    struct Case {
        std::int64_t unixSeconds;
        DateTime expected;
    };
    const std::vector<Case> cases = {
        {0, {1980, 1, 1, 0, 0, 0}},  // before 1980: the first DOS moment
        {315532799, {1980, 1, 1, 0, 0, 0}},
        {315532800 + 59, {1980, 1, 1, 0, 0, 58}},  // seconds halved, rounded down
        {1000000000, {2001, 9, 9, 1, 46, 40}},
        {4354819200LL, {2107, 12, 31, 23, 59, 58}},  // 2108-01-01: the last DOS moment
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PackedFromUnixTime(c.unixSeconds), PackDateTime(c.expected)) << c.unixSeconds;
    }
    // Seconds are stored in steps of two, so 15 comes back as 14, while the leap day survives
    // unchanged.
    const DateTime back = UnpackDateTime(PackDateTime({2024, 2, 29, 13, 14, 15}));
    EXPECT_EQ(back.year, 2024);
    EXPECT_EQ(back.day, 29);
    EXPECT_EQ(back.second, 14);
    // Restore has to come before tzset, or the C library would load UTC again and keep it for
    // later tests.
    utc.Restore();
    tzset();
}

// A packed time stands for the local time of the zone in force when it is converted, the same
// one again included.
TEST(DateTimeTest, PackedTimesStandForTheLocalTimeOfTheZoneInForce) {
    const std::uint32_t packed = PackDateTime({2001, 9, 9, 1, 46, 40});
    struct Case {
        std::optional<std::string> zone;
        std::int64_t expected;
    };
    // The order of the rows matters: UTC returns after UTC-2, so a zone remembered from an earlier
    // conversion would show up as an error of 7200 seconds. In POSIX notation UTC-2 lies two hours
    // east, so the same local time comes earlier there.
    const Case cases[] = {
        {"UTC", 1000000000}, {"UTC", 1000000000}, {"UTC-2", 1000000000 - 7200},
        {"UTC", 1000000000}, {"", 1000000000},    {"UTC+1", 1000000000 + 3600},
    };
    for (const Case& c : cases) {
        // The loop itself calls no tzset after changing TZ, unlike the test above.
        testkit::ScopedEnv zone("TZ", c.zone);
        EXPECT_EQ(UnixTimeFromPacked(packed), c.expected) << c.zone.value_or("(unset)");
    }
    tzset();
}

TEST_F(FilesTest, TimeSetOnAHandleOutlastsLaterWrites) {
    const std::uint32_t stamp = PackDateTime({1999, 12, 31, 23, 58, 30});
    File file;
    ASSERT_EQ(Create("C:\\STAMP.TXT", file), errNone);
    // The time is set before the write on purpose: a host write updates the modification time, so
    // the stamp has to be put back or held until after Close.
    ASSERT_EQ(file.SetTime(stamp), errNone);
    std::uint32_t done = 0, packed = 0;
    ASSERT_EQ(file.Write("data", 4, done), errNone);
    ASSERT_EQ(file.GetTime(packed), errNone);
    EXPECT_EQ(packed, stamp);
    ASSERT_EQ(file.Close(), errNone);
    ASSERT_EQ(GetFileTime("C:\\STAMP.TXT", packed), errNone);
    EXPECT_EQ(packed, stamp);
}

// The time set on a handle is the file's when it is closed, whatever came after it.
TEST_F(FilesTest, TimeSetOnAHandleIsTheClosedFilesTime) {
    const std::uint32_t stamp = PackDateTime({2001, 2, 3, 4, 5, 6});
    struct Case {
        const char* what;
        std::function<Error(File&)> after;
    };
    const Case cases[] = {
        {"nothing", [](File&) { return errNone; }},
        {"a write",
         [](File& file) {
             std::uint32_t done = 0;
             return file.Write("more", 4, done);
         }},
        {"a truncation",
         [](File& file) {
             // A failed Seek ends the step with its error. Otherwise the cut at position 1 leaves
             // one byte of "data", a change that would also move the host's modification time.
             if (Error err = file.Seek(1)) return err;
             return file.Truncate();
         }},
    };
    for (const Case& c : cases) {
        File file;
        ASSERT_EQ(Create("C:\\STAMP.TXT", file), errNone) << c.what;
        std::uint32_t done = 0, packed = 0;
        ASSERT_EQ(file.Write("data", 4, done), errNone);
        ASSERT_EQ(file.SetTime(stamp), errNone);
        ASSERT_EQ(c.after(file), errNone) << c.what;
        ASSERT_EQ(file.Close(), errNone);
        ASSERT_EQ(GetFileTime("C:\\STAMP.TXT", packed), errNone);
        EXPECT_EQ(packed, stamp) << c.what;
    }
}

TEST_F(FilesTest, PathsKeepTheDosLimits) {
    // 66 characters of directory path, then no deeper directory.
    std::string dir = "C:";
    // Each level adds 9 characters to the 2 of "C:". With a limit of 66 the loop makes seven
    // levels and stops at 65, since an eighth would need 74.
    while (dir.size() + 9 <= kMaxDirPath) {
        dir += "\\DDDDDDDD";
        ASSERT_EQ(MakeDirectory(dir), errNone) << dir;
    }
    // Fills up to the limit and lets the backslash push it over: 65 characters, the separator and
    // one E make 67, one too many.
    const std::string tooDeep =
        dir + std::string("\\") + std::string(kMaxDirPath - dir.size(), 'E');
    ASSERT_GT(tooDeep.size(), kMaxDirPath);
    EXPECT_EQ(MakeDirectory(tooDeep), errPathNotFound);
    // Every file name fits below the deepest directory.
    File file;
    // The separator and an 8.3 name add 13 characters, so the 65 of the directory become 78. The
    // file path has its own, larger limit.
    const std::string longest = dir + "\\12345678.123";
    ASSERT_LE(longest.size(), kMaxPath);
    EXPECT_EQ(Create(longest, file), errNone);
    std::string tooLong = "C:";
    while (tooLong.size() <= kMaxPath) tooLong += "\\ABCDEFGH";
    EXPECT_EQ(Open(tooLong, Access::Read, file), errPathNotFound);
    // A host directory deeper than DOS can hold is not offered and cannot be entered.
    std::string host = "c";
    // Index 3 is the first letter after "C:\" and each level is 9 characters long, so the loop
    // adds one host component for each DOS level.
    for (std::size_t i = 3; i < dir.size(); i += 9) host += "/DDDDDDDD";
    // Made on the host because MakeDirectory would refuse it: its DOS path would be 74 characters
    // long.
    MakeHostDir(host + "/TOODEEP1");
    // Asking for directories adds them to the ordinary files, so 12345678.123 is listed as well;
    // only TOODEEP1 is left out.
    EXPECT_EQ(Names(dir + "\\*.*", faDirectory),
              (std::vector<std::string>{".", "..", "12345678.123"}));
    EXPECT_EQ(ChangeDirectory(dir + "\\TOODEEP1"), errPathNotFound);
}

}  // namespace
}  // namespace dos::testing
