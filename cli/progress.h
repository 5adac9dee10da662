// The one progress bar of every hbxcli command: bytes done of all, speed, and the current name,
// on standard error when it is a terminal, redrawn at most ten times a second and cleared
// before any other line is written there or on standard output. Nothing at all when standard
// error is no terminal or the bar is switched off (-q).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace cli {

class ProgressBar {
public:
    // `enabled`: draw at all (a terminal, and not -q).
    explicit ProgressBar(bool enabled);
    ~ProgressBar() { Clear(); }
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void SetName(std::string_view name) { name_ = name; }
    // Done and total bytes; drawn when the last drawing is a tenth of a second old.
    void Update(std::uint64_t done, std::uint64_t total);
    // Takes the bar off the terminal's line (before a message); the next Update draws it anew.
    void Clear();

    // The text of the bar for a terminal `columns` wide (also for tests).
    static std::string Line(std::uint64_t done, std::uint64_t total, double bytesPerSecond,
                            std::string_view name, int columns);

private:
    bool enabled_;
    bool shown_ = false;
    std::string name_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDrawn_;
};

// "12.3 MiB" and the like.
std::string HumanBytes(double bytes);

}  // namespace cli
