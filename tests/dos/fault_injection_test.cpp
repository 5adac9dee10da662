// The injected faults of the file calls: counted from arming, failing from the n-th call on as
// the host would fail them, and gone once disarmed.
#include "platform/dos/fault_injection.h"

#include <string>

#include "dos_fixture.h"

namespace dos::testing {
namespace {

using FaultInjectionTest = DosTest;

TEST_F(FaultInjectionTest, TheNthCallAndEveryLaterOneFails) {
    File file;
    ASSERT_EQ(Create("C:\\DATA.BIN", file), errNone);
    std::uint32_t done = 0;
    InjectFaults(Fault{FaultPoint::Write, 2});
    EXPECT_EQ(file.Write("abcd", 4, done), errNone);
    EXPECT_EQ(done, 4u);
    EXPECT_EQ(file.Write("efgh", 4, done), errNone);  // short, as on a full disk
    EXPECT_EQ(done, 2u);
    EXPECT_EQ(file.Write("ijkl", 4, done), errNone);
    EXPECT_EQ(done, 2u);
    EXPECT_EQ(CallsAt(FaultPoint::Write), 3u);

    InjectFaults(Fault{FaultPoint::Commit, 1});
    EXPECT_EQ(CallsAt(FaultPoint::Write), 0u);
    EXPECT_EQ(file.Write("mnop", 4, done), errNone);
    EXPECT_EQ(done, 4u);
    EXPECT_EQ(file.Commit(), errGeneralFailure);
    EXPECT_EQ(CommitDirectory("C:\\DATA.BIN"), errGeneralFailure);

    InjectFaults(Fault{FaultPoint::Read, 1});
    char buffer[16];
    ASSERT_EQ(file.Seek(0), errNone);
    EXPECT_EQ(file.Read(buffer, sizeof buffer, done), errGeneralFailure);
    EXPECT_EQ(done, 0u);

    InjectFaults(std::nullopt);
    EXPECT_EQ(file.Commit(), errNone);
    EXPECT_EQ(file.Read(buffer, sizeof buffer, done), errNone);
    EXPECT_EQ(std::string(buffer, done), "abcdefijmnop");
    EXPECT_EQ(CallsAt(FaultPoint::Read), 1u);  // counted while nothing is armed too
}

}  // namespace
}  // namespace dos::testing
