#include <gtest/gtest.h>

#include <vector>

#include "shell/file_viewer.h"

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

}  // namespace
}  // namespace shell
