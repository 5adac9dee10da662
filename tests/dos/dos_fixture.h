// A temporary DOS machine for the tests: C: and a removable A: (small capacity) and B: in a
// mkdtemp directory, a machine-state file, and helpers to make host files.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/dos/dos.h"

namespace dos::testing {

class DosMachine : public ::testing::Test {
protected:
    static constexpr std::uint32_t kSmallDisk = 8192;

    void SetUp() override;
    void TearDown() override;

    // Writes the drive table and loads it; the default lists C:, A: and B:.
    void UseDriveTable(const std::string& table);
    std::string DefaultTable() const;

    std::string Host(const std::string& relative) const { return root_ + "/" + relative; }
    void MakeHostDir(const std::string& relative) const;
    void MakeHostFile(const std::string& relative, const std::string& content = "") const;
    std::string ReadHostFile(const std::string& relative) const;
    bool HostExists(const std::string& relative) const;

    // Every name a search returns, in order.
    std::vector<std::string> Names(const std::string& pattern, std::uint8_t attributes) const;
    // Runs the helper program; returns its standard output.
    std::string RunHelper(const std::string& arguments) const;

    std::string root_;
};

}  // namespace dos::testing
