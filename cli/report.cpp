/*
 * Turns the engine's callbacks into terminal output and answers its questions. Named picks the
 * name to show for an entry; Line prints what went well, on standard output and only with
 * `verbose`, and Problem prints the rest on standard error. Both take the progress bar off first,
 * so that text and bar do not mix on one line. What the caller needs after the run, such as the
 * volumes begun or a missing one, is gathered in members meanwhile.
 */
#include "cli/report.h"

#include <cstdio>

#include "cli/display.h"
#include "cli/host_paths.h"
#include "cli/terminal.h"

namespace cli {

using engine::EntryStatus;

std::string NoticeText(const engine::Message& message) {
    switch (message.kind) {
        case engine::MessageKind::NoMemory:
            return "not enough memory for the codec (see HBX_MEMORY)";
        case engine::MessageKind::DamagedArchive: return "the archive is damaged";
        case engine::MessageKind::VolumeOfSet:
            return "the archive is a volume of a multi-volume set, which is not rebuilt";
        case engine::MessageKind::CommentFileMissing:
            return "comment file " + ShownDosPath(message.subject) + " not found";
        case engine::MessageKind::NoRoomOnDisk: return "not enough room for the first volume";
        case engine::MessageKind::NoRoomForCopy:
            return "not enough room on the archive's drive for the new archive";
        case engine::MessageKind::UserAbort: return "interrupted";
        case engine::MessageKind::DamagedVolume:
            return "volume " + ShownDosPath(message.subject) + " is damaged";
        case engine::MessageKind::Deleting: return "deleted " + ShownDosPath(message.subject);
        case engine::MessageKind::CopyingBack: return "putting the new archive in place";
        case engine::MessageKind::NotAStubCopy:
            return "the program is not a bare copy of the stub; nothing was written to it";
    }
    // Reached by a kind without a case above: its subject is the whole text.
    return ShownText(message.subject);
}

// Tries three sources in turn. A target is shown as its host path, or as a DOS path if it has
// none. For the statuses of packing, the name is looked up through `hostNameOf`. Otherwise the
// entry's own name is split into directory and file name.
std::string CliReport::Named(const engine::EntryReport& entry) const {
    if (!entry.target.empty()) {
        const std::string host = HostPaths::ToHost(entry.target);
        return host.empty() ? ShownDosPath(entry.target) : HostPaths::Shown(host);
    }
    if (entry.status == EntryStatus::Packed || entry.status == EntryStatus::SkippedArchiveItself ||
        entry.status == EntryStatus::PathTooLong || entry.status == EntryStatus::Kept) {
        if (settings_.hostNameOf) return settings_.hostNameOf(entry.name);
        return ShownDosPath(entry.name);
    }
    // The file name must be the tail of the full name, as the subtraction is unsigned. For
    // "DOCS\A.TXT" and "A.TXT" the cut is 10 - 5 = 5, which leaves "DOCS\" as the directory.
    const std::size_t cut = entry.name.size() - entry.fileName.size();
    return ShownPath(std::string_view(entry.name).substr(0, cut), entry.fileName);
}

void CliReport::Line(const std::string& text) const {
    if (!settings_.verbose) return;
    bar_.Clear();
    std::printf("%s\n", text.c_str());
    // Flushed at once so that the line is out before the bar is drawn again on the other stream.
    std::fflush(stdout);
}

// Does not depend on `verbose`, so problems show in a quiet run too. Standard output is flushed
// first, which keeps the order right when both streams go to the same place.
void CliReport::Problem(const std::string& text) const {
    bar_.Clear();
    std::fflush(stdout);
    std::fprintf(stderr, "hbxcli: %s\n", text.c_str());
}

void CliReport::EntryBegins(const engine::EntryReport& entry) { bar_.SetName(Named(entry)); }

// Successes go to Line, entries left out or failed go to Problem. For the data and password
// failures, "not extracted" is added only when the entry has a target.
void CliReport::EntryEnds(const engine::EntryReport& entry) {
    const std::string name = Named(entry);
    switch (entry.status) {
        case EntryStatus::Packed: {
            char sizes[64];
            // Two 32-bit numbers of up to 10 digits and the 6 other characters make 26, well
            // within the buffer.
            std::snprintf(sizes, sizeof sizes, "  %u -> %u", entry.size, entry.packed);
            Line("packed     " + name + sizes);
            return;
        }
        case EntryStatus::Kept: Line("kept       " + name + "  (not newer)"); return;
        case EntryStatus::Extracted: Line("extracted  " + name); return;
        case EntryStatus::Tested: Line("ok         " + name); return;
        case EntryStatus::Deleted: Line("deleted    " + name); return;
        case EntryStatus::SkippedArchiveItself:
            Problem(name + ": is the archive itself; left out");
            return;
        case EntryStatus::PathTooLong:
            Problem(name + ": its directory is longer than an entry holds (67); left out");
            return;
        case EntryStatus::Refused:
            Problem(name + ": name refused (it could write outside the target); not extracted");
            return;
        case EntryStatus::NotOverwritten: Problem(name + ": exists; not overwritten"); return;
        case EntryStatus::BadCheck:
            Problem(name + ": bad check value (damaged data)" +
                    (entry.target.empty() ? "" : "; not extracted"));
            return;
        case EntryStatus::Damaged:
            Problem(name + ": damaged data" + (entry.target.empty() ? "" : "; not extracted"));
            return;
        case EntryStatus::WrongPassword:
            Problem(name + ": wrong password" + (entry.target.empty() ? "" : "; not extracted"));
            return;
        case EntryStatus::PasswordMissing:
            Problem(name +
                    ": protected by a password (give it with -p, --password-file or "
                    "--password-env)" +
                    (entry.target.empty() ? "" : "; not extracted"));
            return;
    }
}

void CliReport::Progress(const engine::Counters& counters, engine::Moved) {
    // The total is raised to at least the bytes processed. With 0 selected and 50 processed, Line
    // gets 50 of 50 and shows 100%, where a total of 0 would show 0%.
    bar_.Update(counters.processedBytes, std::max(counters.selectedBytes, counters.processedBytes));
}

void CliReport::Notice(const engine::Message& message) {
    // Dropped here, and Status passes on deletions only, so this class does not print the text
    // "interrupted".
    if (message.kind == engine::MessageKind::UserAbort) return;
    Problem(NoticeText(message));
}

void CliReport::Status(const engine::Message& message) {
    if (message.kind == engine::MessageKind::Deleting) Line(NoticeText(message));
}

// Starts from the policy in the settings, which the answers "A" and "N" change for the rest of the
// run. These two must be the single capital letter: "n" skips just this entry. For yes and quit
// the first letter decides, in either case. Any other answer, an empty line included, skips, so
// that a file is overwritten only on a clear yes.
engine::OverwriteAnswer CliReport::AskOverwrite(const engine::EntryReport& entry) {
    if (overwrite_ == Overwrite::All) return engine::OverwriteAnswer::Overwrite;
    if (overwrite_ == Overwrite::Never) {
        return engine::OverwriteAnswer::Skip;
    }
    bar_.Clear();
    const std::optional<std::string> answer = AskTerminal(
        "hbxcli: overwrite " + Named(entry) + "? [y]es, [n]o, [A]ll, [N]one, [q]uit: ", true);
    // No answer counts as quit, so the run stops instead of going on to the next entry.
    if (!answer) {  // no terminal, or interrupted
        quit_ = true;
        return engine::OverwriteAnswer::Abort;
    }
    const std::string& said = *answer;
    if (said == "A") {
        overwrite_ = Overwrite::All;
        return engine::OverwriteAnswer::Overwrite;
    }
    if (said == "N") {
        overwrite_ = Overwrite::Never;
        return engine::OverwriteAnswer::Skip;
    }
    if (!said.empty() && (said[0] == 'q' || said[0] == 'Q')) {
        quit_ = true;
        return engine::OverwriteAnswer::Abort;
    }
    return !said.empty() && (said[0] == 'y' || said[0] == 'Y') ? engine::OverwriteAnswer::Overwrite
                                                               : engine::OverwriteAnswer::Skip;
}

// Asks `accept` just once and does not wait for a disk to be changed: AskAgain becomes GiveUp, and
// other answers pass through. A volume accepted for writing is noted so that Pack can remove it
// after a failure. A path that was not there is kept only when reading.
engine::DiskAnswer CliReport::AskForDisk(const engine::DiskRequest& request,
                                         const std::function<engine::DiskCheck()>& accept) {
    const engine::DiskAnswer answer = accept().answer;
    if (request.writing && answer == engine::DiskAnswer::Accept)
        volumesBegun_.push_back(request.volumePath);
    if (answer != engine::DiskAnswer::AskAgain) return answer;
    if (!request.writing) missingVolume_ = request.volumePath;
    return engine::DiskAnswer::GiveUp;
}

}  // namespace cli
