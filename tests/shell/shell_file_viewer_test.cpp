#include <gtest/gtest.h>

#include <vector>

#include "shell/file_viewer.h"
#include "shell_machine.h"
#include "tv/memory.h"

namespace shell {
namespace {

TEST(FileViewer, SplitsTextIntoLines) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"eins\r\nzwei\r\n", {"eins", "zwei"}},
        {"eins\nzwei", {"eins", "zwei"}},
        {"eins\rzwei\r\n\r\ndrei", {"eins", "zwei", "", "drei"}},
        {"vor\r\nEnde\x1A"
         "dahinter\r\n",
         {"vor", "Ende"}},
        {std::string(300, 'x') + "\r\nkurz", {std::string(255, 'x'), "kurz"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitTextLines(c.text), c.lines) << c.text.substr(0, 40);
    }
}

class FileViewerHeap : public testing::ShellMachine {
protected:
    void TearDown() override {
        tv::setHeapLimit(0);
        ShellMachine::TearDown();
    }
};

// A heap of 8192 bytes: the text itself must fit, and each line costs its characters and its
// string; a line is taken while the lines before it leave the safety pool of 4096 bytes. With
// lines of 128 bytes each, 33 fit and the 34th meets the pool.
TEST_F(FileViewerHeap, OpensWhatTheHeapHoldsAndRefusesOneLineMore) {
    constexpr std::size_t kHeap = 8192;
    constexpr std::size_t kLineCost = 128;
    const auto linesOf = [](std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i)
            text += std::string(kLineCost - sizeof(std::string), 'z') + "\r\n";
        return text;
    };
    const struct {
        const char* what;
        std::string text;
        bool opens;
        std::size_t lines;
    } cases[] = {
        {"nothing", "", true, 0},
        {"the heap's size on one line", std::string(kHeap, 'x'), true, 1},
        {"one byte more", std::string(kHeap + 1, 'x'), false, 0},
        {"the lines that fit", linesOf(33), true, 33},
        {"one line more", linesOf(34), false, 0},
    };
    for (const auto& c : cases) {
        MakeFile("START/HILFE.TXT", c.text);
        tv::setHeapLimit(kHeap / 16);
        ASSERT_EQ(tv::maxAvail(), kHeap) << "nothing else may be charged";
        TFileViewer viewer(tv::TRect(0, 0, 78, 21), nullptr, nullptr, "C:\\START\\HILFE.TXT");
        EXPECT_EQ(viewer.valid(tv::cmValid), c.opens) << c.what;
        if (c.opens) {
            EXPECT_EQ(viewer.lines().size(), c.lines) << c.what;
        }
    }
}

}  // namespace
}  // namespace shell
