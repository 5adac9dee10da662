/*
 * Drives RunCycle with a callback that plays both programs from a script, so the order of starts,
 * the exit code and the request file can be checked without a real shell or engine. Run fills the
 * fixture's setup, hands out one Step per start and writes the step's request word to the file,
 * from which the cycle picks the next program. The cycle tests then look at the file itself: its
 * password record, its mode and what becomes of a link in its place. The RequestWord tests call
 * the reading and clearing functions directly on short or malformed files.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "launcher/launcher.h"
#include "launcher/request_word.h"
#include "launcher_test_files.h"

namespace launcher {
namespace {

using testkit::ReadHostFile;
using testkit::TempDir;
using testkit::WriteHostFile;

// One step of a scripted cycle: the program expected, how it ends, and the request word the
// shell leaves behind (empty: the file is not touched).
struct Step {
    std::string program;
    ProgramEnd end;
    std::string writesWord;
};

class CycleTest : public ::testing::Test {
protected:
    // Returns the cycle's own exit code. The setup is filled anew on each call, but the request
    // file stays as the test or an earlier call left it.
    int Run(const std::vector<Step>& steps) {
        setup.shellProgram = "/bin/hbx";
        setup.engineProgram = "/bin/hbxengine";
        setup.requestFile = dir / "rqstfHBX.&&&";
        setup.arguments = {"C:\\START", "C:\\WORK\\", "C:\\PROG\\", "TOKN"};
        std::size_t next = 0;
        return RunCycle(
            setup, [&](const std::string& program, const std::vector<std::string>& args) {
                EXPECT_EQ(args, setup.arguments);
                // A start beyond the script fails the test and ends as killed, which stops the
                // cycle; a good end here could keep it running.
                if (next >= steps.size()) {
                    ADD_FAILURE() << "unexpected start of " << program;
                    return ProgramEnd{false, 9, true};
                }
                const Step& step = steps[next++];
                EXPECT_EQ(program, step.program) << "step " << next;
                if (!step.writesWord.empty()) {
                    // Eight records make 640 bytes: the word is record 0, the password record 5,
                    // the file mask record 7.
                    WriteHostFile(setup.requestFile, Records({step.writesWord, "C:\\A.HBX", "C:\\",
                                                              "", "n   q  ", "geheim", "", "*.*"}));
                }
                ran = next;
                return step.end;
            });
    }

    TempDir dir;
    CycleSetup setup;
    // Steps played in the latest Run; a start beyond the script is not counted.
    std::size_t ran = 0;
};

const ProgramEnd kOk{true, 0, true};

// A reset goes back to the shell with no engine in between, and engine exit codes 1 and 2 do not
// end the cycle; only the quit does, with result 0.
TEST_F(CycleTest, RequestsRunTheEngineUntilQuit) {
    EXPECT_EQ(Run({{"/bin/hbx", kOk, "add"},
                   {"/bin/hbxengine", kOk, ""},
                   {"/bin/hbx", kOk, "reset"},
                   {"/bin/hbx", kOk, "test"},
                   {"/bin/hbxengine", {true, 1, true}, ""},  // a fatal error, reported
                   {"/bin/hbx", kOk, "test"},
                   {"/bin/hbxengine", {true, 2, true}, ""},  // failed entries, reported
                   {"/bin/hbx", kOk, "quit"}}),
              0);
    EXPECT_EQ(ran, 8u);
    EXPECT_EQ(*ReadRequestWord(setup.requestFile), "quit");
    // The password record is emptied, filler included; the other records stay.
    const std::string bytes = ReadHostFile(setup.requestFile);
    // The size is asserted first because substr throws when its start lies past the end.
    ASSERT_EQ(bytes.size(), 8u * 80);
    EXPECT_EQ(bytes.substr(5 * 80, 80), std::string(80, '\0'));
    EXPECT_EQ(bytes.substr(7 * 80, 4), std::string("\x03*.*"));
    struct stat info {};
    ASSERT_EQ(::stat(setup.requestFile.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// The file already asks for an add, so a cycle that read the word after a bad shell end would
// start the engine and run past the one-step script.
TEST_F(CycleTest, AFailedShellNeverStartsTheEngine) {
    struct Case {
        const char* what;
        ProgramEnd end;
    };
    const Case cases[] = {
        {"exit code 1", {true, 1, true}},
        {"exit code 3", {true, 3, true}},
        {"crash", {false, 11, true}},
        {"not started", {false, 0, false}},
    };
    // Each case writes the file again, since the run before it emptied the password record.
    for (const Case& c : cases) {
        // The request file holds an earlier request with a password.
        WriteHostFile(dir / "rqstfHBX.&&&", Records({"add", "", "", "", "", "geheim", "", ""}));
        EXPECT_EQ(Run({{"/bin/hbx", c.end, ""}}), 1) << c.what;
        EXPECT_EQ(ran, 1u) << c.what;
        EXPECT_EQ(ReadHostFile(setup.requestFile).substr(5 * 80, 80), std::string(80, '\0'));
    }
}

// A run killed with its password in the request file: the next cycle empties the record before
// the shell restores its state from the file.
TEST_F(CycleTest, APasswordLeftByAnEarlierRunIsGoneBeforeTheShellStarts) {
    WriteHostFile(dir / "rqstfHBX.&&&", Records({"add", "", "", "", "", "geheim", "", ""}));
    ::chmod((dir / "rqstfHBX.&&&").c_str(), 0644);
    std::string seenByTheShell;
    setup.requestFile = dir / "rqstfHBX.&&&";
    RunCycle(setup, [&](const std::string&, const std::vector<std::string>&) {
        // Read inside the callback, because the cycle may clear the record again after the program
        // ends. The checks here are EXPECTs: an ASSERT returns nothing and would not compile in a
        // lambda with a result.
        seenByTheShell = ReadHostFile(setup.requestFile);
        struct stat info {};
        EXPECT_EQ(::stat(setup.requestFile.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        return ProgramEnd{false, 9, true};
    });
    ASSERT_EQ(seenByTheShell.size(), 8u * 80);
    EXPECT_EQ(seenByTheShell.substr(5 * 80, 80), std::string(80, '\0'));
    // The literal is split because the letters of add are hex digits and would be taken into the
    // escape.
    EXPECT_EQ(seenByTheShell.substr(0, 4), std::string("\x03"
                                                       "add"));
}

// A request file that is a link, no file, or another user's is never used: the cycle does not
// start and the link's target keeps its mode and contents.
TEST_F(CycleTest, ARequestFileThatIsNoneOfOursStopsTheCycleUntouched) {
    // Six records, so the password is the last one; clearing it through the link would change the
    // target.
    const std::string secret = Records({"add", "", "", "", "", "geheim"});
    WriteHostFile(dir / "target", secret);
    ::chmod((dir / "target").c_str(), 0644);
    struct Case {
        const char* what;
        bool asRootOnly;  // another user's file is made by chown
        std::function<void(const std::string&)> make;
    };
    const Case cases[] = {
        {"a link", false,
         [&](const std::string& path) {
             ASSERT_EQ(::symlink((dir / "target").c_str(), path.c_str()), 0);
         }},
        {"a link to nowhere", false,
         [&](const std::string& path) {
             ASSERT_EQ(::symlink((dir / "nowhere").c_str(), path.c_str()), 0);
         }},
        {"a directory", false,
         [&](const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0700), 0); }},
        {"another user's file", true,
         [&](const std::string& path) {
             WriteHostFile(path, secret);
             ASSERT_EQ(::chown(path.c_str(), 4242, 4242), 0);
         }},
    };
    for (const Case& c : cases) {
        if (c.asRootOnly && ::geteuid() != 0) continue;
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir / "rqstfHBX.&&&");
        c.make(dir / "rqstfHBX.&&&");
        // With an empty script a start of either program is reported as a failure by the callback.
        EXPECT_EQ(Run({}), 1);
        EXPECT_EQ(ran, 0u);
        EXPECT_EQ(ReadHostFile(dir / "target"), secret);
        struct stat info {};
        ASSERT_EQ(::stat((dir / "target").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0644u);
        // Opening the dangling link for creation would have made this file.
        EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));
    }
}

TEST_F(CycleTest, ACrashedEngineStopsTheCycle) {
    EXPECT_EQ(Run({{"/bin/hbx", kOk, "extract"}, {"/bin/hbxengine", {false, 6, true}, ""}}), 1);
    EXPECT_EQ(ran, 2u);
}

TEST_F(CycleTest, AMissingRequestFileStopsTheCycle) {
    EXPECT_EQ(Run({{"/bin/hbx", kOk, ""}}), 1);
    EXPECT_EQ(ran, 1u);
}

TEST(RequestWord, ReadsRecordZeroOnly) {
    TempDir dir;
    const std::string path = dir / "rqstfHBX.&&&";
    EXPECT_FALSE(ReadRequestWord(path));
    WriteHostFile(path, "\x04quit");  // shorter than one record
    EXPECT_FALSE(ReadRequestWord(path));
    WriteHostFile(path, Records({"extractpath", "C:\\X.HBX"}));
    EXPECT_EQ(*ReadRequestWord(path), "extractpath");
    std::string bad = Records({""});
    // The length byte counts as 200, and 80 bytes less the length byte itself leave 79.
    bad[0] = static_cast<char>(200);  // a length beyond the record is cut to the record
    WriteHostFile(path, bad);
    EXPECT_EQ(ReadRequestWord(path)->size(), 79u);
}

TEST(RequestWord, ClearingAShortFileChangesNothing) {
    TempDir dir;
    const std::string path = dir / "rqstfHBX.&&&";
    EXPECT_TRUE(ClearPasswordRecord(path));  // no file
    // Four records end at byte 320, before the password record at 400, so there is nothing to
    // clear and that counts as success.
    const std::string shortFile = Records({"quit", "", "", ""});
    WriteHostFile(path, shortFile);
    EXPECT_TRUE(ClearPasswordRecord(path));
    EXPECT_EQ(ReadHostFile(path), shortFile);
}

}  // namespace
}  // namespace launcher
