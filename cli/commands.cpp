/*
 * Runs the whole program, from the arguments to the exit code. RunCli fills one Options record,
 * sets up the machine and the signal handlers, and calls the handler of the parsed command. A
 * handler translates host paths to DOS paths through a HostPaths object, builds a request and
 * gives the engine a report and the interrupted flag. Problems are told through Complain when they
 * are met; codes that must not stop the work are gathered in an ExitStatus, while early refusals
 * return their code directly. Pack may create the archive file before the engine runs, so its
 * later failures have to remove it.
 */
#include <fnmatch.h>
#include <signal.h>
#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "cli/cli.h"
#include "cli/display.h"
#include "cli/exit_codes.h"
#include "cli/file_list.h"
#include "cli/host_paths.h"
#include "cli/listing.h"
#include "cli/report.h"
#include "cli/terminal.h"
#include "engine/archiver.h"
#include "formats/request_file.h"
#include "launcher/directories.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "usage/standard_options.h"

namespace cli {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kDefaultVolumeSize = 1457664;  // a 1.44 MB floppy disk
// Pack refuses a smaller -s: "32k" is 32 * 1024 = 32768 and passes, "31k" is 31744 and does not.
constexpr std::uint32_t kLeastVolumeSize = 32768;
// Read by TakePassword and named in its message. The help of --password-env spells the name out
// again, so the two must change together.
constexpr const char* kPasswordVariable = "HBXCLI_PASSWORD";

// Set by the signal handler and not cleared again, so one signal marks the rest of the run. The
// engine gets its address with each operation; it is atomic because it is written while other code
// is reading it.
std::atomic<bool> interrupted = false;

// Does nothing but set the flag, since output, allocation and file removal are not allowed in a
// signal handler.
void OnInterrupt(int) { interrupted = true; }

// Ctrl-C, a hang-up and SIGTERM set the cancel flag: the operation stops between two blocks and
// removes what it was writing. Reads from the terminal are interrupted rather than restarted.
void CatchInterrupts() {
    // The braces zero the structure, so sa_flags lacks SA_RESTART. With that flag a read waiting
    // at a password prompt would simply go on waiting after Ctrl-C.
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

// The answer to a lone --help, in the form every program of the package gives; each command's
// own --help (hbxcli add --help) tells its options.
constexpr usage::ProgramHelp kHelp{
    "hbxcli", "COMMAND [OPTIONS] ARCHIVE [FILES | NAMES...]\nCOMMAND --help",
    "Hyperbale archives (.HBX) from the command line, for scripts and terminals.",
    "  list, l       list the entries (--json: one JSON document)\n"
    "  test, t       test the entries' check values\n"
    "  extract, x    extract with the stored paths (-o DIR); e: without them\n"
    "  add, a        add files (-m METHOD, -j THREADS, --comment-file FILE, ...)\n"
    "  update, u     add files, replacing only older entries\n"
    "  freshen, f    replace older entries, add nothing new\n"
    "  delete, d     delete entries\n"
    "  comment, c    show or set the comment of the archive or of an entry\n"
    "  sfx           make a self-extracting program\n"
    "  mva           make a multi-volume archive (-s SIZE per volume)\n"
    "\n"
    "Exit codes: 0 ok, 1 warnings (an entry skipped, a name refused, a file left\n"
    "out), 2 damaged data or a bad check value, 3 wrong or missing password,\n"
    "7 usage error, 8 out of memory, 9 a file cannot be opened or created,\n"
    "130 interrupted."};

// Everything the sub-commands take; each reads its own part.
struct Options {
    // The host path as typed. Handlers pass its DOS form to the engine and keep this one for
    // messages.
    std::string archive;
    std::vector<std::string> names;  // files to pack, or patterns of entries
    bool quiet = false;
    bool verbose = false;
    // Packing.
    std::string method = "normal";
    // 0 means that -j was not given; the option itself refuses 0.
    unsigned threads = 0;
    // Has two uses: the packing commands hand the file to the engine by its DOS path, while
    // Comment reads it itself and takes "-" as standard input.
    std::string commentFile;
    bool deleteAfter = false;
    // Kept in the negative, so the default false means recursion; Pack turns it round for
    // CollectFiles.
    bool noRecurse = false;
    std::string stub;
    // Stays text until Pack converts it with SizeOf; empty selects the default size.
    std::string volumeSize;
    // Unpacking.
    std::string outDir;
    // Empty when the option is not given, which Unpack treats like "ask".
    std::string overwrite;
    // Shared by two commands: extraction overwrites existing files, sfx replaces an existing
    // program.
    bool yes = false;
    bool upperCase = false;
    // Passwords.
    bool askPassword = false;
    std::string passwordFile;
    bool passwordEnv = false;
    // Listing and comments.
    bool json = false;
    bool comments = false;
    // Wins over commentFile in Comment: with both given the file is not read.
    bool clear = false;
};

// Standard output is flushed first, so that a message appears after the lines printed before it
// when both streams go to the same place.
void Complain(const std::string& text) {
    std::fflush(stdout);
    std::fprintf(stderr, "hbxcli: %s\n", text.c_str());
}

// Compares the name exactly and with its case, so "max" and "m" are found and "Max" is not.
// Nothing is returned for an unknown name, and Pack makes that a usage error.
std::optional<engine::Method> MethodOf(const std::string& name) {
    static const std::pair<const char*, engine::Method> kMethods[] = {
        {"superfast", engine::Method::SuperFast},
        {"s", engine::Method::SuperFast},
        {"fast", engine::Method::Fast},
        {"f", engine::Method::Fast},
        {"lessmem", engine::Method::LessMem},
        {"l", engine::Method::LessMem},
        {"normal", engine::Method::Normal},
        {"n", engine::Method::Normal},
        {"max", engine::Method::Max},
        {"m", engine::Method::Max},
    };
    for (const auto& [text, method] : kMethods) {
        if (name == text) return method;
    }
    return std::nullopt;
}

// "1457664", "1440k", "2m": bytes; nothing for anything else.
std::optional<std::uint32_t> SizeOf(const std::string& text) {
    char* end = nullptr;
    // Leaves end at the first character that is not part of the number: at the "k" of "1440k", or
    // at the very start for "k" alone, which the next test refuses.
    const unsigned long long number = std::strtoull(text.c_str(), &end, 10);
    if (end == text.c_str()) return std::nullopt;
    unsigned long long factor = 1;
    const std::string unit(end);
    // "1440k" gives 1440 * 1024 = 1474560 and "2m" gives 2 * 1048576 = 2097152.
    if (unit == "k" || unit == "K") factor = 1024;
    if (unit == "m" || unit == "M") factor = 1024 * 1024;
    // A factor still at 1 with text left over means an unknown unit, so "10x" and "10kb" are
    // refused, while the empty unit of a plain number passes.
    if (factor == 1 && !unit.empty()) return std::nullopt;
    const unsigned long long bytes = number * factor;
    // The limit is the largest signed 32-bit value and keeps the cast below exact: "2047m" is
    // 2146435072 and passes, "2048m" is 2147483648 and does not.
    if (bytes > 0x7FFFFFFF) return std::nullopt;
    return static_cast<std::uint32_t>(bytes);
}

// The password of the options: asked on the terminal (-p, twice with `confirm`), the first
// line of a file, or the variable HBXCLI_PASSWORD when it is named. Sets `exit` on failure.
std::optional<std::string> TakePassword(const Options& options, bool confirm, int& exit) {
    // Each source given adds one: -p together with --password-env makes 2 and is refused. With 0
    // all the branches below are skipped and the empty password is returned, which is a success
    // and not a failure.
    const int sources =
        int{options.askPassword} + int{!options.passwordFile.empty()} + int{options.passwordEnv};
    std::string password;
    if (sources > 1) {
        Complain("give the password one way only (-p, --password-file or --password-env)");
        exit = kExitUsage;
        return std::nullopt;
    }
    if (options.askPassword) {
        // Checked before the prompt, so a script with redirected input gets a clear error.
        if (!InputIsTerminal()) {
            Complain("-p asks on a terminal, and standard input is none: use --password-file");
            exit = kExitUsage;
            return std::nullopt;
        }
        const std::optional<std::string> first = AskTerminal("Password: ", false);
        // Without confirm this is a copy of the first answer, so the two tests below need no
        // special case. When the first prompt failed it is empty too, and no second question is
        // put.
        const std::optional<std::string> again =
            confirm && first ? AskTerminal("Password again: ", false) : first;
        if (!first || !again) {
            // A prompt can end without an answer because of a signal or for another reason; the
            // flag tells which code to give.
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
        // getline removes the line feed only, so the carriage return of a file with CR LF line
        // ends has to go here or it would count as part of the password.
        if (!password.empty() && password.back() == '\r') password.pop_back();
    } else if (options.passwordEnv) {
        const char* value = std::getenv(kPasswordVariable);
        // Only an unset variable is an error; one that is set but empty gives the empty password.
        if (value == nullptr) {
            Complain(std::string(kPasswordVariable) + " is not set");
            exit = kExitUsage;
            return std::nullopt;
        }
        password = value;
    }
    // Converting comes before the length check because the limit is in CP437 bytes, one for each
    // character: "é" takes two bytes in UTF-8 and one afterwards.
    password = console::Utf8ToCp437(password);
    // A warning and no failure: the exit code is untouched and the password is returned at its
    // full length.
    if (password.size() > formats::kPasswordLimit) {
        Complain("only the first 12 characters of the password count");
    }
    return password;
}

// The entries the patterns name: a pattern with "/" against the shown path, any other against
// the path and against the name alone; case does not count. No patterns: every entry.
engine::EntrySelector SelectorOf(const std::vector<std::string>& patterns,
                                 std::vector<bool>* matched = nullptr) {
    // Returns before matched is touched. Callers that must not act on the whole archive have to
    // make sure there is at least one pattern.
    if (patterns.empty()) return {};
    if (matched) matched->assign(patterns.size(), false);
    // The patterns are copied into the selector, but matched is held by pointer, so the caller's
    // vector must live until the engine is done with it.
    return [patterns, matched](const formats::EntryHeader& header, std::string_view storedPath,
                               std::uint32_t) {
        const std::string path = ShownPath(header, storedPath);
        const std::string name = ShownPath("", formats::EntryFileName(header));
        bool any = false;
        for (std::size_t i = 0; i < patterns.size(); ++i) {
            const char* pattern = patterns[i].c_str();
            // fnmatch returns 0 for a match. Without FNM_PATHNAME a "*" also covers "/", so
            // "*.txt" already fits "docs/a.txt" as a path. The second test is for a pattern such
            // as "a.txt", which fits only the bare name; "docs/a.txt" contains a "/" and is tried
            // on the path alone.
            const bool hit = fnmatch(pattern, path.c_str(), FNM_CASEFOLD) == 0 ||
                             (patterns[i].find('/') == std::string::npos &&
                              fnmatch(pattern, name.c_str(), FNM_CASEFOLD) == 0);
            if (hit && matched) (*matched)[i] = true;
            // The loop goes on after a hit so that each pattern gets its mark: with "*.txt" and
            // "read*", the entry "readme.txt" marks both, and TellUnmatched stays silent about the
            // second.
            any = any || hit;
        }
        return any;
    };
}

void TellUnmatched(const std::vector<std::string>& patterns, const std::vector<bool>& matched,
                   ExitStatus& exit) {
    // Relies on the marks standing at the same index as their pattern. The second bound covers a
    // vector that was not filled.
    for (std::size_t i = 0; i < patterns.size() && i < matched.size(); ++i) {
        if (matched[i]) continue;
        Complain(patterns[i] + ": no entry of that name");
        exit.Raise(kExitWarnings);
    }
}

// The fatal error of a result, told; and the files it leaves removed by the caller.
void TellResult(const engine::Result& result, const std::string& what, ExitStatus& exit) {
    if (result.fatal) Complain(what + ": " + FatalText(*result.fatal));
    // The flag goes along with the result, so that the code can depend on an interruption as well
    // as on what the engine met.
    exit.Take(result, interrupted);
    // The message needs both conditions: a signal that arrives when the operation is already
    // complete has stopped nothing.
    if (interrupted && result.outcome == engine::Outcome::Abandoned) Complain("interrupted");
}

// An existing archive as a DOS path.
std::optional<std::string> ExistingArchive(const std::string& archive, HostPaths& paths,
                                           ExitStatus& exit) {
    std::string error;
    // A directory fails this test just as a missing file does, and gets the same message.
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

// Sets what the commands have in common. Unpack adds the overwrite policy and Pack the host names,
// both before the settings go into a CliReport.
ReportSettings SettingsOf(const Options& options) {
    ReportSettings settings;
    settings.verbose = options.verbose;
    return settings;
}

// Hands the thread count over as an environment variable, so it must run before the engine does.
// The final 1 replaces an inherited value; without -j an inherited one is left as it is.
void UseThreads(const Options& options) {
    if (options.threads > 0) ::setenv("HBX_THREADS", std::to_string(options.threads).c_str(), 1);
}

// ---- The sub-commands -------------------------------------------------------------------------

int List(const Options& options) {
    ExitStatus exit;
    HostPaths paths;
    const std::optional<std::string> dos = ExistingArchive(options.archive, paths, exit);
    if (!dos) return exit.code();
    std::vector<ListedVolume> volumes;
    std::string volume = *dos;
    std::string host = options.archive;
    // Follows the chain of volumes from the given archive. volume is the DOS path the engine opens
    // and host names the same file in messages, so the two have to move on together.
    for (;;) {
        engine::Listing listing = engine::ListArchive(volume);
        // Ends the walk, but the volumes read so far are still printed below.
        if (listing.fatal) {
            Complain(host + ": " + FatalText(*listing.fatal));
            exit.Raise(ExitCodeOf(*listing.fatal));
            break;
        }
        // Damage is not fatal here: the entries that were found are listed, and only the exit code
        // tells of it.
        if (listing.damageAt) {
            Complain(host + ": damaged at offset " + std::to_string(*listing.damageAt) +
                     "; the entries behind it were found by searching on");
            exit.Raise(kExitDamaged);
        }
        // Copied before the next statement moves the listing away; read afterwards it would come
        // from a moved-from object.
        const std::optional<std::string> next = listing.nextVolume;
        volumes.push_back({host, std::move(listing)});
        if (!next) break;
        host = HostPaths::ToHost(*next);
        if (host.empty() || !fs::is_regular_file(host)) {
            Complain(ShownDosPath(*next) + ": the next volume is not there");
            exit.Raise(kExitCannotOpen);
            break;
        }
        volume = *next;
    }
    // Happens only when the first volume already failed. Standard output then stays empty, without
    // a JSON document that has no volumes.
    if (volumes.empty()) return exit.code();
    if (options.json) {
        PrintJson(volumes);
    } else {
        PrintTable(volumes, options.comments);
    }
    return exit.code();
}

// Serves three commands: test picks the checking operation and skips the target directory, and
// withPaths tells x from e. The password is taken first, so a bad password option ends the command
// before the archive is looked at.
int Unpack(const Options& options, bool test, bool withPaths) {
    ExitStatus exit;
    int failure = kExitOk;
    const std::optional<std::string> password = TakePassword(options, false, failure);
    if (!password) return failure;
    HostPaths paths;
    const std::optional<std::string> dos = ExistingArchive(options.archive, paths, exit);
    if (!dos) return exit.code();

    engine::UnpackRequest request;
    request.archive = *dos;
    request.withPaths = withPaths;
    request.password = *password;
    std::vector<bool> matched;
    // The engine's calls to the selector fill matched through the pointer; TellUnmatched reads it
    // after the run.
    request.select = SelectorOf(options.names, &matched);
    ReportSettings settings = SettingsOf(options);
    if (!test) {
        const std::string out = options.outDir.empty() ? "." : options.outDir;
        std::error_code error;
        fs::create_directories(out, error);
        std::string problem;
        const std::optional<std::string> target = paths.ToDos(out, problem);
        if (error || !target) {
            Complain(error ? out + ": " + error.message() : problem);
            return kExitCannotOpen;
        }
        request.targetDir = *target;
        // -y wins over whatever --overwrite says, even "never". Asking needs a terminal on
        // standard input; in a pipe or a script "ask" turns into Never, as nobody could answer.
        settings.overwrite = options.yes || options.overwrite == "all" ? Overwrite::All
                             : options.overwrite == "never"            ? Overwrite::Never
                             : options.overwrite == "ask" || options.overwrite.empty()
                                 ? (InputIsTerminal() ? Overwrite::Ask : Overwrite::Never)
                                 : Overwrite::Never;
        // Off only when everything may be overwritten. Never leaves it on as well; the policy
        // itself reaches the report through settings.
        request.askOverwrite = settings.overwrite != Overwrite::All;
    }
    // Needs standard error to be a terminal, so a redirected log gets no bar even without -q.
    ProgressBar bar(!options.quiet && ErrorIsTerminal());
    CliReport report(settings, bar);
    const engine::Result result = test ? engine::TestEntries(request, {&report, &interrupted})
                                       : engine::ExtractEntries(request, {&report, &interrupted});
    // Comes before the messages that follow, which would otherwise run into the line of the bar.
    bar.Clear();
    TellResult(result, options.archive, exit);
    if (report.missingVolume()) {
        Complain(ShownDosPath(*report.missingVolume()) + ": volume not found");
        exit.Raise(kExitCannotOpen);
    }
    if (report.quit()) exit.Raise(kExitWarnings);
    TellUnmatched(options.names, matched, exit);
    if (test && !options.quiet && !result.fatal) {
        std::size_t failed = 0;
        for (const engine::EntryReport& entry : result.entries)
            failed += engine::FailedCheck(entry.status);
        // Goes to standard error and so stays out of the -v lines on standard output. One good
        // entry gives "1 entry tested, all ok"; five with two bad ones give "5 entries tested, 2
        // failed".
        std::fprintf(stderr, "hbxcli: %zu entr%s tested, %s\n", result.entries.size(),
                     result.entries.size() == 1 ? "y" : "ies",
                     failed == 0 ? "all ok" : (std::to_string(failed) + " failed").c_str());
    }
    return exit.code();
}

// Tells Pack where the archive file comes from and which operation to run. Freshen needs an
// existing archive, Add and Update change one or make it, SelfExtracting starts from a copy of the
// stub, and Volumes refuses a file that exists.
enum class PackKind { Add, Update, Freshen, SelfExtracting, Volumes };

// The stub a self-extracting program begins with: --stub, else the installed or built one.
std::optional<std::string> FindStub(const Options& options) {
    // Taken without a check: a wrong path shows up when Pack copies the stub.
    if (!options.stub.empty()) return options.stub;
    // The first directory that holds the file wins, so the order of the list decides between
    // several stubs.
    for (const std::string& dir : launcher::InstalledFileDirs(launcher::OwnProgramDir())) {
        const std::string path = dir + "/XSTUB.OVL";
        if (fs::is_regular_file(path)) return path;
    }
    return std::nullopt;
}

// Goes from checks to effects: method, volume size and password are settled while nothing has been
// written, then the archive file is found or made, then the files are collected and the engine
// runs. Once created can be true, a failing return has to call removeNew first; a new early return
// must do the same.
int Pack(const Options& options, PackKind kind) {
    ExitStatus exit;
    const std::optional<engine::Method> method = MethodOf(options.method);
    if (!method) {
        Complain(options.method +
                 ": no method (superfast, fast, lessmem, normal, max or s f l n m)");
        return kExitUsage;
    }
    std::optional<std::uint32_t> volumeSize = kDefaultVolumeSize;
    if (kind == PackKind::Volumes && !options.volumeSize.empty()) {
        volumeSize = SizeOf(options.volumeSize);
        // Text that is no size and a size that is too small share one message.
        if (!volumeSize || *volumeSize < kLeastVolumeSize) {
            Complain(options.volumeSize + ": no volume size of at least 32k");
            return kExitUsage;
        }
    }
    int failure = kExitOk;
    // Asks twice under -p, because a slip of the finger would otherwise go into the archive
    // unnoticed.
    const std::optional<std::string> password = TakePassword(options, true, failure);
    if (!password) return failure;
    // RunCli gives sfx no password options, so the password is empty there; the test keeps the
    // rule if that changes.
    if (kind == PackKind::SelfExtracting && !password->empty()) {
        Complain("a self-extracting program cannot unpack entries with a password");
        return kExitUsage;
    }
    UseThreads(options);
    HostPaths paths;

    // The archive: one to change, or a new file made now so that it keeps its host name.
    bool created = false;
    std::string error;
    std::optional<std::string> archive;
    if (kind == PackKind::Freshen) {
        // Freshening adds nothing new, so a missing archive is an error here and not a reason to
        // make one.
        archive = ExistingArchive(options.archive, paths, exit);
        if (!archive) return exit.code();
    } else if (kind == PackKind::SelfExtracting) {
        const std::optional<std::string> stub = FindStub(options);
        if (!stub) {
            Complain("no XSTUB.OVL found beside hbxcli or in its installation: give --stub");
            return kExitCannotOpen;
        }
        if (fs::exists(options.archive) && !options.yes) {
            Complain(options.archive + ": exists (-y replaces it)");
            return kExitCannotOpen;
        }
        std::error_code copyError;
        // May overwrite, since the test above has already settled whether an existing file can be
        // replaced.
        fs::copy_file(*stub, options.archive, fs::copy_options::overwrite_existing, copyError);
        if (copyError) {
            Complain(options.archive + ": " + copyError.message());
            return kExitCannotOpen;
        }
        // Also set when -y replaced an older program: after a failure the file is deleted and the
        // older one does not come back.
        created = true;
        archive = paths.ToDos(options.archive, error);
    } else {
        if (kind == PackKind::Volumes && fs::exists(options.archive)) {
            Complain(options.archive + ": exists; a multi-volume archive is always new");
            return kExitCannotOpen;
        }
        // created comes back through the reference and tells a new file from one that was there
        // before, which removeNew must leave alone.
        archive = paths.ToDosCreating(options.archive, created, error);
    }
    // Captures by reference and so sees the value created has at the time of the call. It does
    // nothing for an archive that existed before.
    const auto removeNew = [&] {
        if (created) fs::remove(options.archive);
    };
    if (!archive) {
        Complain(error);
        removeNew();
        return kExitCannotOpen;
    }

    FileList files = CollectFiles(options.names, !options.noRecurse, paths);
    // A failure ends the command, while skipped files only raise the warnings code and the others
    // are packed.
    if (files.failed) {
        removeNew();
        return kExitCannotOpen;
    }
    if (files.skipped > 0) exit.Raise(kExitWarnings);
    // The archive itself is no file to pack.
    for (std::size_t i = 0; i < files.hostPaths.size();) {
        std::error_code same;
        // Compares the files and not the spelling, so "./a.hbx" and "a.hbx" count as one. The
        // archive may already exist by now and be picked up from a directory that is packed. If a
        // path cannot be examined the result is false and the file stays in the list.
        if (fs::equivalent(files.hostPaths[i], options.archive, same)) {
            // The two lists run in parallel, so the same index goes from both. i stays where it is
            // because the next file has moved into its place.
            files.hostPaths.erase(files.hostPaths.begin() + static_cast<std::ptrdiff_t>(i));
            files.dosNames.erase(files.dosNames.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // Also the case when the archive was the only file named.
    if (files.dosNames.empty()) {
        Complain("no files to pack");
        removeNew();
        exit.Raise(kExitWarnings);
        return exit.code();
    }

    engine::PackRequest request;
    request.archive = *archive;
    request.files = files.dosNames;
    request.method = *method;
    request.password = *password;
    request.deleteAfter = options.deleteAfter;
    // Left at the request's own default for the other kinds, although volumeSize always holds a
    // value here.
    if (kind == PackKind::Volumes) request.volumeSize = *volumeSize;
    if (!options.commentFile.empty()) {
        // The engine reads the file by its DOS path, so "-" has no special meaning here, unlike in
        // Comment.
        const std::optional<std::string> comment = paths.ToDos(options.commentFile, error);
        if (!comment) {
            Complain(error);
            removeNew();
            return kExitCannotOpen;
        }
        request.commentFile = *comment;
    }

    ReportSettings settings = SettingsOf(options);
    // Looks a DOS name up in the parallel lists to show the path the user knows; a name that is
    // not there is shown in its DOS form. The list is held by reference, so files must outlive the
    // report.
    settings.hostNameOf = [&files](const std::string& dosName) {
        for (std::size_t i = 0; i < files.dosNames.size(); ++i) {
            if (files.dosNames[i] == dosName) return files.hostPaths[i];
        }
        return ShownDosPath(dosName);
    };
    ProgressBar bar(!options.quiet && ErrorIsTerminal());
    CliReport report(settings, bar);
    const engine::RunOptions run{&report, &interrupted};
    engine::Result result;
    switch (kind) {
        case PackKind::Add: result = engine::AddFiles(request, run); break;
        case PackKind::Update: result = engine::UpdateFiles(request, run); break;
        case PackKind::Freshen: result = engine::FreshenFiles(request, run); break;
        case PackKind::SelfExtracting: result = engine::MakeSelfExtracting(request, run); break;
        case PackKind::Volumes: result = engine::MakeVolumes(request, run); break;
    }
    bar.Clear();
    TellResult(result, options.archive, exit);
    // An interrupted run counts as failed too. An archive that existed before is not removed,
    // because created is false for it.
    if (result.outcome != engine::Outcome::Done || result.fatal) {
        // Nothing half-made stays: the new archive, the program or the volumes begun.
        removeNew();
        // removeNew knows only the path given on the command line; the report knows the volumes
        // that were begun. fs::remove takes a file that is already gone as no error.
        for (const std::string& volume : report.volumesBegun()) {
            const std::string host = HostPaths::ToHost(volume);
            if (!host.empty()) fs::remove(host);
        }
    }
    return exit.code();
}

int Delete(const Options& options) {
    ExitStatus exit;
    HostPaths paths;
    const std::optional<std::string> dos = ExistingArchive(options.archive, paths, exit);
    if (!dos) return exit.code();
    std::vector<bool> matched;
    // The command line requires at least one name, so this is not the empty selector that stands
    // for the whole archive. Dropping that requirement would change what a bare "delete" means.
    const engine::EntrySelector select = SelectorOf(options.names, &matched);
    ProgressBar bar(false);
    CliReport report(SettingsOf(options), bar);
    const engine::Result result = engine::DeleteEntries(*dos, select, {&report, &interrupted});
    TellResult(result, options.archive, exit);
    TellUnmatched(options.names, matched, exit);
    return exit.code();
}

// The bytes of a file, or of standard input for "-".
std::optional<std::string> ReadWhole(const std::string& path) {
    if (path == "-") {
        // Stream buffer iterators take the bytes as they come, with white space and line ends,
        // which >> would skip.
        return std::string(std::istreambuf_iterator<char>(std::cin), {});
    }
    std::ifstream file(path, std::ios::binary);
    // Nothing is returned only if the file cannot be opened; an empty file gives an empty string.
    if (!file) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Shows the comment when neither a comment file nor --clear is given, and sets it otherwise. Both
// ways list the archive first, as the present comment and the offset of an entry come from the
// listing.
int Comment(const Options& options) {
    ExitStatus exit;
    HostPaths paths;
    const std::optional<std::string> dos = ExistingArchive(options.archive, paths, exit);
    if (!dos) return exit.code();
    // The option is bound to a list, so the parser lets several names through and the count is
    // checked here.
    if (options.names.size() > 1) {
        Complain("one entry at a time");
        return kExitUsage;
    }
    const engine::Listing listing = engine::ListArchive(*dos);
    if (listing.fatal) {
        Complain(options.archive + ": " + FatalText(*listing.fatal));
        return ExitCodeOf(*listing.fatal);
    }
    // Empty stands for the comment of the archive itself; with a name it tells SetComment which
    // entry is meant.
    std::optional<std::uint32_t> entryOffset;
    std::string current = listing.comment;
    if (!options.names.empty()) {
        const engine::EntrySelector select = SelectorOf(options.names);
        // Points into listing.entries, which stays unchanged until the function returns.
        std::vector<const engine::ListedEntry*> found;
        for (const engine::ListedEntry& entry : listing.entries) {
            if (select(entry.header, entry.storedPath, entry.offset)) found.push_back(&entry);
        }
        // The name may be a pattern, so several entries can fit. Exactly one must: none gives the
        // warnings code, several give the usage code, and nothing is changed in either case.
        if (found.size() != 1) {
            Complain(options.names[0] +
                     (found.empty() ? ": no entry of that name" : ": names more than one entry"));
            return found.empty() ? kExitWarnings : kExitUsage;
        }
        entryOffset = found[0]->offset;
        current = found[0]->comment;
    }
    if (options.commentFile.empty() && !options.clear) {
        std::string shown;
        for (const char c : current) {
            // Carriage returns are dropped while line feeds and tabs pass, so "A\r\nB" comes out
            // as two lines. Any other character goes through ShownText on its own.
            shown += c == '\r'                ? ""
                     : c == '\n' || c == '\t' ? std::string(1, c)
                                              : ShownText(std::string(1, c));
        }
        std::fputs(shown.c_str(), stdout);
        // Adds the missing line end, so that the next prompt starts on a fresh line; an empty
        // comment prints nothing at all.
        if (!shown.empty() && shown.back() != '\n') std::fputc('\n', stdout);
        return exit.code();
    }
    // Stays empty under --clear, as removing a comment means setting an empty one; an empty
    // comment file has the same effect.
    std::string comment;
    if (!options.clear) {
        const std::optional<std::string> bytes = ReadWhole(options.commentFile);
        if (!bytes) {
            Complain(options.commentFile + ": cannot be read");
            return kExitCannotOpen;
        }
        comment = *bytes;
        // Warns and raises the code but does not shorten the text, which goes to SetComment whole.
        if (comment.size() > formats::kMaxWrittenComment) {
            Complain("the comment is cut to its first 8192 bytes");
            exit.Raise(kExitWarnings);
        }
    }
    ProgressBar bar(false);
    CliReport report(SettingsOf(options), bar);
    TellResult(engine::SetComment(*dos, comment, entryOffset, {&report, &interrupted}),
               options.archive, exit);
    return exit.code();
}

// ---- The command line -------------------------------------------------------------------------

void AddPasswordOptions(CLI::App& command, Options& options) {
    // The three sources have separate fields and can be parsed together; TakePassword refuses more
    // than one.
    command.add_flag("-p,--password", options.askPassword,
                     "ask for the password on the terminal (without echo)");
    command.add_option("--password-file", options.passwordFile,
                       "the password is the first line of FILE");
    command.add_flag("--password-env", options.passwordEnv,
                     "the password is the value of HBXCLI_PASSWORD");
}

void AddOutputOptions(CLI::App& command, Options& options) {
    command.add_flag("-q,--quiet", options.quiet, "no progress bar");
    command.add_flag("-v,--verbose", options.verbose, "a line for each entry on standard output");
}

// Shared by the five packing commands; volumes adds -s, which only mva gets. Positionals fill in
// the order they are added, so the first word is the archive and the rest are files.
void AddPackOptions(CLI::App& command, Options& options, bool volumes) {
    command.add_option("archive", options.archive, "the archive")->required();
    command.add_option("files", options.names, "files and directories to pack")->required();
    command
        .add_option("-m,--method", options.method,
                    "superfast, fast, lessmem, normal (the default) or max; or s f l n m")
        ->type_name("METHOD");
    command.add_option("-j,--threads", options.threads, "threads (default: every processor)")
        ->check(CLI::PositiveNumber);
    command.add_option("--comment-file", options.commentFile,
                       "the archive comment: the first 8192 bytes of FILE");
    command.add_flag("--delete-after", options.deleteAfter,
                     "delete the packed files once the archive is in place");
    // A leading "!" makes a flag store false: -r and --recurse clear noRecurse, --no-recurse sets
    // it.
    command.add_flag("!-r,!--recurse,--no-recurse", options.noRecurse,
                     "-r: recurse into directories (the default); --no-recurse: a directory "
                     "gives only the files in it");
    if (volumes) {
        command.add_option("-s,--volume-size", options.volumeSize,
                           "bytes of each volume, with k or m (default 1440k, at least 32k)");
    }
    AddOutputOptions(command, options);
}

// Without extract the options about writing files are left out, so test refuses them as unknown.
void AddUnpackOptions(CLI::App& command, Options& options, bool extract) {
    command.add_option("archive", options.archive, "the archive")->required();
    command.add_option("names", options.names,
                       "entries to take (patterns with * and ?; default: every entry)");
    if (extract) {
        command.add_option("-o,--output", options.outDir,
                           "the directory to extract into (made when missing; default: .)");
        command
            .add_option("--overwrite", options.overwrite,
                        "ask (the default on a terminal), never (the default otherwise) or all")
            ->check(CLI::IsMember({"ask", "never", "all"}));
        command.add_flag("-y,--yes", options.yes, "overwrite existing files (--overwrite=all)");
        command.add_flag("--upper-case", options.upperCase,
                         "write the names as the archive stores them (upper case)");
    }
    AddPasswordOptions(command, options);
    AddOutputOptions(command, options);
}

}  // namespace

int RunCli(int argc, char** argv) {
    // Comes before CLI11 sees the arguments; a value means that the request was answered, and is
    // the exit code.
    if (auto answered = usage::AnswerStandardOption(argc, argv, kHelp)) return *answered;
    // One record is enough for all the commands, since only one is parsed in a run. CLI11 writes
    // to its fields during parse, so it has to outlive that call.
    Options options;
    CLI::App app(
        "hbxcli: lists, tests, extracts and makes Hyperbale archives (.HBX) from the "
        "command line.",
        "hbxcli");
    app.set_version_flag("--version", std::string("hbxcli (Hyperbale) ") + usage::kPackageVersion);
    // Exactly one command: none is a parse error and not an empty run.
    app.require_subcommand(1, 1);
    app.footer(kExitCodesText);
    app.fallthrough(false);

    CLI::App* list = app.add_subcommand("list", "list the entries of an archive")->alias("l");
    list->add_option("archive", options.archive, "the archive")->required();
    list->add_flag("--json", options.json, "one JSON document: entries and totals");
    list->add_flag("-c,--comments", options.comments, "each entry's comment under it");
    CLI::App* test = app.add_subcommand("test", "test the entries' check values")->alias("t");
    AddUnpackOptions(*test, options, false);
    CLI::App* extract = app.add_subcommand("extract", "extract with the stored paths")->alias("x");
    AddUnpackOptions(*extract, options, true);
    CLI::App* flat = app.add_subcommand("e", "extract without the stored paths");
    AddUnpackOptions(*flat, options, true);
    CLI::App* add =
        app.add_subcommand("add", "add files, replacing entries of their names")->alias("a");
    AddPackOptions(*add, options, false);
    AddPasswordOptions(*add, options);
    CLI::App* update =
        app.add_subcommand("update", "add files, replacing only older entries")->alias("u");
    AddPackOptions(*update, options, false);
    AddPasswordOptions(*update, options);
    CLI::App* freshen =
        app.add_subcommand("freshen", "replace older entries, add nothing new")->alias("f");
    AddPackOptions(*freshen, options, false);
    AddPasswordOptions(*freshen, options);
    CLI::App* remove = app.add_subcommand("delete", "delete entries")->alias("d");
    remove->add_option("archive", options.archive, "the archive")->required();
    remove->add_option("names", options.names, "entries to delete (patterns)")->required();
    AddOutputOptions(*remove, options);
    CLI::App* comment =
        app.add_subcommand("comment", "show or set the comment of the archive or an entry")
            ->alias("c");
    comment->add_option("archive", options.archive, "the archive")->required();
    comment->add_option("name", options.names, "an entry (default: the archive's comment)");
    comment->add_option("--comment-file", options.commentFile,
                        "the new comment: the bytes of FILE (- for standard input)");
    comment->add_flag("--clear", options.clear, "remove the comment");
    CLI::App* sfx = app.add_subcommand("sfx", "make a self-extracting program");
    // No password options follow here, in keeping with the refusal in Pack.
    AddPackOptions(*sfx, options, false);
    sfx->add_option("--stub", options.stub, "the self-extractor stub (default: XSTUB.OVL)");
    sfx->add_flag("-y,--yes", options.yes, "replace an existing program");
    CLI::App* mva = app.add_subcommand("mva", "make a multi-volume archive");
    AddPackOptions(*mva, options, true);
    AddPasswordOptions(*mva, options);
    // The empty filter returns all the sub-commands; without an argument the call would return the
    // parsed ones, of which there are none yet.
    for (CLI::App* command : app.get_subcommands({})) command->footer(kExitCodesText);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // --help and --version arrive here as well, with code 0 after their text is printed. Other
        // codes are CLI11's own and are replaced by the documented usage code.
        const int code = app.exit(error);
        return code == 0 ? kExitOk : kExitUsage;
    }

    const bool lowerCase = !options.upperCase;
    // Follows the parse because --upper-case sets the letter case, and precedes the handlers,
    // which work with DOS paths.
    if (const std::optional<std::string> problem = SetUpMachine(lowerCase)) {
        Complain(*problem);
        return kExitCannotOpen;
    }
    CatchInterrupts();
    if (list->parsed()) return List(options);
    if (test->parsed()) return Unpack(options, true, true);
    if (extract->parsed()) return Unpack(options, false, true);
    if (flat->parsed()) return Unpack(options, false, false);
    if (add->parsed()) return Pack(options, PackKind::Add);
    if (update->parsed()) return Pack(options, PackKind::Update);
    if (freshen->parsed()) return Pack(options, PackKind::Freshen);
    if (remove->parsed()) return Delete(options);
    if (comment->parsed()) return Comment(options);
    if (sfx->parsed()) return Pack(options, PackKind::SelfExtracting);
    if (mva->parsed()) return Pack(options, PackKind::Volumes);
    // Not reached while each registered command has its line above; one added without a line would
    // end as a usage error.
    return kExitUsage;
}

}  // namespace cli
