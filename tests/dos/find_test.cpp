// Find first / find next: DOS wildcards, the attribute filter, "." and "..", what is listed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <vector>

#include "dos_fixture.h"

namespace dos::testing {
namespace {

// Name and extension are matched as two fields. A pattern without a dot has an empty extension, so
// "*" takes README but not README.TXT, just as "*." does. "?" also matches a missing character at
// the end of a field: "A?.TXT" takes A.TXT and AB.TXT, while ABC.TXT is one character too long.
TEST(WildcardTest, PatternsMatchNameAndExtensionSeparately) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    const std::vector<Case> cases = {
        {"README.TXT", "*.*", true},
        {"README", "*.*", true},
        {"README", "*", true},
        {"README.TXT", "*", false},
        {"README.TXT", "*.TXT", true},
        {"README.DOC", "*.TXT", false},
        {"README", "*.", true},
        {"README.TXT", "README.", false},
        {"README.TXT", "R*.T*", true},
        {"README.TXT", "*ME.TXT", true},  // "*" ends the field
        {"A.TXT", "A?.TXT", true},
        {"AB.TXT", "A?.TXT", true},
        {"ABC.TXT", "A?.TXT", false},
        {"A.TX", "A.TX?", true},
        {"FILE.HBX", "*.HBX", true},
        {"FILE.HB", "*.HBX", false},
        {"FILE.&&&", "*.&&&", true},
        {".", "*.*", true},
        {"..", "*.*", true},
        {".", ".", true},
        {"..", ".", false},
        {"NAME", "NAME", true},
        {"NAME.X", "NAME", false},
        {"DATEN.001", "DATEN.0??", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

class FindTest : public DosTest {
protected:
    // Every entry stands for one case of the filter: .git is hidden and a directory at once,
    // PLAIN.TXT has a known size of 5 bytes, and SYSTEM.SYS stays an ordinary file until a test
    // calls MarkSystem.
    void SetUp() override {
        MakeHostDir("c/DIR/SUB");
        MakeHostDir("c/DIR/.git");
        MakeHostFile("c/DIR/PLAIN.TXT", "12345");
        MakeHostFile("c/DIR/READONLY.TXT");
        // The missing host write permission is what shows up as faReadOnly.
        chmod(Host("c/DIR/READONLY.TXT").c_str(), 0444);
        MakeHostFile("c/DIR/.hidden");
        MakeHostFile("c/DIR/SYSTEM.SYS");
    }
    // Success of SetAttributes alone is not enough. getxattr with a null buffer and size 0 returns
    // only the length of the value, so a result above 0 proves that the attribute reached the host
    // file. On false the caller skips its test.
    bool MarkSystem() {
        return SetAttributes("C:\\DIR\\SYSTEM.SYS", faSysFile | faArchive) == errNone &&
               getxattr(Host("c/DIR/SYSTEM.SYS").c_str(), "user.hbx.dosattr", nullptr, 0) > 0;
    }
};

TEST_F(FindTest, AttributeFilterAddsHiddenSystemAndDirectories) {
    if (!MarkSystem()) GTEST_SKIP() << "no user extended attributes here";
    struct Case {
        std::uint8_t attributes;
        std::vector<std::string> names;
    };
    // Read-only and archive (0x21) change nothing against 0x00. 0x27 adds hidden and system files,
    // 0x10 adds directories. GIT~1 needs both the hidden and the directory bit, so it is absent
    // under 0x10 and appears only under 0x37.
    const std::vector<Case> cases = {
        {0x00, {"PLAIN.TXT", "READONLY.TXT"}},
        {0x21, {"PLAIN.TXT", "READONLY.TXT"}},
        {0x27, {"HIDDEN~1", "PLAIN.TXT", "READONLY.TXT", "SYSTEM.SYS"}},
        {0x10, {".", "..", "PLAIN.TXT", "READONLY.TXT", "SUB"}},
        {0x08, {}},  // volume labels: there are none
        {0x37, {".", "..", "GIT~1", "HIDDEN~1", "PLAIN.TXT", "READONLY.TXT", "SUB", "SYSTEM.SYS"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names = Names("C:\\DIR\\*.*", c.attributes);
        // The expected lists are in byte order, where "." and ".." come before the letters.
        std::sort(names.begin(), names.end());
        // Without the cast the stream would print the uint8_t as a character.
        EXPECT_EQ(names, c.names) << "attributes " << int(c.attributes);
    }
}

TEST_F(FindTest, EntriesCarryAttributesSizeAndDate) {
    ASSERT_EQ(SetFileTime("C:\\DIR\\PLAIN.TXT", PackDateTime({2001, 2, 3, 4, 5, 6})), errNone);
    SearchRec rec;
    ASSERT_EQ(FindFirst("C:\\DIR\\PLAIN.TXT", 0x27, rec), errNone);
    EXPECT_EQ(rec.name, "PLAIN.TXT");
    EXPECT_EQ(rec.attr, faArchive);
    EXPECT_EQ(rec.size, 5u);
    EXPECT_EQ(rec.time, PackDateTime({2001, 2, 3, 4, 5, 6}));
    // A pattern without wildcards gives one entry, and the search then ends like any other.
    EXPECT_EQ(FindNext(rec), errNoMoreFiles);
    ASSERT_EQ(FindFirst("C:\\DIR\\READONLY.TXT", 0x27, rec), errNone);
    EXPECT_EQ(rec.attr, faReadOnly | faArchive);
    ASSERT_EQ(FindFirst("C:\\DIR\\SUB", faDirectory, rec), errNone);
    EXPECT_EQ(rec.attr, faDirectory);  // exactly the directory bit: the shell enters it
}

TEST_F(FindTest, DotEntriesInSubdirectoriesOnly) {
    EXPECT_EQ(Names("C:\\DIR\\SUB\\*.*", faDirectory), (std::vector<std::string>{".", ".."}));
    // The root has no "." and "..", so the one directory made by SetUp is all that is left.
    EXPECT_EQ(Names("C:\\*.*", faDirectory), (std::vector<std::string>{"DIR"}));
    // A directory is found through its own "." entry, as the directory makers look for it.
    SearchRec rec;
    EXPECT_EQ(FindFirst("C:\\DIR\\SUB\\.", faDirectory, rec), errNone);
    // Here the directory part itself is missing, hence errPathNotFound and not errNoMoreFiles.
    EXPECT_EQ(FindFirst("C:\\DIR\\NOSUCH\\.", faDirectory, rec), errPathNotFound);
    // The shell goes up through "..".
    ASSERT_EQ(ChangeDirectory("C:\\DIR\\SUB"), errNone);
    // This is relative to the directory set just before, so the two calls must stay in this order.
    ASSERT_EQ(ChangeDirectory(".."), errNone);
    std::string cwd;
    ASSERT_EQ(GetCurrentDirectory(0, cwd), errNone);
    EXPECT_EQ(cwd, "C:\\DIR");
}

TEST_F(FindTest, OnlyRegularFilesAndDirectoriesAreListed) {
    // A FIFO is neither a regular file nor a directory. Of the two links below, LINK.TXT is judged
    // by its target and listed, while BROKEN has no target and is left out.
    ASSERT_EQ(mkfifo(Host("c/DIR/PIPE").c_str(), 0666), 0);
    ASSERT_EQ(symlink(Host("c/DIR/PLAIN.TXT").c_str(), Host("c/DIR/LINK.TXT").c_str()), 0);
    ASSERT_EQ(symlink(Host("c/nowhere").c_str(), Host("c/DIR/BROKEN").c_str()), 0);
    const std::vector<std::string> names = Names("C:\\DIR\\*.*", 0);
    // SYSTEM.SYS appears although the filter is 0, because this test does not call MarkSystem. The
    // names are compared unsorted, so their order is checked too.
    EXPECT_EQ(names,
              (std::vector<std::string>{"LINK.TXT", "PLAIN.TXT", "READONLY.TXT", "SYSTEM.SYS"}));
    File file;
    // Opening a FIFO for reading on the host normally blocks until a writer comes, so the error
    // must be found without such an open.
    EXPECT_EQ(Open("C:\\DIR\\PIPE", Access::Read, file), errFileNotFound);
    EXPECT_EQ(Create("C:\\DIR\\PIPE", file), errAccessDenied);
}

// Following a link to a directory above would let a recursive walk run in circles, as in
// DIR\SUB\SELF\SUB\SELF. SELF and UP both lead to DIR, since ".." is resolved from the directory
// that holds the link. BESIDE leads to a sibling and closes no circle, so it stays listed.
TEST_F(FindTest, LinksToADirectoryAboveAreNotListed) {
    ASSERT_EQ(symlink(Host("c/DIR").c_str(), Host("c/DIR/SUB/SELF").c_str()), 0);
    ASSERT_EQ(symlink("..", Host("c/DIR/SUB/UP").c_str()), 0);
    ASSERT_EQ(symlink("/", Host("c/DIR/SUB/ROOT").c_str()), 0);
    ASSERT_EQ(symlink(Host("c/DIR/SUB").c_str(), Host("c/DIR/BESIDE").c_str()), 0);
    EXPECT_EQ(Names("C:\\DIR\\SUB\\*.*", faDirectory), (std::vector<std::string>{".", ".."}));
    const std::vector<std::string> names = Names("C:\\DIR\\*.*", faDirectory);
    EXPECT_NE(std::find(names.begin(), names.end(), "BESIDE"), names.end());
}

TEST_F(FindTest, MissingDirectoryAndNoMatch) {
    SearchRec rec;
    EXPECT_EQ(FindFirst("C:\\NOSUCH\\*.*", faAnyFile, rec), errPathNotFound);
    EXPECT_EQ(FindFirst("C:\\DIR\\*.XYZ", faAnyFile, rec), errNoMoreFiles);
    EXPECT_EQ(FindFirst("Q:\\*.*", faAnyFile, rec), errInvalidDrive);
    // The record is still usable after a failed FindFirst: it reports the end and no entry of an
    // earlier search.
    EXPECT_EQ(FindNext(rec), errNoMoreFiles);
}

TEST_F(FindTest, RelativePatternsUseTheCurrentDirectory) {
    ASSERT_EQ(ChangeDirectory("C:\\DIR"), errNone);
    EXPECT_EQ(Names("*.TXT", 0), (std::vector<std::string>{"PLAIN.TXT", "READONLY.TXT"}));
    EXPECT_EQ(Names("SUB\\*.*", faDirectory), (std::vector<std::string>{".", ".."}));
    // With no backslash after the colon, the name is looked up in the current directory of drive
    // C, which is DIR here, and not in the root.
    EXPECT_EQ(Names("C:PLAIN.TXT", 0), (std::vector<std::string>{"PLAIN.TXT"}));
}

}  // namespace
}  // namespace dos::testing
