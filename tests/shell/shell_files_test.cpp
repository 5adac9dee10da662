// HBX.CFG and the request file on a temporary drive.
#include "shell/shell_files.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/console/console.h"
#include "shell_machine.h"
#include "shell_state_builder.h"

namespace shell::testing {
namespace {

using ShellFiles = ShellMachine;

// The state passes through the file on the temporary drive into a second state that starts from
// the defaults, so a value that differs from its default must have come from the file.
TEST_F(ShellFiles, ConfigRoundTrip) {
    const ShellState saved = ShellStateBuilder("C:\\")
                                 .Method(4)
                                 .DeleteAfterArchiving()
                                 .AskBeforeOverwrite(false)
                                 .FileTypes(1)
                                 .Sort(5, 1)
                                 .TwoColumns(kArchiveTwoColumns)
                                 .FileMask("*.DOC");
    SaveConfig("C:\\PROG\\HBX.CFG", saved);
    // The first byte is the length of the record's text: 0x14 is 20, four fields of five
    // characters. They hold file types 1, sort key 5, direction 1 and columns 2, which makes 21
    // bytes with the length.
    EXPECT_EQ(ReadHost("PROG/HBX.CFG").substr(0, 21), std::string("\x14    1    5    1    2"));

    ShellState loaded = DefaultShellState("C:\\");
    LoadConfig("C:\\PROG\\HBX.CFG", loaded);
    EXPECT_EQ(loaded.method, 4);
    EXPECT_TRUE(loaded.deleteAfterArchiving);
    EXPECT_FALSE(loaded.askBeforeOverwrite);
    // The builder was given file type flags 1, not this attribute; 0x27 is the default 0x21 with
    // the hidden (0x02) and system (0x04) bits added.
    EXPECT_EQ(loaded.searchAttribute, 0x27);
    EXPECT_EQ(loaded.sortKey, 5);
    EXPECT_EQ(loaded.sortDescending, 1);
    EXPECT_EQ(loaded.twoColumnFlags, kArchiveTwoColumns);
    EXPECT_EQ(loaded.fileMask, "*.DOC");
}

TEST_F(ShellFiles, MissingOrDamagedConfigKeepsDefaults) {
    struct Case {
        const char* what;
        std::string bytes;  // empty: no file
    };
    // Two records of 80 bytes, each a length byte and its text. The first holds only the field for
    // the file types; the second, at offset 80, is the single letter x.
    std::string twoRecords(160, '\0');
    twoRecords[0] = 5;
    twoRecords.replace(1, 5, "    1");  // hidden and system files
    twoRecords[80] = 1;
    twoRecords[81] = 'x';
    std::string garbage(250, '\xff');
    const Case cases[] = {{"missing", ""},
                          {"two records", twoRecords},
                          {"garbage", garbage},
                          {"half a record", std::string(40, '\x07')}};
    for (const Case& c : cases) {
        // "missing" has to stay the first case, because the later ones leave their file on the
        // drive. The temporary stream closes at the end of the statement, so the bytes are on the
        // disk before LoadConfig reads them.
        if (!c.bytes.empty()) std::ofstream(Host("PROG/HBX.CFG"), std::ios::binary) << c.bytes;
        ShellState state = DefaultShellState("C:\\");
        LoadConfig("C:\\PROG\\HBX.CFG", state);
        EXPECT_EQ(state.method, 3) << c.what;
        EXPECT_LE(state.sortKey, 6) << c.what;
        EXPECT_LE(state.twoColumnFlags, 3) << c.what;
        EXPECT_EQ(state.password.size() <= 12, true) << c.what;
        EXPECT_FALSE(state.fileMask.empty()) << c.what;
        if (c.bytes == twoRecords) {
            EXPECT_EQ(state.fileTypeFlags, 1);
            EXPECT_EQ(state.password, "");
            EXPECT_EQ(state.fileMask, "*.*");
            // The default is true: the options record was read, and it has no "q".
            EXPECT_FALSE(state.askBeforeOverwrite);
        }
    }
}

TEST_F(ShellFiles, RequestFileRoundTrip) {
    const ShellState state = ShellStateBuilder("C:\\START").Password("geheim");
    WriteRequestFile("C:\\WORK\\rqstfHBX.&&&", MakeRequest(state, "add", {"A.TXT", "SUB\\B.TXT"}));
    // The name was written with small letters and is found in capitals, as DOS names ignore case.
    EXPECT_TRUE(FileExists("C:\\WORK\\RQSTFHBX.&&&"));
    const formats::Request read = ReadRequestFile("C:\\WORK\\rqstfHBX.&&&").value();
    EXPECT_EQ(read.word, "add");
    EXPECT_EQ(read.password, "geheim");
    EXPECT_EQ(read.workList, (std::vector<std::string>{"A.TXT", "SUB\\B.TXT"}));
}

TEST_F(ShellFiles, ShortRequestFileIsNoRequest) {
    // Seven empty records, one fewer than the eight that MakeRequest's requests have before their
    // work list.
    std::ofstream(Host("WORK/RQSTFHBX.&&&"), std::ios::binary) << std::string(80 * 7, '\0');
    EXPECT_FALSE(ReadRequestFile("C:\\WORK\\rqstfHBX.&&&").has_value());
}

}  // namespace
}  // namespace shell::testing
