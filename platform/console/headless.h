// Headless back end: the screen lives in memory, input comes from a key script, the screen
// is appended to a dump file whenever the program waits. Internal to the console module.
#pragma once

#include <deque>
#include <string>

#include "platform/console/backend.h"

namespace console {

class HeadlessBackend final : public Backend {
public:
    // dumpPath empty: no dumps.
    HeadlessBackend(std::vector<ScriptItem> script, std::string dumpPath);

    void append(const std::vector<ScriptItem>& items);
    void present(const ScreenImage& image) override { image_ = image; }
    bool pollInput(Event& event) override;
    bool waitInput(Event& event, int timeoutMs) override;
    void setMouseReporting(bool) override {}
    void speaker(unsigned) override {}
    void sleep(unsigned) override {}
    void shutdown() override;
    bool scripted() const override { return true; }

private:
    void dump();
    bool takeInput(Event& event);  // next Input item, skipping waits

    std::deque<ScriptItem> script_;
    std::string dumpPath_;
    bool dumpFailed_ = false;
    bool finalDumpDone_ = false;
    ScreenImage image_;
};

// Screen text as the dumps show it: 25 lines of UTF-8, trailing blanks cut, "\n" after each.
std::string ScreenText(const ScreenImage& image);

}  // namespace console
