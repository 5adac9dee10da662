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

    // Later: the user saved settings, a newer help and the stub were installed.
    Touch(program + "/HBX.CFG", "saved", 0644, 500);
    Touch(data + "/HBX.HLP", "Hilfe 2", 0644, 2000);
    Touch(bin + "/XSTUB.OVL", "MZstub", 0755, 2000);
    ASSERT_FALSE(PrepareProgramDir(program, {data, bin}));
    EXPECT_EQ(ReadHostFile(program + "/HBX.CFG"), "saved");
    EXPECT_EQ(ReadHostFile(program + "/HBX.HLP"), "Hilfe 2");
    EXPECT_EQ(ReadHostFile(program + "/XSTUB.OVL"), "MZstub");
    EXPECT_EQ(Mode(program + "/XSTUB.OVL") & 0100, 0100u);
    EXPECT_EQ(Mode(program + "/HBX.HLP") & 0111, 0u);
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
