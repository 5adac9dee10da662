// The DOS layer's tests on a temporary machine of the kit: C:, a removable A: of a small
// capacity and a removable B:; helpers name host files by their path below the machine's
// directory ("c/DIR/X.TXT", "a/1.protect", "machine").
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "tests/kit/kit.h"

namespace dos::testing {

class DosTest : public ::testing::Test {
protected:
    static constexpr std::uint32_t kSmallDisk = 8192;

    std::string Host(const std::string& relative) const {
        return (machine_.root() / relative).string();
    }
    void MakeHostDir(const std::string& relative) const;
    void MakeHostFile(const std::string& relative, const std::string& content = "") const;
    std::string ReadHostFile(const std::string& relative) const;
    bool HostExists(const std::string& relative) const;

    // Every name a search returns, in order.
    std::vector<std::string> Names(const std::string& pattern, std::uint8_t attributes) const;
    // Runs the helper program; returns its standard output.
    std::string RunHelper(const std::string& arguments) const;

    testkit::DosMachine machine_{{{.letter = 'C'},
                                  {.letter = 'A', .removable = true, .capacity = kSmallDisk},
                                  {.letter = 'B', .removable = true}}};
};

}  // namespace dos::testing
