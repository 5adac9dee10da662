// Directories held open (no way out through a link) and the modes of the files the layer makes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "dos_fixture.h"

namespace dos::testing {
namespace {

namespace fs = std::filesystem;

// Runs the DOS file layer on a real host tree and checks each result from both sides: the error
// code returned, and what the host then holds. Host paths such as c/OUT appear to the layer as
// C:\OUT, while elsewhere lies beside the drive's directory, within reach only through a link. The
// tests hold C:\OUT open as a Directory and work on names inside it. If victim.txt still has its
// first text, no write went through a link.
class DirectoryTest : public DosTest {
protected:
    DirectoryTest() {
        MakeHostDir("c/OUT");
        MakeHostDir("elsewhere");
        MakeHostFile("elsewhere/victim.txt", "not yours");
    }

    // The target is stored as given and need not exist, which is how the dangling links are made.
    // A relative target would be resolved from the link's own directory, so callers pass it
    // through Host. An existing name at the link's place throws.
    void Link(const std::string& target, const std::string& link) const {
        fs::create_symlink(target, Host(link));
    }
    // lstat looks at a link itself, not at its target. The mask keeps the set-id bits along with
    // the permissions, and a missing file gives 0.
    mode_t HostMode(const std::string& relative) const {
        struct stat st;
        return lstat(Host(relative).c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
    Directory Out() const {
        Directory out;
        // An ASSERT would not compile here, as it returns without a value; a failed opening is
        // recorded and the test goes on.
        EXPECT_EQ(OpenDirectory("C:\\OUT", out), errNone);
        return out;
    }
};

TEST_F(DirectoryTest, EnteringNeverPassesALink) {
    struct Case {
        const char* what;
        std::string linkTarget;  // empty: a plain file in the way
        Error entering;
    };
    const Case cases[] = {
        {"a link to a directory outside", Host("elsewhere"), errThroughLink},
        {"a link to a directory inside", Host("c/OUT/REAL"), errThroughLink},
        {"a link to a file", Host("elsewhere/victim.txt"), errThroughLink},
        {"a link to nowhere", Host("elsewhere/none"), errThroughLink},
        {"a file", "", errPathNotFound},
    };
    // Made before the loop so that the link to the inside has a real directory behind it. It is
    // refused all the same: a link is not followed even when it stays within the drive.
    MakeHostDir("c/OUT/REAL");
    for (const Case& c : cases) {
        // Removes the link and not what it points to, and does nothing on the first round, when
        // SUB does not exist yet.
        fs::remove(Host("c/OUT/SUB"));
        if (c.linkTarget.empty()) {
            MakeHostFile("c/OUT/SUB");
        } else {
            Link(c.linkTarget, "c/OUT/SUB");
        }
        const Directory out = Out();
        Directory sub;
        // With true a missing directory is made, which matters for the link to nowhere: following
        // it would create elsewhere/none, and the check after the loop looks for that.
        EXPECT_EQ(EnterDirectory(out, "SUB", true, sub), c.entering) << c.what;
        EXPECT_FALSE(sub.IsOpen()) << c.what;
    }
    EXPECT_EQ(ReadHostFile("elsewhere/victim.txt"), "not yours");
    EXPECT_FALSE(HostExists("elsewhere/none"));
}

// DOS names ignore case: the host's "lower" is found and shows as LOWER in the path. The third
// argument decides whether a missing name is an error or is made.
TEST_F(DirectoryTest, EnteringFindsDosNamesAndMakesWhatIsMissing) {
    MakeHostDir("c/OUT/lower");
    const Directory out = Out();
    EXPECT_EQ(out.path(), "C:\\OUT\\");
    Directory lower, made, deeper;
    ASSERT_EQ(EnterDirectory(out, "lower", false, lower), errNone);
    EXPECT_EQ(lower.path(), "C:\\OUT\\LOWER\\");
    EXPECT_EQ(EnterDirectory(out, "NEU", false, made), errPathNotFound);
    ASSERT_EQ(EnterDirectory(out, "NEU", true, made), errNone);
    ASSERT_EQ(EnterDirectory(made, "TIEF", true, deeper), errNone);
    EXPECT_EQ(deeper.path(), "C:\\OUT\\NEU\\TIEF\\");
    EXPECT_TRUE(fs::is_directory(Host("c/OUT/NEU/TIEF")));

    // A new directory keeps within the 66 characters of a directory path.
    Directory at = std::move(deeper), next;
    // Each turn adds 8 characters, seven letters and a backslash. The path starts at 16 characters
    // (C:\OUT\NEU\TIEF\) and, with a limit of 66, stops at 64 after six turns.
    while (at.path().size() + 8 <= kMaxDirPath) {
        ASSERT_EQ(EnterDirectory(at, "ABCDEFG", true, next), errNone);
        at = std::move(next);
    }
    // The name and its backslash need 9 more characters, so even with true nothing is made.
    EXPECT_EQ(EnterDirectory(at, "ABCDEFGH", true, next), errPathNotFound);
}

TEST_F(DirectoryTest, AFileMadeInADirectoryReplacesALinkAndNeverFollowsOne) {
    Link(Host("elsewhere/victim.txt"), "c/OUT/FILE.TXT");
    Link(Host("elsewhere/dangling.txt"), "c/OUT/DANGLE.TXT");
    const Directory out = Out();
    // Existence is judged by what a link leads to: a link to a file counts as a file, a dangling
    // one as nothing.
    EXPECT_TRUE(FileExistsIn(out, "FILE.TXT"));
    EXPECT_FALSE(FileExistsIn(out, "DANGLE.TXT"));

    File file;
    // The name does not show as a file, yet it is taken: making a new file stops at the link
    // itself. Had it followed the link, dangling.txt would now exist outside the drive.
    EXPECT_EQ(CreateNewIn(out, "DANGLE.TXT", file), errFileExists);
    EXPECT_FALSE(HostExists("elsewhere/dangling.txt"));
    EXPECT_EQ(Create("C:\\OUT\\DANGLE.TXT", file), errAccessDenied) << "by path too";
    EXPECT_FALSE(HostExists("elsewhere/dangling.txt"));

    // The way to replace a file: write under another name, close, then rename over the old one.
    // The rename puts the new file in the place of the link, so victim.txt keeps its text.
    ASSERT_EQ(CreateNewIn(out, "NEW.TMP", file), errNone);
    std::uint32_t done = 0;
    ASSERT_EQ(file.Write("new", 3, done), errNone);
    ASSERT_EQ(file.Close(), errNone);
    ASSERT_EQ(RenameIn(out, "NEW.TMP", "FILE.TXT"), errNone);
    EXPECT_FALSE(fs::is_symlink(Host("c/OUT/FILE.TXT")));
    EXPECT_EQ(ReadHostFile("c/OUT/FILE.TXT"), "new");
    EXPECT_EQ(ReadHostFile("elsewhere/victim.txt"), "not yours");

    ASSERT_EQ(SetAttributes("C:\\OUT\\FILE.TXT", faReadOnly), errNone);
    // On the host, the right to delete comes from the directory and not from the file's mode, so
    // the layer has to refuse a read-only file itself.
    EXPECT_EQ(EraseIn(out, "FILE.TXT"), errAccessDenied);
    EXPECT_EQ(EraseIn(out, "DANGLE.TXT"), errFileNotFound) << "the listing shows no such file";
    EXPECT_EQ(RenameIn(out, "GONE.TMP", "X.TXT"), errFileNotFound);
}

TEST_F(DirectoryTest, OpeningInADirectoryNeverFollowsALink) {
    MakeHostFile("c/OUT/PLAIN.TXT", "plain");
    MakeHostFile("c/OUT/RO.TXT", "read only");
    MakeHostDir("c/OUT/SUB");
    Link(Host("elsewhere/victim.txt"), "c/OUT/LINK.TXT");
    Link(Host("elsewhere"), "c/OUT/DIRLINK");
    // Set by path before the directory is opened, so the table below can open the file for reading
    // but not for writing.
    ASSERT_EQ(SetAttributes("C:\\OUT\\RO.TXT", faReadOnly), errNone);
    const Directory out = Out();
    struct Case {
        const char* name;
        Access access;
        Error opening;
    };
    // A link gives errThroughLink whatever access is asked and whatever it leads to, while a real
    // subdirectory gives errAccessDenied.
    const Case cases[] = {
        {"PLAIN.TXT", Access::ReadWrite, errNone},
        {"RO.TXT", Access::Read, errNone},
        {"RO.TXT", Access::Write, errAccessDenied},
        {"LINK.TXT", Access::Read, errThroughLink},
        {"LINK.TXT", Access::ReadWrite, errThroughLink},
        {"DIRLINK", Access::Read, errThroughLink},
        {"SUB", Access::Read, errAccessDenied},
        {"NONE.TXT", Access::Read, errFileNotFound},
    };
    for (const Case& c : cases) {
        File file;
        EXPECT_EQ(OpenIn(out, c.name, c.access, file), c.opening) << c.name;
        // A refused opening must leave the File closed, so a caller cannot go on with it by
        // mistake.
        EXPECT_EQ(file.IsOpen(), c.opening == errNone) << c.name;
    }
    File plain;
    ASSERT_EQ(OpenIn(out, "plain.txt", Access::ReadWrite, plain), errNone);
    std::uint32_t done = 0;
    // Moves to the end so that the "+" is appended; written at the start it would replace the p.
    ASSERT_EQ(plain.Seek(0, SeekFrom::End, done), errNone);
    ASSERT_EQ(plain.Write("+", 1, done), errNone);
    ASSERT_EQ(plain.Close(), errNone);
    EXPECT_EQ(ReadHostFile("c/OUT/PLAIN.TXT"), "plain+");
    EXPECT_EQ(ReadHostFile("elsewhere/victim.txt"), "not yours");
}

// All three ways of making a file start at 0600, whatever the umask allows, and widen to the
// normal mode at Close. Nobody else can read a half-written file.
TEST_F(DirectoryTest, AFileMadeAnewIsPrivateUntilClosed) {
    // The umask can be read only by setting it, so it is set to 0 and put back at once. With a
    // umask of 022 the result is 0644.
    const mode_t newFile = 0666 & ~[] {
        const mode_t mask = umask(0);
        umask(mask);
        return mask;
    }();
    const Directory out = Out();
    File byPath, inDirectory, exclusive;
    ASSERT_EQ(Create("C:\\OUT\\A.TXT", byPath), errNone);
    ASSERT_EQ(CreateNewIn(out, "B.TXT", inDirectory), errNone);
    ASSERT_EQ(CreateNew("C:\\OUT\\C.TXT", exclusive), errNone);
    // Has to run before the closes below, since the narrow mode lasts only while the files are
    // open.
    for (const char* name : {"c/OUT/A.TXT", "c/OUT/B.TXT", "c/OUT/C.TXT"})
        EXPECT_EQ(HostMode(name), 0600u) << name;
    for (File* file : {&byPath, &inDirectory, &exclusive}) ASSERT_EQ(file->Close(), errNone);
    for (const char* name : {"c/OUT/A.TXT", "c/OUT/B.TXT", "c/OUT/C.TXT"})
        EXPECT_EQ(HostMode(name), newFile) << name;

    // Create on an existing file keeps its mode.
    chmod(Host("c/OUT/A.TXT").c_str(), 0640);
    ASSERT_EQ(Create("C:\\OUT\\A.TXT", byPath), errNone);
    ASSERT_EQ(byPath.Close(), errNone);
    EXPECT_EQ(HostMode("c/OUT/A.TXT"), 0640u);
}

// TakeModeOf and MarkExecutable only note what is wanted, and Close applies it. The set-id bits
// are left out, so 04755 becomes 0755, and a program gets execute permission where it has read
// permission: 0600 becomes 0700 and 0644 becomes 0755.
TEST_F(DirectoryTest, AReplacementTakesTheOldFilesModeNotItsSetIdBits) {
    struct Case {
        const char* what;
        mode_t old;    // 0: no old file
        bool program;  // MarkExecutable
        // 0 marks the one case whose mode depends on the umask; the loop works it out.
        mode_t expected;
    };
    const Case cases[] = {
        {"a private file", 0600, false, 0600},         {"a group's file", 0640, false, 0640},
        {"a set-user-id program", 04755, false, 0755}, {"no old file, a program", 0, true, 0},
        {"a private program", 0600, true, 0700},       {"a shared program", 0644, true, 0755},
    };
    const mode_t newFile = 0666 & ~[] {
        const mode_t mask = umask(0);
        umask(mask);
        return mask;
    }();
    const Directory out = Out();
    for (const Case& c : cases) {
        // Clears the file of the case before, or the case without an old file would find one.
        fs::remove(Host("c/OUT/OLD.TXT"));
        if (c.old != 0) {
            MakeHostFile("c/OUT/OLD.TXT", "old");
            chmod(Host("c/OUT/OLD.TXT").c_str(), c.old);
        }
        // Runs each case through both overloads, by full path and by name in the held directory.
        for (const bool inDirectory : {false, true}) {
            File file;
            ASSERT_EQ(CreateNew("C:\\OUT\\NEW.TMP", file), errNone) << c.what;
            // A missing old file is no error: the call returns errNone and the new file gets its
            // own default mode.
            ASSERT_EQ(
                inDirectory ? file.TakeModeOf(out, "OLD.TXT") : file.TakeModeOf("C:\\OUT\\OLD.TXT"),
                errNone)
                << c.what;
            if (c.program) file.MarkExecutable();
            // Still private after both calls, as the file is not closed yet.
            EXPECT_EQ(HostMode("c/OUT/NEW.TMP"), 0600u) << c.what;
            ASSERT_EQ(file.Close(), errNone);
            // Shifting the read bits right by two gives the execute bits: with 0644, 0444 >> 2 is
            // 0111, and together they make 0755.
            const mode_t expected = c.expected ? c.expected : newFile | (newFile & 0444) >> 2;
            EXPECT_EQ(HostMode("c/OUT/NEW.TMP"), expected) << c.what;
            ASSERT_EQ(Erase("C:\\OUT\\NEW.TMP"), errNone);
        }
    }
    // A link in the old file's place gives nothing: the new file's own mode.
    fs::remove(Host("c/OUT/OLD.TXT"));
    // 0604 differs from the default mode under the usual umasks, so a mode copied through the link
    // would show.
    chmod(Host("elsewhere/victim.txt").c_str(), 0604);
    Link(Host("elsewhere/victim.txt"), "c/OUT/OLD.TXT");
    File file;
    ASSERT_EQ(CreateNewIn(out, "NEW.TMP", file), errNone);
    ASSERT_EQ(file.TakeModeOf(out, "OLD.TXT"), errNone);
    ASSERT_EQ(file.Close(), errNone);
    EXPECT_EQ(HostMode("c/OUT/NEW.TMP"), newFile);
}

TEST_F(DirectoryTest, AttributesGivenOnAHandleComeAfterTheWrites) {
    File file;
    ASSERT_EQ(Create("C:\\OUT\\RO.TXT", file), errNone);
    std::uint32_t done = 0;
    // Given before the write and held back until Close. Applied at once, read-only could get in
    // the way of the write, and the write would then add the archive bit.
    file.SetAttributes(faReadOnly | faHidden);
    ASSERT_EQ(file.Write("data", 4, done), errNone);
    ASSERT_EQ(file.Close(), errNone);
    std::uint8_t attributes = 0;
    ASSERT_EQ(GetAttributes("C:\\OUT\\RO.TXT", attributes), errNone);
    EXPECT_EQ(attributes, faReadOnly | faHidden) << "no archive bit from the writes";
    // Read-only also shows on the host: no one keeps write permission.
    EXPECT_EQ(HostMode("c/OUT/RO.TXT") & 0222, 0u);
}

// The look-ups in a directory held open see a change another program makes right after one of
// ours, within one tick of the directory's clock, as those by path do.
TEST_F(DirectoryTest, LookUpsInAHeldDirectorySeeChangesOfOthersAtOnce) {
    // Opened once and kept for all rounds, so a fresh opening cannot hide an outdated listing.
    const Directory out = Out();
    // A change is missed only when both fall within one tick of the clock, which a single round
    // might not hit.
    for (int round = 0; round < 20; ++round) {
        // The layer looks for upper-case names while the host files are in lower case. THEIRS with
        // two digits is exactly the 8 characters of a DOS name, so the count must stay below 100.
        const std::string n = std::to_string(round), ours = "OURS" + n, theirs = "THEIRS" + n;
        File file;
        ASSERT_EQ(CreateNewIn(out, ours, file), errNone) << round;
        ASSERT_EQ(file.Close(), errNone);
        // Made directly on the host, behind the layer's back and right after its own change.
        MakeHostFile("c/OUT/theirs" + n);
        EXPECT_TRUE(FileExistsIn(out, theirs)) << round;
        // The layer's own rename comes just before the outside removal, so a listing kept from
        // that moment would still show the removed file.
        ASSERT_EQ(RenameIn(out, ours, "MOVED"), errNone) << round;
        fs::remove(Host("c/OUT/theirs" + n));
        EXPECT_FALSE(FileExistsIn(out, theirs)) << round;
        ASSERT_EQ(EraseIn(out, "MOVED"), errNone) << round;
        // The name the layer has just erased comes back from outside, so a remembered absence
        // would be wrong too.
        MakeHostFile("c/OUT/moved");
        EXPECT_TRUE(FileExistsIn(out, "MOVED")) << round;
        fs::remove(Host("c/OUT/moved"));
        EXPECT_FALSE(FileExistsIn(out, "MOVED")) << round;
    }
}

// A file made anew holds the attribute bits given to it, on its handle or by its path while it
// is open, and no others.
TEST_F(DirectoryTest, AFileMadeAnewHoldsTheAttributesGivenToIt) {
    MakeHostFile("c/OUT/PROBE.TXT");
    std::uint8_t attributes = 0;
    ASSERT_EQ(SetAttributes("C:\\OUT\\PROBE.TXT", faSysFile), errNone);
    ASSERT_EQ(GetAttributes("C:\\OUT\\PROBE.TXT", attributes), errNone);
    // The system bit has no counterpart in the host's permission bits. If it does not come back,
    // the host cannot store it and the cases below could not hold.
    if (attributes != faSysFile) GTEST_SKIP() << "no user extended attributes here";
    struct Case {
        const char* what;
        // Empty means that the call is not made, which differs from setting the attributes to 0.
        std::optional<std::uint8_t> byPath;    // while it is open, after a write
        std::optional<std::uint8_t> onHandle;  // SetAttributes before Close
        std::uint8_t expected;
    };
    // Bits set by path are kept and the write adds the archive bit to them. Bits set on the handle
    // replace everything: faArchive alone clears the hidden and system bits set by path before it.
    const Case cases[] = {
        {"none given", {}, {}, faArchive},
        {"on its handle", {}, faReadOnly | faSysFile, faReadOnly | faSysFile},
        {"by its path", faHidden | faSysFile, {}, faHidden | faSysFile | faArchive},
        {"by its path, then the defaults on its handle", faHidden | faSysFile, faArchive,
         faArchive},
    };
    const Directory out = Out();
    for (const Case& c : cases) {
        for (const bool inDirectory : {false, true}) {
            File file;
            ASSERT_EQ(inDirectory ? CreateNewIn(out, "NEW.TXT", file)
                                  : CreateNew("C:\\OUT\\NEW.TXT", file),
                      errNone)
                << c.what;
            std::uint32_t done = 0;
            ASSERT_EQ(file.Write("data", 4, done), errNone);
            if (c.byPath) {
                ASSERT_EQ(SetAttributes("C:\\OUT\\NEW.TXT", *c.byPath), errNone);
            }
            if (c.onHandle) file.SetAttributes(*c.onHandle);
            ASSERT_EQ(file.Close(), errNone);
            ASSERT_EQ(GetAttributes("C:\\OUT\\NEW.TXT", attributes), errNone);
            EXPECT_EQ(attributes, c.expected) << c.what << (inDirectory ? " in a directory" : "");
            // Takes read-only off first, since a read-only file cannot be erased and NEW.TXT has
            // to be gone before the next round.
            ASSERT_EQ(SetAttributes("C:\\OUT\\NEW.TXT", 0), errNone);
            ASSERT_EQ(Erase("C:\\OUT\\NEW.TXT"), errNone);
        }
    }
}

}  // namespace
}  // namespace dos::testing
