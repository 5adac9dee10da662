// DOS names of host files: 8.3 names, aliases, case-insensitive lookup, names programs create.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
