// The layer's settings: the drive table and where the machine state lives.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/drives.h"

namespace dos::detail {

struct Settings {
    std::vector<Drive> drives;       // in letter order
    std::string machineFile;         // HBX_MACHINE; empty: the state lives in the process
    bool createDisks = false;        // the built-in drives make their disk directories on demand
    bool lowerCaseNewNames = false;  // HBX_NEW_NAMES=lower: new host names in lower case
};

const Settings& GetSettings();  // loaded at first use
void ForgetSettings();          // the next GetSettings reads the environment again
const Drive* FindDrive(char letter);

// Parses a drive table; lines that cannot be read are skipped and described in problems.
std::vector<Drive> ParseDriveTable(std::string_view text, std::string& problems);

}  // namespace dos::detail
