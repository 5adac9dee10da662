// DOS names of host files: 8.3 names, aliases, case-insensitive lookup, names programs create.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "dos_fixture.h"

namespace dos::testing {
namespace {

using ::testing::HasSubstr;

using NamesTest = DosTest;

TEST_F(NamesTest, HostNamesShowAsDosNamesOrAliases) {
    struct Case {
        const char* hostName;
        const char* dosName;
    };
    // One directory; aliases depend on the byte order of all names in it.
    const std::vector<Case> cases = {
        {"README.TXT", "README.TXT"},  // already a DOS name
        {"Notes.TXT", "NOTES.TXT"},    // mixed case alone is no reason for an alias
        {"notes.txt", "NOTES~1.TXT"},  // ... but a second NOTES.TXT (later in byte order) is
        {"a.b.c", "AB~1.C"},           // inner dots go, the last one starts the extension
        {".profile", "PROFIL~1"},      // leading dot
        {"longfilename.html", "LONGFI~2.HTM"},
        {"longfilename.htm", "LONGFI~1.HTM"},  // byte order: ".htm" before ".html"
        {"with space.c", "WITHSP~1.C"},
        {"plus+sign", "PLUS_S~1"},
        {"UPPER", "UPPER"},
    };
    for (const Case& c : cases) MakeHostFile("c/" + std::string(c.hostName));
    for (const Case& c : cases) {
        std::string dosName;
        ASSERT_EQ(DosNameOf(Host("c"), c.hostName, dosName), errNone) << c.hostName;
        EXPECT_EQ(dosName, c.dosName) << c.hostName;
    }
}

// Host names are UTF-8; the programs see code page 437 (written here in octal: \232 is Ü, \231
// Ö, \216 Ä, \201 ü, \341 ß). Names whose every character code page 437 has are seen in it,
// upper-cased as DOS does it; the others take an alias.
TEST_F(NamesTest, Utf8HostNamesShowInCodePage437) {
    struct Case {
        const char* hostName;
        const char* dosName;
    };
    const std::vector<Case> cases = {
        {"Bücher.txt", "B\232CHER.TXT"},        // ü -> Ü
        {"Größe.dat", "GR\231\341E.DAT"},       // ö -> Ö, ß stays
        {"GRÜN.TXT", "GR\232N.TXT"},            // already upper case
        {"café.txt", "CAFE.TXT"},               // é -> E, as DOS has it
        {"Übersicht.text", "\232BERSI~1.TEX"},  // long: an alias of the code page 437 form
        {"Straße€.txt", "STRA_E~1.TXT"},        // € is not in code page 437
        {"L\232FTER.TXT", "L_FTER~1.TXT"},      // a byte that is no UTF-8
        {"\301\201b.txt", "_B~1.TXT"},          // "A" in an overlong form
    };
    for (const Case& c : cases) MakeHostFile("c/U/" + std::string(c.hostName));
    for (const Case& c : cases) {
        std::string dosName;
        ASSERT_EQ(DosNameOf(Host("c/U"), c.hostName, dosName), errNone) << c.hostName;
        EXPECT_EQ(dosName, c.dosName) << c.hostName;
    }
    std::uint8_t attr = 0;  // reached by its DOS name in either case
    EXPECT_EQ(GetAttributes("C:\\U\\b\201cher.txt", attr), errNone);
    EXPECT_EQ(GetAttributes("C:\\U\\B\232CHER.TXT", attr), errNone);
}

// A DOS name a program creates is written to the host in UTF-8 (upper-cased as DOS does it),
// and found again under the name it was given.
TEST_F(NamesTest, CreatedCodePage437NamesAreUtf8OnTheHost) {
    File file;
    ASSERT_EQ(Create("C:\\GR\232N.TXT", file), errNone);
    file.Close();
    ASSERT_EQ(Create("C:\\b\201cher.txt", file), errNone);
    file.Close();
    ASSERT_EQ(MakeDirectory("C:\\\216RGER"), errNone);
    ASSERT_EQ(Rename("C:\\GR\232N.TXT", "C:\\\216RGER\\GR\231\341E.DAT"), errNone);
    EXPECT_TRUE(HostExists("c/BÜCHER.TXT"));
    EXPECT_TRUE(HostExists("c/ÄRGER/GRÖßE.DAT"));
    EXPECT_FALSE(HostExists("c/GRÜN.TXT"));
    EXPECT_THAT(Names("C:\\*.*", faAnyFile),
                ::testing::IsSupersetOf({"B\232CHER.TXT", "\216RGER"}));
}

TEST_F(NamesTest, AnotherProcessDerivesTheSameAliases) {
    // Created in an order unlike the byte order, so that only the byte order can agree.
    for (const char* name : {"zeta-long-name.txt", "Alpha-long-name.txt", "alpha-long-name.txt",
                             "MixedCase.Ext", "mixedcase.ext", ".hidden-one"})
        MakeHostFile(std::string("c/") + name);
    std::string ours;
    for (const std::string& name : Names("C:\\*.*", faAnyFile)) ours += name + "\n";
    EXPECT_EQ(RunHelper("list 'C:\\*.*'"), ours);
    EXPECT_THAT(ours, HasSubstr("ALPHA-~1.TXT\n"));
    EXPECT_THAT(ours, HasSubstr("ALPHA-~2.TXT\n"));
}

TEST_F(NamesTest, LookupIsCaseInsensitiveAndReachesAliases) {
    MakeHostDir("c/Projects/deep");
    MakeHostFile("c/Projects/deep/Makefile.in", "x");
    std::uint8_t attr = 0;
    EXPECT_EQ(GetAttributes("c:\\projects\\DEEP\\makefile.in", attr), errNone);
    std::string host;
    ASSERT_EQ(DosToHostPath("C:\\PROJECTS\\DEEP\\MAKEFILE.IN", host), errNone);
    EXPECT_EQ(host, Host("c/Projects/deep/Makefile.in"));
    MakeHostFile("c/Projects/a-long-file-name.text", "y");
    File file;
    ASSERT_EQ(Open("C:\\PROJECTS\\A-LONG~1.TEX", Access::Read, file), errNone);
}

TEST_F(NamesTest, CreatedFilesGetTheUpperCaseDosName) {
    File file;
    ASSERT_EQ(Create("C:\\new.", file), errNone);  // DOS drops a final dot
    ASSERT_EQ(Create("C:\\report.txt", file), errNone);
    ASSERT_EQ(Create("C:\\longername.text", file), errNone);  // DOS cuts to 8.3
    file.Close();
    EXPECT_TRUE(HostExists("c/NEW"));
    EXPECT_TRUE(HostExists("c/REPORT.TXT"));
    EXPECT_TRUE(HostExists("c/LONGERNA.TEX"));
    // A name that matches an existing host file through its DOS name reuses that file.
    MakeHostFile("c/mixed.txt", "old");
    ASSERT_EQ(Create("C:\\MIXED.TXT", file), errNone);
    file.Close();
    EXPECT_TRUE(HostExists("c/mixed.txt"));
    EXPECT_FALSE(HostExists("c/MIXED.TXT"));
    EXPECT_EQ(ReadHostFile("c/mixed.txt"), "");
}

// The listing this process keeps through its own changes names every entry as a fresh read of
// the directory by another process does, even where a change moves other entries' aliases.
TEST_F(NamesTest, OwnChangesKeepTheNamesAFreshReadGives) {
    for (const char* name :
         {"FOO.TXT", "foo.txt", "Foo.txt", "long-name-one.txt", "long-name-two.txt",
          "long-name-six.txt", "sub dir", "Bücher.txt", "BÜCHER.TXT", "L\232FTER.TXT"})
        MakeHostFile(std::string("c/D/") + name);
    File file;
    const std::vector<std::pair<const char*, std::function<Error()>>> steps = {
        {"delete the 8.3 name the others wanted", [] { return Erase("C:\\D\\FOO.TXT"); }},
        {"delete an alias before others", [] { return Erase("C:\\D\\LONG-N~1.TXT"); }},
        {"create a new name", [&] { return Create("C:\\D\\NEW.TXT", file); }},
        {"create a freed alias", [&] { return Create("C:\\D\\LONG-N~3.TXT", file); }},
        {"rename onto an alias", [] { return Rename("C:\\D\\NEW.TXT", "C:\\D\\LONG-N~2.TXT"); }},
        {"rename a name to its own case",
         [] { return Rename("C:\\D\\FOO.TXT", "C:\\D\\foo.txt"); }},
        {"delete the code page 437 name the other wanted",
         [] { return Erase("C:\\D\\B\232CHER.TXT"); }},
        {"create a code page 437 name", [&] { return Create("C:\\D\\L\232FTER.TXT", file); }},
        {"rename it to an alias",
         [] { return Rename("C:\\D\\L\232FTER.TXT", "C:\\D\\B_CHER~1.TXT"); }},
        {"rename into a new directory",
         [] {
             const Error err = MakeDirectory("C:\\D\\INNER");
             return err ? err : Rename("C:\\D\\FOO~1.TXT", "C:\\D\\INNER\\MOVED.TXT");
         }},
        {"remove the directory again",
         [] {
             const Error err = Erase("C:\\D\\INNER\\MOVED.TXT");
             return err ? err : RemoveDirectory("C:\\D\\INNER");
         }},
    };
    for (const auto& [what, step] : steps) {
        ASSERT_EQ(step(), errNone) << what;
        file.Close();
        std::string ours;
        for (const std::string& name : Names("C:\\D\\*.*", faAnyFile)) ours += name + "\n";
        EXPECT_EQ(ours, RunHelper("list 'C:\\D\\*.*'")) << what;
    }
    EXPECT_TRUE(HostExists("c/D/FOO.TXT"));  // was Foo.txt
    EXPECT_TRUE(HostExists("c/D/LONG-N~3.TXT"));
    EXPECT_FALSE(HostExists("c/D/NEW.TXT"));
    EXPECT_TRUE(HostExists("c/D/Bücher.txt"));
    EXPECT_FALSE(HostExists("c/D/BÜCHER.TXT"));
    EXPECT_TRUE(HostExists("c/D/B_CHER~1.TXT"));  // was LÜFTER.TXT, created in UTF-8
}

// A change another program makes right after one of ours, within one tick of the directory's
// clock, is seen as well.
TEST_F(NamesTest, ChangesOfOthersAreSeenAtOnce) {
    File file;
    for (int round = 0; round < 20; ++round) {
        const std::string ours = "C:\\OURS" + std::to_string(round);
        ASSERT_EQ(Create(ours, file), errNone);
        file.Close();
        MakeHostFile("c/theirs" + std::to_string(round));
        std::uint8_t attr = 0;
        EXPECT_EQ(GetAttributes("C:\\THEIRS" + std::to_string(round), attr), errNone) << round;
        std::remove(Host("c/OURS" + std::to_string(round)).c_str());
        EXPECT_EQ(GetAttributes(ours, attr), errFileNotFound) << round;
    }
}

// A directory put in the place of one whose names are known, or below a parent put in the
// place of another, shows its own names.
TEST_F(NamesTest, ADirectoryPutInThePlaceOfAKnownOneShowsItsOwnNames) {
    struct Case {
        const char* what;
        const char* moved;
        const char* to;
    };
    const Case cases[] = {{"the directory", "c/P/D", "c/P/OLD"}, {"its parent", "c/P", "c/Q"}};
    for (const Case& c : cases) {
        std::filesystem::remove_all(Host("c/P"));
        std::filesystem::remove_all(Host("c/Q"));
        MakeHostFile("c/P/D/old.txt");
        std::uint8_t attr = 0;
        ASSERT_EQ(GetAttributes("C:\\P\\D\\OLD.TXT", attr), errNone) << c.what;
        std::filesystem::rename(Host(c.moved), Host(c.to));
        MakeHostFile("c/P/D/new.txt");
        EXPECT_EQ(GetAttributes("C:\\P\\D\\NEW.TXT", attr), errNone) << c.what;
        EXPECT_EQ(GetAttributes("C:\\P\\D\\OLD.TXT", attr), errFileNotFound) << c.what;
    }
}

// A forked process keeps listings of its own: it and its parent both see its change, and neither
// takes the notifications meant for the other.
TEST_F(NamesTest, AForkedProcessAndItsParentBothSeeItsChange) {
    File file;
    ASSERT_EQ(Create("C:\\PARENT", file), errNone);  // the parent keeps the root listing
    file.Close();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::uint8_t attr = 0;
        MakeHostFile("c/child");
        const bool seen = GetAttributes("C:\\CHILD", attr) == errNone &&
                          GetAttributes("C:\\PARENT", attr) == errNone;
        _exit(seen ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::uint8_t attr = 0;
    EXPECT_EQ(GetAttributes("C:\\CHILD", attr), errNone);
}

TEST_F(NamesTest, NamesDosCannotHoldAreRefused) {
    File file;
    for (const char* path :
         {"C:\\A*B", "C:\\WHAT?.TXT", "C:\\A<B", "C:\\A.B.C", "C:\\.X", "C:\\A|B"})
        EXPECT_EQ(Create(path, file), errPathNotFound) << path;
}

TEST_F(NamesTest, HostPathsMapToDosPathsAndBack) {
    MakeHostDir("c/Home/user name");
    std::string dosPath;
    ASSERT_EQ(HostToDosPath(Host("c/Home/user name"), dosPath), errNone);
    EXPECT_EQ(dosPath, "C:\\HOME\\USERNA~1");
    std::string host;
    ASSERT_EQ(DosToHostPath(dosPath, host), errNone);
    EXPECT_EQ(host, Host("c/Home/user name"));
    ASSERT_EQ(HostToDosPath(Host("a/1"), dosPath), errNone);
    EXPECT_EQ(dosPath, "A:\\");
    EXPECT_EQ(HostToDosPath(Host("c/missing"), dosPath), errPathNotFound);
}

TEST_F(NamesTest, ExpandPathResolvesRelativeParts) {
    MakeHostDir("c/WORK/SUB");
    ASSERT_EQ(ChangeDirectory("C:\\WORK\\SUB"), errNone);
    struct Case {
        const char* path;
        const char* full;
    };
    for (const Case& c : std::vector<Case>{{"file.txt", "C:\\WORK\\SUB\\FILE.TXT"},
                                           {"..\\x", "C:\\WORK\\X"},
                                           {".\\..\\..\\Y.Z", "C:\\Y.Z"},
                                           {"\\ROOT", "C:\\ROOT"},
                                           {"A:NAME", "A:\\NAME"},
                                           {"C:/slash/ok", "C:\\SLASH\\OK"},
                                           {"", "C:\\WORK\\SUB"}}) {
        std::string full;
        ASSERT_EQ(ExpandPath(c.path, full), errNone) << c.path;
        EXPECT_EQ(full, c.full) << c.path;
    }
    std::string full;
    EXPECT_EQ(ExpandPath("C:\\..", full), errPathNotFound);
}

}  // namespace
}  // namespace dos::testing
