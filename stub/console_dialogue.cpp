// The self-extractor on the console: the screen of the design.
#include <cstdio>
#include <string>

#include "common/common.h"
#include "engine/screen.h"
#include "platform/console/console.h"
#include "stub/dialogue.h"

namespace stub {
namespace {

constexpr std::string_view kTitleLine = "Hyperbale 2.0  Selbstentpackendes Archiv";
constexpr std::string_view kPressAKey = "Drücken Sie eine Taste um fortzufahren ";
constexpr std::uint8_t kPressAKeyColor = 135;  // light grey blinking on black
constexpr engine::OperationTitle kStubTitle{" Entpacken von ", 35};

// The engine's screen, with each result counted.
class CountingScreen : public engine::ScreenReport {
public:
    explicit CountingScreen(Tally& tally)
        : ScreenReport(engine::OperationKind::SelfExtractor), tally_(tally) {}
    void EntryEnds(const engine::EntryReport& entry) override {
        // The base method must still be called after counting, or the result would reach the
        // summary but not the screen.
        tally_.Take(entry);
        ScreenReport::EntryEnds(entry);
    }
    void Notice(const engine::Message& message) override {
        tally_.Take(message);
        ScreenReport::Notice(message);
    }

private:
    // Owned by the caller, who reads it after the run, so it must outlive the dialogue.
    Tally& tally_;
};

// Runs the dialogue on the full screen: start lines and question scroll by as text, then
// BeginExtraction replaces them with the operation screen, and End clears it again. The report it
// hands out is its own member, so the dialogue must live until the extraction is over.
class ConsoleDialogue : public Dialogue {
public:
    explicit ConsoleDialogue(Tally& tally) : screen_(tally) {}

    void WriteLine(std::string_view text) override {
        console::WriteLn(text);
        console::Flush();
    }
    // Written as it stands, with no line end added, unlike WriteLine.
    void WriteComment(std::string_view bytes) override { console::Write(bytes); }
    void WriteError(std::string_view text) override { WriteLine(text); }

    bool Starts(std::string_view question) override {
        console::Write(question);
        const std::string answer = console::ReadLine();
        // The test for an empty answer must come first, since answer[0] is looked at only when
        // there is a character.
        return answer.empty() || answer[0] == 'J' || answer[0] == 'j';
    }

    void ErrorBox(std::string_view text) override { common::MessageBoxWait(text); }

    // The engine's operation screen, with the stub's title line and title.
    engine::Report& BeginExtraction(engine::EngineState& state) override {
        engine::SetUpScreen(state);
        std::string titleLine = " " + common::Cp437(kTitleLine);
        // Padded to the full width so that the grey bar covers the whole top row and not just the
        // text.
        titleLine.resize(console::kColumns, ' ');
        console::PutText(0, 0, titleLine, console::MakeAttr(console::Black, console::LightGray));
        engine::ShowTitle(state, kStubTitle);
        return screen_;
    }

    void End(const std::optional<std::string>& summary) override {
        // Without a summary, as after a declined question, there is no result to read and so no
        // wait for a key.
        if (summary) {
            common::StatusLine(common::Cp437(kPressAKey), kPressAKeyColor);
            common::WaitKey();
        }
        // The window goes back to the full screen and the colours to grey on black before ClrScr,
        // which clears just the current window and fills it with the current background.
        console::Window(1, 1, console::kColumns, console::kRows);
        common::CursorOn();
        console::TextBackground(console::Black);
        console::TextColor(console::LightGray);
        console::ClrScr();
        if (summary) {
            // One line on the terminal as it was before, where it stays after the end.
            console::Shutdown();
            // Goes through stdout and no longer through the console, hence the conversion from
            // code page 437 to UTF-8.
            std::printf("%s\n", console::Cp437ToUtf8(*summary).c_str());
            std::fflush(stdout);
        }
    }

    int FatalEnd(common::IoState& io, const common::FatalError& error) override {
        return common::FatalEnd(io, error);
    }

    int AbandonedExitCode() const override { return 0; }

private:
    CountingScreen screen_;
};

}  // namespace

std::unique_ptr<Dialogue> MakeConsoleDialogue(Tally& tally) {
    return std::make_unique<ConsoleDialogue>(tally);
}

}  // namespace stub
