#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "launcher/directories.h"
#include "launcher_test_files.h"

namespace launcher {
namespace {

using testkit::ReadHostFile;
using testkit::TempDir;
using testkit::WriteHostFile;

mode_t Mode(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

void Touch(const std::string& path, const std::string& text, mode_t mode, time_t mtime) {
    WriteHostFile(path, text);
    ::chmod(path.c_str(), mode);
    const struct timespec times[2] = {{mtime, 0}, {mtime, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

TEST(Directories, ProgramDirGetsTheInstalledFiles) {
    TempDir dir;
    const std::string data = dir / "data";
    const std::string bin = dir / "bin";
    const std::string program = dir / "config/hyperbale";
    ASSERT_FALSE(MakeDirectories(data, 0755));
    ASSERT_FALSE(MakeDirectories(bin, 0755));
    Touch(data + "/HBX.HLP", "Hilfe 1", 0644, 1000);
    Touch(data + "/HBX.CFG", "default", 0644, 1000);

    // First start: no stub built yet.
    ASSERT_FALSE(PrepareProgramDir(program, {data, bin}));
    EXPECT_EQ(ReadHostFile(program + "/HBX.HLP"), "Hilfe 1");
    EXPECT_EQ(ReadHostFile(program + "/HBX.CFG"), "default");
    EXPECT_NE(::access((program + "/XSTUB.OVL").c_str(), F_OK), 0);

    // Later: the user saved settings, a newer help and the stub were installed. A link left at
    // the copy's temporary name is not written through.
    WriteHostFile(dir / "outside", "outside");
    ASSERT_EQ(::symlink((dir / "outside").c_str(), (program + "/HBX.HLP.neu").c_str()), 0);
    Touch(program + "/HBX.CFG", "saved", 0644, 500);
    Touch(data + "/HBX.HLP", "Hilfe 2", 0644, 2000);
    Touch(bin + "/XSTUB.OVL", "MZstub", 0755, 2000);
    ASSERT_FALSE(PrepareProgramDir(program, {data, bin}));
    EXPECT_EQ(ReadHostFile(program + "/HBX.CFG"), "saved");
    EXPECT_EQ(ReadHostFile(program + "/HBX.HLP"), "Hilfe 2");
    EXPECT_EQ(ReadHostFile(program + "/XSTUB.OVL"), "MZstub");
    EXPECT_EQ(Mode(program + "/XSTUB.OVL") & 0100, 0100u);
    EXPECT_EQ(Mode(program + "/HBX.HLP") & 0111, 0u);
    EXPECT_EQ(ReadHostFile(dir / "outside"), "outside");
}

// The launcher finds the files beside its programs both where make install puts them and where
// the build tree has them.
TEST(Directories, InstalledFilesAreFoundInEitherLayout) {
    struct Layout {
        const char* what;
        std::string help;  // relative to the programs' directory
        std::string stub;
    };
    const Layout layouts[] = {
        {"installed", HBX_DATA_FROM_BIN "/HBX.HLP", HBX_DATA_FROM_BIN "/XSTUB.OVL"},
        {"build tree", "../data/HBX.HLP", "XSTUB.OVL"},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.what);
        TempDir dir;
        const std::string bin = dir / "prefix/bin";
        const std::string program = dir / "config/hyperbale";
        for (const std::string& file : {layout.help, layout.stub}) {
            ASSERT_FALSE(MakeDirectories(bin + "/" + file.substr(0, file.rfind('/') + 1), 0755));
        }
        Touch(bin + "/" + layout.help, "Hilfe", 0644, 1000);
        Touch(bin + "/" + layout.stub, "MZstub", 0755, 1000);
        ASSERT_FALSE(PrepareProgramDir(program, InstalledFileDirs(bin)));
        EXPECT_EQ(ReadHostFile(program + "/HBX.HLP"), "Hilfe");
        EXPECT_EQ(ReadHostFile(program + "/XSTUB.OVL"), "MZstub");
    }
}

TEST(Directories, WorkDirIsPrivate) {
    TempDir dir;
    const std::string work = dir / "state/hyperbale/work";
    ASSERT_FALSE(PrepareWorkDir(work));
    EXPECT_EQ(Mode(work), 0700u);
    ::chmod(work.c_str(), 0755);
    ASSERT_FALSE(PrepareWorkDir(work));
    EXPECT_EQ(Mode(work), 0700u);

    WriteHostFile(dir / "plainfile", "x");
    EXPECT_TRUE(PrepareWorkDir(dir / "plainfile"));
}

// What others could have put into the work directory is never used: a directory they could
// write into is emptied (links removed, never followed), one only readable by them is kept.
TEST(Directories, AWorkDirOthersCouldWriteIntoIsEmptied) {
    struct Case {
        mode_t mode;
        bool emptied;
    };
    for (const Case c : {Case{0777, true}, Case{0730, true}, Case{0755, false}}) {
        SCOPED_TRACE(c.mode);
        TempDir dir;
        const std::string work = dir / "state/hyperbale/work";
        ASSERT_FALSE(MakeDirectories(work + "/SUB", 0700));
        WriteHostFile(dir / "outside", "outside");
        WriteHostFile(work + "/rqstfHBX.&&&", "request");
        WriteHostFile(work + "/SUB/FILE", "x");
        ASSERT_EQ(::symlink((dir / "outside").c_str(), (work + "/LINK").c_str()), 0);
        ASSERT_EQ(::symlink((dir / "outside").c_str(), (work + "/SUB/LINK").c_str()), 0);
        ::chmod(work.c_str(), c.mode);
        std::string notice;
        ASSERT_FALSE(PrepareWorkDir(work, &notice));
        EXPECT_EQ(Mode(work), 0700u);
        EXPECT_EQ(notice.empty(), !c.emptied) << notice;
        EXPECT_EQ(std::filesystem::is_empty(work), c.emptied);
        EXPECT_EQ(ReadHostFile(dir / "outside"), "outside");
    }
}

// A parent others could write into lets them put another directory in the work directory's
// place; a link in its place leads elsewhere: both are refused, and nothing is changed.
TEST(Directories, AWorkDirThatOthersCouldReplaceIsRefused) {
    TempDir dir;
    const std::string parent = dir / "state/hyperbale";
    const std::string work = parent + "/work";
    ASSERT_FALSE(PrepareWorkDir(work));
    WriteHostFile(work + "/KEPT", "x");
    ::chmod(parent.c_str(), 0777);
    EXPECT_TRUE(PrepareWorkDir(work));
    ::chmod(parent.c_str(), 01777);  // sticky: no one replaces another's entry
    EXPECT_FALSE(PrepareWorkDir(work));
    ::chmod(parent.c_str(), 0755);
    ASSERT_FALSE(MakeDirectories(dir / "elsewhere", 0700));
    ::chmod((dir / "elsewhere").c_str(), 0777);
    ASSERT_EQ(::symlink((dir / "elsewhere").c_str(), (parent + "/linked").c_str()), 0);
    EXPECT_TRUE(PrepareWorkDir(parent + "/linked"));
    EXPECT_EQ(Mode(dir / "elsewhere"), 0777u);
    EXPECT_EQ(ReadHostFile(work + "/KEPT"), "x");
}

TEST(Directories, XdgVariablesChooseTheDirectories) {
    testkit::ScopedEnv env("XDG_CONFIG_HOME", "/tmp/cfg");
    env.Set("XDG_STATE_HOME", "relative/ignored");
    env.Set("HOME", "/home/user");
    EXPECT_EQ(UserConfigDir(), "/tmp/cfg/hyperbale");
    EXPECT_EQ(UserWorkDir(), "/home/user/.local/state/hyperbale/work");
    env.Set("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(UserConfigDir(), "/home/user/.config/hyperbale");
}

}  // namespace
}  // namespace launcher
