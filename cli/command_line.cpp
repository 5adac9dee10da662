/*
 * Defines the grammar of the command line and sends the parsed command to its handler. RunCli
 * registers the sub-commands with CLI11 and binds their options, many through shared helpers, to
 * the fields of one Options record. It then parses, sets up the machine with the chosen letter
 * case, installs the signal handling and calls the handler with the filled record; the order
 * matters, since the set-up needs a parsed option and the handlers need both. Parse errors are
 * folded into the usage exit code, and a lack of memory in a handler gets a code of its own.
 */
#include <CLI/CLI.hpp>
#include <new>
#include <string>

#include "cli/cli.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/host_paths.h"
#include "usage/standard_options.h"

namespace cli {
namespace {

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

// Binds the three password sources to separate fields. CLI11 accepts them together; refusing more
// than one is left to TakePassword, which counts the sources given.
void AddPasswordOptions(CLI::App& command, Options& options) {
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

// Serves add, update, freshen, sfx and mva. CLI11 keeps references to the bound fields and writes
// them during parse, so options must outlive the app's parsing. Positionals fill in the order they
// are added: the first word is the archive, the rest go to names.
void AddPackOptions(CLI::App& command, Options& options, bool volumes) {
    command.add_option("archive", options.archive, "the archive")->required();
    command.add_option("files", options.names, "files and directories to pack")->required();
    command
        .add_option("-m,--method", options.method,
                    "superfast, fast, lessmem, normal (the default) or max; or s f l n m")
        ->type_name("METHOD");
    // PositiveNumber refuses 0 on the command line, which leaves 0 free to mean that the option
    // was not given.
    command.add_option("-j,--threads", options.threads, "threads (default: every processor)")
        ->check(CLI::PositiveNumber);
    command.add_option("--comment-file", options.commentFile,
                       "the archive comment: the first 8192 bytes of FILE");
    command.add_flag("--delete-after", options.deleteAfter,
                     "delete the packed files once the archive is in place");
    // The leading "!" makes --no-recurse store false in the same field that -r and --recurse set
    // to true.
    command.add_flag("-r,--recurse,!--no-recurse", options.recurse,
                     "recurse into directories (the default); --no-recurse: a directory gives "
                     "only the files in it");
    if (volumes) {
        command.add_option("-s,--volume-size", options.volumeSize,
                           "bytes of each volume, with k or m (default 1440k, at least 32k)");
    }
    AddOutputOptions(command, options);
}

// Serves test as well as the two extracting commands. The options about writing files are added
// only with extract, so "test -o DIR" is a usage error.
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
        // A field of its own beside the text of --overwrite, so both can be given; the handler
        // decides which one wins.
        command.add_flag("-y,--yes", options.yes, "overwrite existing files (--overwrite=all)");
        command.add_flag("--upper-case", options.upperCase,
                         "write the names as the archive stores them (upper case)");
    }
    AddPasswordOptions(command, options);
    AddOutputOptions(command, options);
}

}  // namespace

int RunCli(int argc, char** argv) {
    // Runs before CLI11 sees the arguments. A returned value means the request has been answered
    // and is the exit code itself.
    if (auto answered = usage::AnswerStandardOption(argc, argv, kHelp)) return *answered;
    // One record serves all the commands. That works because exactly one of them is parsed in a
    // run, so a field such as names can hold files for add and patterns for delete.
    Options options;
    CLI::App app(
        "hbxcli: lists, tests, extracts and makes Hyperbale archives (.HBX) from the "
        "command line.",
        "hbxcli");
    app.set_version_flag("--version", std::string("hbxcli (Hyperbale) ") + usage::kPackageVersion);
    // At least one command and at most one: none at all is a parse error.
    app.require_subcommand(1, 1);
    app.footer(kExitCodesText);
    // An option unknown to a sub-command is not looked up in the main app but reported as an
    // error.
    app.fallthrough(false);

    CLI::App* list = app.add_subcommand("list", "list the entries of an archive")->alias("l");
    list->add_option("archive", options.archive, "the archive")->required();
    list->add_flag("--json", options.json, "one JSON document: entries and totals");
    list->add_flag("-c,--comments", options.comments, "each entry's comment under it");
    CLI::App* test = app.add_subcommand("test", "test the entries' check values")->alias("t");
    AddUnpackOptions(*test, options, false);
    test->add_flag("--json", options.json, "the listing's JSON document with crc-ok filled in");
    CLI::App* extract = app.add_subcommand("extract", "extract with the stored paths")->alias("x");
    AddUnpackOptions(*extract, options, true);
    // Takes the same options as extract; the difference is made at the dispatch below, where the
    // last argument of Unpack is false.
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
    // Bound to the list of names, so CLI11 lets several words through although the comment is of
    // one entry.
    comment->add_option("name", options.names, "an entry (default: the archive's comment)");
    comment->add_option("--comment-file", options.commentFile,
                        "the new comment: the bytes of FILE (- for standard input)");
    comment->add_flag("--clear", options.clear, "remove the comment");
    // Gets no password options, unlike the other packing commands.
    CLI::App* sfx = app.add_subcommand("sfx", "make a self-extracting program");
    AddPackOptions(*sfx, options, false);
    sfx->add_option("--stub", options.stub, "the self-extractor stub (default: XSTUB.OVL)");
    // The same field as the -y of extract, here with the meaning of replacing the program file.
    sfx->add_flag("-y,--yes", options.yes, "replace an existing program");
    CLI::App* mva = app.add_subcommand("mva", "make a multi-volume archive");
    AddPackOptions(*mva, options, true);
    AddPasswordOptions(*mva, options);
    // With an empty filter CLI11 returns all the sub-commands; called without an argument it would
    // return just the parsed ones, and there are none yet.
    for (CLI::App* command : app.get_subcommands({})) command->footer(kExitCodesText);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // --help and --version also arrive as exceptions: exit prints their text and returns 0.
        // For real errors it returns CLI11's own codes, which would clash with the documented
        // ones, so any of them becomes the usage code.
        const int code = app.exit(error);
        return code == 0 ? kExitOk : kExitUsage;
    }

    const bool lowerCase = !options.upperCase;
    // Has to follow the parse, as --upper-case decides the letter case.
    if (const std::optional<std::string> problem = SetUpMachine(lowerCase)) {
        Complain(*problem);
        return kExitCannotOpen;
    }
    CatchInterrupts();
    // Memory the host cannot give outside an operation (which reports it as a fatal error and
    // removes what it was writing) ends the program with the exit code of a lack of memory.
    try {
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
    } catch (const std::bad_alloc&) {
        Complain("out of memory");
        return kExitNoMemory;
    }
    // Not reached while each command registered above has its branch; a new command without one
    // would end here as a usage error.
    return kExitUsage;
}

}  // namespace cli
