// The sub-commands of hbxcli, each on the options the command line gave it: what they share
// (the options, the password, entry patterns, how a result is told) and the commands
// themselves. Each returns the exit code (exit_codes.h).
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "cli/exit_codes.h"
#include "cli/host_paths.h"
#include "cli/report.h"
#include "engine/archiver.h"

namespace cli {

// Everything the sub-commands take; each reads its own part.
struct Options {
    std::string archive;
    std::vector<std::string> names;  // files to pack, or patterns of entries
    bool quiet = false;
    bool verbose = false;
    // Packing.
    std::string method = "normal";
    unsigned threads = 0;
    std::string commentFile;
    bool deleteAfter = false;
    bool recurse = true;
    std::string stub;
    std::string volumeSize;
    // Unpacking.
    std::string outDir;
    std::string overwrite;
    bool yes = false;
    bool upperCase = false;
    // Passwords.
    bool askPassword = false;
    std::string passwordFile;
    bool passwordEnv = false;
    // Listing and comments.
    bool json = false;
    bool comments = false;
    bool clear = false;
};

// Set by Ctrl-C, a hang-up or SIGTERM once CatchInterrupts has run: the cancel flag of every
// operation, which then stops between two blocks and removes what it was writing. Reads from
// the terminal are interrupted rather than restarted.
extern std::atomic<bool> interrupted;
void CatchInterrupts();

// "hbxcli: TEXT" on standard error.
void Complain(const std::string& text);

// The password of the options: asked on the terminal (-p, twice with `confirm`), the first
// line of a file, or the variable HBXCLI_PASSWORD when it is named; code page 437. Nothing,
// with `exit` set, when none can be had.
std::optional<std::string> TakePassword(const Options& options, bool confirm, int& exit);

// The entries the patterns name: a pattern with "/" against the shown path, any other against
// the path and against the name alone; case does not count. No patterns: every entry (no
// selector). `matched` learns which patterns named an entry.
engine::EntrySelector SelectorOf(const std::vector<std::string>& patterns,
                                 std::vector<bool>* matched = nullptr);
// Tells each pattern that named no entry (a warning).
void TellUnmatched(const std::vector<std::string>& patterns, const std::vector<bool>& matched,
                   ExitStatus& exit);
// Tells a result's fatal error and an interrupt, and takes its exit code.
void TellResult(const engine::Result& result, const std::string& what, ExitStatus& exit);
// An existing archive as a DOS path; nothing, told, when there is none.
std::optional<std::string> ExistingArchive(const std::string& archive, HostPaths& paths,
                                           ExitStatus& exit);
ReportSettings SettingsOf(const Options& options);

// The commands.
int List(const Options& options);                               // list, l
int Unpack(const Options& options, bool test, bool withPaths);  // test, extract, e
int Delete(const Options& options);                             // delete, d
int Comment(const Options& options);                            // comment, c
enum class PackKind { Add, Update, Freshen, SelfExtracting, Volumes };
int Pack(const Options& options, PackKind kind);  // add, update, freshen, sfx, mva

}  // namespace cli
