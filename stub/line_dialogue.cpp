// The self-extractor without a terminal: plain lines in UTF-8, answers read as lines.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/common.h"
#include "engine/screen.h"
#include "platform/console/console.h"
#include "stub/dialogue.h"

namespace stub {
namespace {

std::atomic<bool> interrupted{false};

void OnInterrupt(int) { interrupted = true; }

// Ctrl-C or a termination breaks the extraction off where Esc would, so that the file being
// written goes as well; a second one ends the program at once. Reads waiting for a line come
// back (no restart), as at the end of the input.
void BreakOffOnSignals() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

std::string Utf8(std::string_view cp437) { return console::Cp437ToUtf8(cp437); }

// A message without the blanks the screen centres it with.
std::string Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

void Out(std::string_view cp437) {
    const std::string line = Utf8(cp437) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

void Err(std::string_view cp437) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", Utf8(Trimmed(cp437)).c_str());
}

// One line of standard input without its line end; nothing at its end (or when a signal
// broke the read off). A user at a terminal sees the question first; the output records it
// with the answer.
std::optional<std::string> AskLine(std::string_view question) {
    if (isatty(STDIN_FILENO) && isatty(STDERR_FILENO)) {
        std::fprintf(stderr, "%s", Utf8(question).c_str());
        std::fflush(stderr);
    }
    std::string answer;
    bool gotAny = false;
    for (int c; (c = std::fgetc(stdin)) != EOF;) {
        gotAny = true;
        if (c == '\n') break;
        if (c != '\r') answer += static_cast<char>(c);
    }
    if (!gotAny || interrupted) {
        Out(question);
        return std::nullopt;
    }
    Out(std::string(question) + answer);
    return answer;
}

// The work as lines: each entry's result, the messages on standard error, the disk prompt
// read as a line.
class LineReport : public engine::Report {
public:
    explicit LineReport(Tally& tally) : tally_(tally) {}

    void EntryEnds(const engine::EntryReport& entry) override {
        tally_.Take(entry);
        if (entry.status == engine::EntryStatus::Extracted) {
            Out(entry.target + "    CRC OK");
        } else if (entry.status == engine::EntryStatus::Refused) {
            Out(engine::ShownName(entry.name) +
                common::Cp437("   Unzulässiger Name! Datei übersprungen."));
        } else if (engine::FailedCheck(entry.status)) {
            Out(entry.target + common::Cp437("    Bad CRC! Datei übersprungen"));
        }
    }
    void Notice(const engine::Message& message) override {
        tally_.Take(message);
        Err(engine::ScreenText(message, engine::OperationKind::SelfExtractor));
    }
    // A volume already there (beside the program) is taken without a line, so that a script
    // needs none; else the prompt, asked again after an empty line with the reason on standard
    // error.
    engine::DiskAnswer AskForDisk(const engine::DiskRequest& request,
                                  const std::function<engine::DiskCheck()>& accept) override {
        const engine::DiskCheck first = accept();
        if (first.answer != engine::DiskAnswer::AskAgain) return first.answer;
        const std::string prompt = common::Cp437("Einlegen der nächsten Disk ") +
                                   request.volumePath + " und ENTER um fortzufahren! ";
        while (true) {
            if (!AskLine(prompt)) return engine::DiskAnswer::GiveUp;
            const engine::DiskCheck check = accept();
            if (check.answer != engine::DiskAnswer::AskAgain) return check.answer;
            Err(check.why);
        }
    }

private:
    Tally& tally_;
};

class LineDialogue : public Dialogue {
public:
    explicit LineDialogue(Tally& tally) : report_(tally) {}

    void WriteLine(std::string_view text) override { Out(text); }

    // Line ends as they stand, CR dropped; the other bytes as the screen shows their glyphs,
    // but for the controls the screen acts on.
    void WriteComment(std::string_view bytes) override {
        std::string text;
        for (const char c : bytes) {
            if (c == '\n') {
                text += '\n';
            } else if (c != '\r' && c != '\a' && c != '\b') {
                text += Utf8(std::string_view(&c, 1));
            }
        }
        std::fwrite(text.data(), 1, text.size(), stdout);
    }

    void WriteError(std::string_view text) override { Err(text); }

    bool Starts(std::string_view question) override {
        const std::optional<std::string> answer = AskLine(question);
        return answer && (answer->empty() || (*answer)[0] == 'J' || (*answer)[0] == 'j');
    }

    void ErrorBox(std::string_view text) override { Err(text); }

    engine::Report& BeginExtraction(engine::EngineState& state) override {
        BreakOffOnSignals();
        state.cancel = &interrupted;
        return report_;
    }

    void End(const std::optional<std::string>& summary) override {
        if (summary) Out(*summary);
    }

    int FatalEnd(common::IoState& io, const common::FatalError& error) override {
        common::DiscardAfter(io, error);
        const std::string text = common::FatalErrorText(error);
        if (!text.empty()) Err(text);
        return 1;
    }

    int AbandonedExitCode() const override { return interrupted ? 130 : 1; }

private:
    LineReport report_;
};

}  // namespace

bool LineModeWanted() {
    const char* console = std::getenv("HBX_CONSOLE");
    if (console != nullptr && *console != 0) return false;
    return !isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO);
}

std::unique_ptr<Dialogue> MakeLineDialogue(Tally& tally) {
    return std::make_unique<LineDialogue>(tally);
}

}  // namespace stub
