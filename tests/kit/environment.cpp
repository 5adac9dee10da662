/*
 * Changes environment variables so that the change can be undone: Set notes the earlier value at a
 * variable's first change, and Restore replays the notes.
 */
#include <stdlib.h>

#include <algorithm>

#include "tests/kit/kit.h"

namespace testkit {
namespace {

void Put(const std::string& name, const std::optional<std::string>& value) {
    if (value) ::setenv(name.c_str(), value->c_str(), 1);
    else ::unsetenv(name.c_str());
}

}  // namespace

void ScopedEnv::Set(const std::string& name, const std::optional<std::string>& value) {
    const bool seen = std::any_of(saved_.begin(), saved_.end(),
                                  [&](const auto& entry) { return entry.first == name; });
    if (!seen) {
        // Copied into a string below, because the setenv in Put may invalidate this pointer.
        const char* before = std::getenv(name.c_str());
        saved_.emplace_back(name, before ? std::optional<std::string>(before) : std::nullopt);
    }
    Put(name, value);
}

void ScopedEnv::Restore() {
    for (auto entry = saved_.rbegin(); entry != saved_.rend(); ++entry)
        Put(entry->first, entry->second);
    // Makes a second Restore, such as the destructor's after an explicit one, do nothing.
    saved_.clear();
}

}  // namespace testkit
