// Records 0 to 7 of the request file into the EngineState.
#include "engine/request.h"

#include <gtest/gtest.h>

#include "tests/engine/engine_run.h"

namespace engine {
namespace {

class ReadRequestTest : public ::testing::Test {
protected:
    EngineState Read(const formats::Request& request) {
        testkit::WriteHostFile(machine_.c() / "WORK" / "rqstfHBX.&&&",
                               formats::EncodeRequestFile(request));
        EngineState state;
        state.requestPath = "C:\\WORK\\rqstfHBX.&&&";
        ReadRequest(state);
        return state;
    }
    engine_test::TempMachine machine_;
};

TEST_F(ReadRequestTest, EveryRecordLandsInItsField) {
    formats::Request request;
    request.word = "extractpath";
    request.archivePath = "A:\\DATEN\\ALT.HBX";
    request.targetDir = "C:\\ZIEL";
    request.numbers.selectedCount = 7;
    request.numbers.selectedBytes = 123456;
    request.numbers.fileTypeFlags = formats::kIncludeHiddenSystem;
    request.options = {4, true, true, true};
    request.password = "abcdefghijklmnop";
    request.commentFile = "C:\\KOMMENT.TXT";
    const EngineState state = Read(request);
    EXPECT_EQ(state.operation, "extractpath");
    EXPECT_EQ(state.archivePath, "A:\\DATEN\\ALT.HBX");
    EXPECT_EQ(state.targetDir, "C:\\ZIEL");
    EXPECT_EQ(state.selectedCount, 7);
    EXPECT_EQ(state.selectedBytes, 123456u);
    EXPECT_EQ(state.searchAttr, kHiddenSearchAttr);
    EXPECT_EQ(state.method, 4);
    EXPECT_TRUE(state.deleteAfter);
    EXPECT_TRUE(state.askOverwrite);
    EXPECT_EQ(state.password, "abcdefghijkl");  // cut to 12 before folding
    EXPECT_EQ(state.passwordKey.value, codec::foldPassword("abcdefghijkl").value);
    EXPECT_EQ(state.commentFile, "C:\\KOMMENT.TXT");
    EXPECT_EQ(state.archiveDir, "A:\\DATEN\\");
    EXPECT_EQ(state.archiveName, "ALT");
    EXPECT_EQ(state.archiveExt, ".HBX");
    EXPECT_EQ(state.archiveDrive, 1);
    EXPECT_EQ(state.archiveTitle, "ALT.HBX");
}

TEST_F(ReadRequestTest, DefaultsAndOddValues) {
    formats::Request request;
    request.word = "Add";
    request.archivePath = "C:\\X\\NAME.";
    request.options = formats::ParseOptionRecord("x      ");
    const EngineState state = Read(request);
    EXPECT_EQ(state.method, 3);  // any other letter: Normal
    EXPECT_FALSE(state.askOverwrite);
    EXPECT_EQ(state.searchAttr, kNormalSearchAttr);
    EXPECT_FALSE(state.passwordKey.set);
    EXPECT_EQ(state.archiveTitle, "NAME");  // no trailing dot
    EXPECT_EQ(state.archiveDrive, 3);
}

}  // namespace
}  // namespace engine
