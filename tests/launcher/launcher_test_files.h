// Request files for the launcher's tests; temporary directories and host files come from the
// test kit.
#pragma once

#include <string>
#include <vector>

#include "tests/kit/kit.h"

namespace launcher {

// Request records of 80 bytes: length byte, text, filler.
inline std::string Records(const std::vector<std::string>& texts, char filler = '#') {
    std::string bytes;
    for (const std::string& text : texts) {
        std::string record(80, filler);
        record[0] = static_cast<char>(text.size());
        record.replace(1, text.size(), text);
        bytes += record;
    }
    return bytes;
}

}  // namespace launcher
