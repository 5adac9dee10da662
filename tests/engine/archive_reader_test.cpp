// ArchiveReader in this process: whatever the order of seeks and reads, and across its blocks
// and the file's end, it gives the bytes and counts the file itself gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/entry_io.h"
#include "platform/dos/dos.h"
#include "tests/kit/kit.h"

namespace engine_test {
namespace {

TEST(ArchiveReader, GivesWhatTheFileGives) {
    testkit::DosMachine machine;
    std::vector<std::uint8_t> bytes(200000);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    testkit::WriteHostFile(machine.HostPath("C:\\ARCHIV.HBX"), bytes);
    dos::File file;
    ASSERT_EQ(dos::Open("C:\\ARCHIV.HBX", dos::Access::Read, file), dos::errNone);
    engine::ArchiveReader reader(file);

    struct Step {
        std::int64_t seekTo;  // -1: read on from where the last read ended
        std::uint32_t count;
        std::uint32_t expected;  // bytes given
    };
    const Step steps[] = {
        {0, 35, 35},     {-1, 32003, 32003}, {-1, 40000, 40000},   // into the next block
        {65530, 10, 10}, {100, 5, 5},        {199990, 32003, 10},  // back, then the end
        {-1, 100, 0},    {250000, 5, 0},     {131071, 2, 2},
    };
    std::uint32_t place = 0;
    for (const Step& step : steps) {
        if (step.seekTo >= 0) {
            reader.Seek(static_cast<std::uint32_t>(step.seekTo));
            place = static_cast<std::uint32_t>(step.seekTo);
        }
        std::vector<std::uint8_t> into(step.count);
        std::uint32_t done = 1234;
        ASSERT_EQ(reader.Read(into.data(), step.count, done), dos::errNone) << place;
        ASSERT_EQ(done, step.expected) << place;
        EXPECT_TRUE(std::equal(into.begin(), into.begin() + done, bytes.begin() + place)) << place;
        place += done;
    }

    // Follow: the file stands at the reader's place, and the reader goes on from wherever
    // the file was read to.
    reader.Seek(5000);
    ASSERT_EQ(reader.Follow(), dos::errNone);
    std::uint8_t direct[3] = {};
    std::uint32_t done = 0;
    ASSERT_EQ(file.Read(direct, 3, done), dos::errNone);
    EXPECT_EQ(direct[0], bytes[5000]);
    std::uint8_t after = 0;
    ASSERT_EQ(reader.Read(&after, 1, done), dos::errNone);
    EXPECT_EQ(after, bytes[5003]);
}

}  // namespace
}  // namespace engine_test
