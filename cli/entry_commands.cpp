/*
 * Carries out the commands that work on an existing archive: listing, testing, extracting,
 * deleting and commenting. Each has ExistingArchive turn the given name into the DOS path the
 * engine calls take, while messages about the archive keep the name as given. Runs that test or
 * change something get a CliReport and the shared interrupted flag, and TellResult then puts their
 * outcome into the exit status. Listing and the JSON output of a test both rest on ReadVolumes,
 * which follows the archive from volume to volume.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "cli/commands.h"
#include "cli/display.h"
#include "cli/listing.h"
#include "cli/terminal.h"

namespace cli {
namespace {

namespace fs = std::filesystem;

// The bytes of a file, or of standard input for "-".
std::optional<std::string> ReadWhole(const std::string& path) {
    // Standard input gives a string even when it is empty; nothing is returned only for a file
    // that does not open.
    if (path == "-") {
        return std::string(std::istreambuf_iterator<char>(std::cin), {});
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The listing of the archive and of every further volume it goes on in; damage, and a volume
// that is not there, are told.
std::vector<ListedVolume> ReadVolumes(const std::string& dos, const std::string& hostPath,
                                      ExitStatus& exit) {
    // A failure on a later volume still returns those read before it. An empty result means that
    // the first one could not be listed, which is what the callers test for.
    std::vector<ListedVolume> volumes;
    std::string volume = dos;
    std::string host = hostPath;
    for (;;) {
        engine::Listing listing = engine::ListArchive(volume);
        if (listing.fatal) {
            Complain(host + ": " + FatalText(*listing.fatal));
            exit.Raise(ExitCodeOf(*listing.fatal));
            break;
        }
        if (listing.damageAt) {
            Complain(host + ": damaged at offset " + std::to_string(*listing.damageAt) +
                     "; the entries behind it were found by searching on");
            exit.Raise(kExitDamaged);
        }
        // Copied out before the listing is moved into the vector below.
        const std::optional<std::string> next = listing.nextVolume;
        volumes.push_back({host, std::move(listing), {}});
        if (!next) break;
        host = HostPaths::ToHost(*next);
        if (host.empty() || !fs::is_regular_file(host)) {
            Complain(ShownDosPath(*next) + ": the next volume is not there");
            exit.Raise(kExitCannotOpen);
            break;
        }
        volume = *next;
    }
    return volumes;
}

// The test's results beside the listing: each entry that was tested gets crc-ok, in the order
// the test took them (archive order, the continued parts of an entry and status bit 7 left
// out).
void PrintTested(const std::string& dos, const Options& options, const engine::Result& result,
                 const engine::EntrySelector& select) {
    // The volumes are read anew after the test, and what that raises is dropped, so the exit code
    // of Unpack comes from the test itself.
    ExitStatus ignored;
    std::vector<ListedVolume> volumes = ReadVolumes(dos, options.archive, ignored);
    if (volumes.empty()) return;
    // Runs on across the volumes, since the results are one list for the whole run: if two volumes
    // hold 3 and 2 tested entries, they take results 0 to 2 and 3 to 4.
    std::size_t next = 0;
    for (ListedVolume& volume : volumes) {
        volume.checkOk.resize(volume.listing.entries.size());
        for (std::size_t i = 0; i < volume.listing.entries.size(); ++i) {
            const engine::ListedEntry& entry = volume.listing.entries[i];
            // Entries skipped here must be the ones the test has no result for; one skipped too
            // many or too few would shift every later status to the wrong entry. An empty selector
            // takes all entries and must not be called.
            if (entry.header.hasFlag(formats::efContinuation)) continue;
            if (select && !select(entry.header, entry.storedPath, entry.offset)) continue;
            // There can be fewer results than entries. This leaves the inner loop only, so checkOk
            // is still sized for the volumes that follow.
            if (next >= result.entries.size()) break;
            const engine::EntryStatus status = result.entries[next++].status;
            // A status that is neither tested nor a failed check leaves the value that resize
            // gave.
            if (status == engine::EntryStatus::Tested) volume.checkOk[i] = true;
            if (engine::FailedCheck(status)) volume.checkOk[i] = false;
        }
    }
    PrintJson(volumes);
}

}  // namespace

int List(const Options& options) {
    ExitStatus exit;
    HostPaths paths;
    const std::optional<std::string> dos = ExistingArchive(options.archive, paths, exit);
    if (!dos) return exit.code();
    const std::vector<ListedVolume> volumes = ReadVolumes(*dos, options.archive, exit);
    // Nothing to print, and ReadVolumes has told why; a set that breaks off later is still printed
    // as far as it was read.
    if (volumes.empty()) return exit.code();
    if (options.json) {
        PrintJson(volumes);
    } else {
        PrintTable(volumes, options.comments);
    }
    return exit.code();
}

int Unpack(const Options& options, bool test, bool withPaths) {
    ExitStatus exit;
    int failure = kExitOk;
    // Asked for once, without confirmation, and before the archive is looked at.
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
    // The marks in `matched` are set as the selector is called, so TellUnmatched has to wait until
    // the engine has run.
    request.select = SelectorOf(options.names, &matched);
    ReportSettings settings = SettingsOf(options);
    if (!test) {
        const std::string out = options.outDir.empty() ? "." : options.outDir;
        std::error_code error;
        // A directory that exists already is no error here. The outcome is checked together with
        // the conversion below, and its message goes before that of the conversion.
        fs::create_directories(out, error);
        std::string problem;
        const std::optional<std::string> target = paths.ToDos(out, problem);
        if (error || !target) {
            Complain(error ? out + ": " + error.message() : problem);
            return kExitCannotOpen;
        }
        request.targetDir = *target;
        // `yes` wins over any overwrite word, even "never". "ask" or no word asks only when input
        // is a terminal, so a run from a script keeps existing files instead of waiting for an
        // answer; an unknown word counts as "never".
        settings.overwrite = options.yes || options.overwrite == "all" ? Overwrite::All
                             : options.overwrite == "never"            ? Overwrite::Never
                             : options.overwrite == "ask" || options.overwrite.empty()
                                 ? (InputIsTerminal() ? Overwrite::Ask : Overwrite::Never)
                                 : Overwrite::Never;
        // Stays true for Never as well as Ask; only All lets the engine go ahead without asking.
        request.askOverwrite = settings.overwrite != Overwrite::All;
    }
    ProgressBar bar(!options.quiet && ErrorIsTerminal());
    CliReport report(settings, bar);
    const engine::Result result = test ? engine::TestEntries(request, {&report, &interrupted})
                                       : engine::ExtractEntries(request, {&report, &interrupted});
    bar.Clear();
    // A fresh selector without `matched`, so this second pass over the entries leaves the marks of
    // the run alone.
    if (test && options.json) PrintTested(*dos, options, result, SelectorOf(options.names));
    TellResult(result, options.archive, exit);
    if (report.missingVolume()) {
        Complain(ShownDosPath(*report.missingVolume()) + ": volume not found");
        exit.Raise(kExitCannotOpen);
    }
    if (report.quit()) exit.Raise(kExitWarnings);
    TellUnmatched(options.names, matched, exit);
    // The summary goes to standard error, apart from the output proper. Three entries with one bad
    // check give "3 entries tested, 1 failed".
    if (test && !options.quiet && !result.fatal) {
        std::size_t failed = 0;
        for (const engine::EntryReport& entry : result.entries)
            failed += engine::FailedCheck(entry.status);
        std::fprintf(stderr, "hbxcli: %zu entr%s tested, %s\n", result.entries.size(),
                     result.entries.size() == 1 ? "y" : "ies",
                     failed == 0 ? "all ok" : (std::to_string(failed) + " failed").c_str());
    }
    return exit.code();
}

int Delete(const Options& options) {
    ExitStatus exit;
    HostPaths paths;
    const std::optional<std::string> dos = ExistingArchive(options.archive, paths, exit);
    if (!dos) return exit.code();
    std::vector<bool> matched;
    const engine::EntrySelector select = SelectorOf(options.names, &matched);
    // No progress is drawn here, but CliReport needs a bar to be built on.
    ProgressBar bar(false);
    CliReport report(SettingsOf(options), bar);
    const engine::Result result = engine::DeleteEntries(*dos, select, {&report, &interrupted});
    TellResult(result, options.archive, exit);
    TellUnmatched(options.names, matched, exit);
    return exit.code();
}

int Comment(const Options& options) {
    ExitStatus exit;
    HostPaths paths;
    const std::optional<std::string> dos = ExistingArchive(options.archive, paths, exit);
    if (!dos) return exit.code();
    if (options.names.size() > 1) {
        Complain("one entry at a time");
        return kExitUsage;
    }
    // Only the volume named is searched for the entry; further volumes are not followed.
    const engine::Listing listing = engine::ListArchive(*dos);
    if (listing.fatal) {
        Complain(options.archive + ": " + FatalText(*listing.fatal));
        return ExitCodeOf(*listing.fatal);
    }
    // Stays empty when no entry is named, and the archive's own comment is then meant.
    std::optional<std::uint32_t> entryOffset;
    std::string current = listing.comment;
    if (!options.names.empty()) {
        const engine::EntrySelector select = SelectorOf(options.names);
        // These point into listing.entries, so the listing must stay unchanged while they are
        // used.
        std::vector<const engine::ListedEntry*> found;
        for (const engine::ListedEntry& entry : listing.entries) {
            if (select(entry.header, entry.storedPath, entry.offset)) found.push_back(&entry);
        }
        // A pattern may fit several entries, but a comment goes to exactly one: no match ends with
        // the warning code, two or more with the usage code.
        if (found.size() != 1) {
            Complain(options.names[0] +
                     (found.empty() ? ": no entry of that name" : ": names more than one entry"));
            return found.empty() ? kExitWarnings : kExitUsage;
        }
        entryOffset = found[0]->offset;
        current = found[0]->comment;
    }
    // With neither a new text nor `clear`, the command only shows the current comment and changes
    // nothing.
    if (options.commentFile.empty() && !options.clear) {
        std::string shown;
        for (const char c : current) {
            // Carriage returns are dropped while line feeds and tabs pass, so "A\r\nB" prints as
            // two lines. Other control bytes come out escaped, a zero byte as \x00, so fputs does
            // not stop early.
            shown += c == '\r'                ? ""
                     : c == '\n' || c == '\t' ? std::string(1, c)
                                              : ShownText(std::string(1, c));
        }
        std::fputs(shown.c_str(), stdout);
        if (!shown.empty() && shown.back() != '\n') std::fputc('\n', stdout);
        return exit.code();
    }
    std::string comment;
    // `clear` wins over a comment file: the file is not read and the empty text is what gets set.
    if (!options.clear) {
        const std::optional<std::string> bytes = ReadWhole(options.commentFile);
        if (!bytes) {
            Complain(options.commentFile + ": cannot be read");
            return kExitCannotOpen;
        }
        comment = *bytes;
        // This only warns; the text goes on to SetComment at full length. Exactly
        // kMaxWrittenComment bytes raise no warning.
        if (comment.size() > formats::kMaxWrittenComment) {
            Complain("the comment is cut to its first 8192 bytes");
            exit.Raise(kExitWarnings);
        }
    }
    ProgressBar bar(false);
    CliReport report(SettingsOf(options), bar);
    // The offset comes from the listing read above, so nothing may rewrite the archive in between.
    TellResult(engine::SetComment(*dos, comment, entryOffset, {&report, &interrupted}),
               options.archive, exit);
    return exit.code();
}

}  // namespace cli
