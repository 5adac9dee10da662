/*
 * Holds the helpers the command handlers share: signal handling, error messages, the password,
 * entry selection and the checks around an archive. Failures are told at once through Complain,
 * and the exit code goes back to the caller in an int or an ExitStatus. The interrupted flag links
 * the parts: the signal handler sets it, and TakePassword and TellResult read it to tell an
 * interruption from other failures.
 */
#include <fnmatch.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "cli/commands.h"
#include "cli/display.h"
#include "cli/terminal.h"
#include "formats/request_file.h"
#include "platform/console/console.h"

namespace cli {
namespace {

namespace fs = std::filesystem;

// The name is spelled out again in the help of --password-env, so a change has to be made in both
// places.
constexpr const char* kPasswordVariable = "HBXCLI_PASSWORD";

}  // namespace

// Stands between the unnamed namespaces and so has external linkage: there is one flag to share
// among files.
std::atomic<bool> interrupted = false;

namespace {

// Little is allowed inside a signal handler, so it just sets the flag; messages and clean-up
// happen in ordinary code.
void OnInterrupt(int) { interrupted = true; }

}  // namespace

void CatchInterrupts() {
    // Zeroed, so sa_flags lacks SA_RESTART and a read that waits at a prompt returns when a signal
    // comes.
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

// Flushing standard output first keeps the lines in order when both streams go to the same place.
void Complain(const std::string& text) {
    std::fflush(stdout);
    std::fprintf(stderr, "hbxcli: %s\n", text.c_str());
}

// An empty string is a success and means that no password was given; nothing is returned only on
// failure, with exit set.
std::optional<std::string> TakePassword(const Options& options, bool confirm, int& exit) {
    const int sources =
        int{options.askPassword} + int{!options.passwordFile.empty()} + int{options.passwordEnv};
    std::string password;
    if (sources > 1) {
        Complain("give the password one way only (-p, --password-file or --password-env)");
        exit = kExitUsage;
        return std::nullopt;
    }
    if (options.askPassword) {
        if (!InputIsTerminal()) {
            Complain("-p asks on a terminal, and standard input is none: use --password-file");
            exit = kExitUsage;
            return std::nullopt;
        }
        const std::optional<std::string> first = AskTerminal("Password: ", false);
        // Without confirm the second answer is a copy of the first and the comparison passes. If
        // the first prompt failed, no second one appears.
        const std::optional<std::string> again =
            confirm && first ? AskTerminal("Password again: ", false) : first;
        if (!first || !again) {
            exit = interrupted ? kExitInterrupted : kExitUsage;
            return std::nullopt;
        }
        if (*first != *again) {
            Complain("the two passwords differ");
            exit = kExitUsage;
            return std::nullopt;
        }
        password = *first;
    } else if (!options.passwordFile.empty()) {
        std::ifstream file(options.passwordFile);
        if (!file) {
            Complain(options.passwordFile + ": cannot be read");
            exit = kExitCannotOpen;
            return std::nullopt;
        }
        std::getline(file, password);
        if (!password.empty() && password.back() == '\r') password.pop_back();
    } else if (options.passwordEnv) {
        const char* value = std::getenv(kPasswordVariable);
        if (value == nullptr) {
            Complain(std::string(kPasswordVariable) + " is not set");
            exit = kExitUsage;
            return std::nullopt;
        }
        password = value;
    }
    // Converted before the length is checked, so the limit counts CP437 bytes: "ü" is two bytes in
    // UTF-8 but one here.
    password = console::Utf8ToCp437(password);
    if (password.size() > formats::kPasswordLimit) {
        Complain("only the first 12 characters of the password count");
    }
    return password;
}

engine::EntrySelector SelectorOf(const std::vector<std::string>& patterns,
                                 std::vector<bool>* matched) {
    if (patterns.empty()) return {};
    if (matched) matched->assign(patterns.size(), false);
    // Copies the patterns but keeps only a pointer to matched, which must outlive the selector.
    return [patterns, matched](const formats::EntryHeader& header, std::string_view storedPath,
                               std::uint32_t) {
        const std::string path = ShownPath(header, storedPath);
        const std::string name = ShownPath("", formats::EntryFileName(header));
        bool any = false;
        for (std::size_t i = 0; i < patterns.size(); ++i) {
            const char* pattern = patterns[i].c_str();
            const bool hit = fnmatch(pattern, path.c_str(), FNM_CASEFOLD) == 0 ||
                             (patterns[i].find('/') == std::string::npos &&
                              fnmatch(pattern, name.c_str(), FNM_CASEFOLD) == 0);
            if (hit && matched) (*matched)[i] = true;
            // No early exit on a hit: each pattern has to be tried, or a later one that also fits
            // would be reported as unmatched.
            any = any || hit;
        }
        return any;
    };
}

void TellUnmatched(const std::vector<std::string>& patterns, const std::vector<bool>& matched,
                   ExitStatus& exit) {
    for (std::size_t i = 0; i < patterns.size() && i < matched.size(); ++i) {
        if (matched[i]) continue;
        Complain(patterns[i] + ": no entry of that name");
        exit.Raise(kExitWarnings);
    }
}

void TellResult(const engine::Result& result, const std::string& what, ExitStatus& exit) {
    if (result.fatal) Complain(what + ": " + FatalText(*result.fatal));
    exit.Take(result, interrupted);
    // A signal that comes after the work was finished is not reported, as the outcome is then not
    // Abandoned.
    if (interrupted && result.outcome == engine::Outcome::Abandoned) Complain("interrupted");
}

std::optional<std::string> ExistingArchive(const std::string& archive, HostPaths& paths,
                                           ExitStatus& exit) {
    std::string error;
    if (!fs::is_regular_file(archive)) {
        Complain(archive + ": no such archive");
        exit.Raise(kExitCannotOpen);
        return std::nullopt;
    }
    std::optional<std::string> dos = paths.ToDos(archive, error);
    if (!dos) {
        Complain(error);
        exit.Raise(kExitCannotOpen);
    }
    return dos;
}

ReportSettings SettingsOf(const Options& options) {
    ReportSettings settings;
    settings.verbose = options.verbose;
    return settings;
}

}  // namespace cli
