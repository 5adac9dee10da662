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

    void Append(const std::vector<ScriptItem>& items);
    void Present(const ScreenImage& image) override { image_ = image; }
    bool PollInput(Event& event) override;
    bool WaitInput(Event& event, int timeoutMs) override;
    void SetMouseReporting(bool) override {}
    void Speaker(unsigned) override {}
    void Sleep(unsigned) override {}
    void Shutdown() override;
    bool scripted() const override { return true; }

private:
    void Dump();
    bool TakeInput(Event& event);  // next Input item, skipping waits

    std::deque<ScriptItem> script_;
    std::string dumpPath_;
    bool dumpFailed_ = false;
    bool finalDumpDone_ = false;
    ScreenImage image_;
};

// Screen text as the dumps show it: 25 lines of UTF-8, trailing blanks cut, "\n" after each.
std::string ScreenText(const ScreenImage& image);

}  // namespace console
