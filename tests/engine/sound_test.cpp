// The 400 Hz tone of a failed check, heard in this process's headless console.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/startup.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "tests/engine/archive_builder.h"
#include "tests/engine/engine_run.h"

namespace engine_test {
namespace {

using ::testing::HasSubstr;

// Runs the engine inside the test process, because the tones are recorded by this process's
// console and would be lost with a child process.
TEST(BadCheck, Sounds400HzFor200ms) {
    TempMachine machine;
    ArchiveBuilder builder;
    ArchiveMember member;
    member.data = TextData(100);
    // The request below gives no password, which is why the unpacked bytes fail their check.
    member.password = "richtig";
    const std::uint32_t offset = builder.Add(member);
    testkit::WriteHostFile(machine.c() / "ARCHIV.HBX", builder.bytes());
    formats::Request request;
    request.word = "test";
    request.archivePath = "C:\\ARCHIV.HBX";
    // The same entry is listed twice, so two failures and two tones are expected.
    request.workList = {formats::FormatOffsetRecord(offset), formats::FormatOffsetRecord(offset)};
    testkit::WriteHostFile(machine.c() / "WORK" / "rqstfHBX.&&&",
                           formats::EncodeRequestFile(request));

    console::ResetHeadless();
    char* arguments[] = {const_cast<char*>("hbxengine"),  const_cast<char*>("C:\\"),
                         const_cast<char*>("C:\\WORK\\"), const_cast<char*>("C:\\WORK\\"),
                         const_cast<char*>("HB22"),       nullptr};
    // The count covers the five strings, not the closing nullptr, as argc does for argv.
    dos::SetArguments(5, arguments);
    EXPECT_EQ(engine::RunEngine(), engine::kExitEntriesFailed);  // the bad check value
    EXPECT_EQ(console::RecordedTones(), (std::vector<console::Tone>{{400, 200}, {400, 200}}));
    EXPECT_THAT(console::RowText(3), HasSubstr("DATEI.TXT   Bad CRC!"));
}

}  // namespace
}  // namespace engine_test
