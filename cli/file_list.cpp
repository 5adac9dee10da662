/*
 * Expands the command line's file and directory arguments into a work list of DOS paths with their
 * host paths. CollectFiles checks each argument on the host, has HostPaths translate it, and hands
 * it to a Collector, which adds a file directly or walks a directory through the DOS search calls.
 * Each directory is then read again on the host, so that what the DOS search missed is reported
 * instead of silently lost. Problems do not stop the collection; they end up in the list's skipped
 * count or failed flag.
 */
#include "cli/file_list.h"

#include <cstdio>
#include <deque>
#include <filesystem>
#include <set>

#include "formats/request_file.h"
#include "platform/dos/dos.h"

namespace cli {
namespace {

namespace fs = std::filesystem;

constexpr std::uint8_t kFindFiles =
    dos::faReadOnly | dos::faHidden | dos::faSysFile | dos::faArchive;
constexpr std::uint8_t kFindDirectories = dos::faDirectory | dos::faHidden | dos::faSysFile;
// The limit is 2,147,483,647 bytes: a file of just that size is taken, one byte more is 2 GiB and
// is left out.
constexpr std::uintmax_t kLargestFile = 0x7FFFFFFF;

bool IsWorkFile(const std::string& name) {
    const std::string_view extension = formats::kWorkFileExtension;
    // The size test comes first because the unsigned subtraction would wrap for a name shorter
    // than the extension.
    return name.size() >= extension.size() &&
           name.compare(name.size() - extension.size(), extension.size(), extension) == 0;
}

class Collector {
public:
    Collector(FileList& list, HostPaths& paths) : list_(list), paths_(paths) {}

    void AddFile(const std::string& dosName, const std::string& hostPath) {
        std::error_code error;
        // On failure file_size returns the largest uintmax_t value, so without the error test an
        // unreadable size would be reported as 2 GiB or more.
        if (fs::file_size(hostPath, error) > kLargestFile && !error) {
            Skip(hostPath, "2 GiB or more, which DOS cannot open");
            return;
        }
        // Both lists grow together, so one index means the same file in each.
        list_.dosNames.push_back(dosName);
        list_.hostPaths.push_back(hostPath);
    }

    // Every file below the directory, breadth-first; `prefix` is its DOS path with "\".
    void AddTree(const std::string& prefix, const std::string& hostDir, bool recurse) {
        std::deque<std::pair<std::string, std::string>> queue = {{prefix, hostDir}};
        while (!queue.empty()) {
            // These are copies, not references into the queue, since pop_front destroys the
            // element.
            const auto [dosDir, host] = queue.front();
            queue.pop_front();
            std::set<std::string> reached;
            // Subdirectories go to the back of the queue, so their files follow those of this
            // directory. With B and C below A, the order is A, B, C, then what lies below B.
            ForEach(dosDir + "*.*", kFindDirectories, [&](const dos::SearchRec& found) {
                // A search with faDirectory also returns plain files, and queueing "." or ".."
                // would walk the same directories again.
                if (!(found.attr & dos::faDirectory) || found.name == "." || found.name == "..")
                    return;
                const std::string hostPath = HostPaths::ToHost(dosDir + found.name);
                // Noted even without recursion, or TellUnreached would call a subdirectory that is
                // merely not entered unreachable.
                reached.insert(fs::path(hostPath).filename().string());
                paths_.TellAlias(hostPath, found.name);
                if (recurse) queue.emplace_back(dosDir + found.name + "\\", hostPath);
            });
            ForEach(dosDir + "*.*", kFindFiles, [&](const dos::SearchRec& found) {
                if (found.attr & dos::faDirectory) return;
                const std::string hostPath = HostPaths::ToHost(dosDir + found.name);
                // Noted before the work file test, so that a work file is not skipped and counted
                // a second time by TellUnreached.
                reached.insert(fs::path(hostPath).filename().string());
                if (IsWorkFile(found.name)) {
                    Skip(hostPath, "a work file of the package");
                    return;
                }
                paths_.TellAlias(hostPath, found.name);
                AddFile(dosDir + found.name, hostPath);
            });
            TellUnreached(host, reached);
        }
    }

private:
    template <typename Visit>
    static void ForEach(const std::string& pattern, std::uint8_t attributes, Visit visit) {
        dos::SearchRec found;
        // FindNext continues the search held in `found`, and the same record is refilled for each
        // hit, so a visitor must copy what it wants to keep.
        for (dos::Error error = dos::FindFirst(pattern, attributes, found); error == dos::errNone;
             error = dos::FindNext(found)) {
            visit(found);
        }
    }

    // The host's entries of a directory that DOS did not list.
    void TellUnreached(const std::string& hostDir, const std::set<std::string>& reached) {
        std::error_code error;
        // If the directory cannot be opened, the iterator equals the end and nothing is told.
        for (const fs::directory_entry& entry : fs::directory_iterator(hostDir, error)) {
            const std::string name = entry.path().filename().string();
            if (reached.contains(name)) continue;
            // The status follows links: a link to a directory counts as a directory, while a
            // dangling one gets the second message.
            const fs::file_status status = entry.status(error);
            if (fs::is_regular_file(status) || fs::is_directory(status)) {
                Skip(entry.path().string(),
                     "not reachable through DOS (deeper than DOS allows, or a link into itself)");
            } else {
                Skip(entry.path().string(), "not a regular file or directory");
            }
        }
    }

    void Skip(const std::string& hostPath, const char* why) {
        std::fprintf(stderr, "hbxcli: %s: left out: %s\n", hostPath.c_str(), why);
        ++list_.skipped;
    }

    FileList& list_;
    HostPaths& paths_;
};

}  // namespace

FileList CollectFiles(const std::vector<std::string>& arguments, bool recurse, HostPaths& paths) {
    FileList list;
    Collector collector(list, paths);
    for (const std::string& argument : arguments) {
        std::error_code error;
        const fs::file_status status = fs::status(argument, error);
        if (error || !fs::exists(status)) {
            std::fprintf(stderr, "hbxcli: %s: no such file or directory\n", argument.c_str());
            list.failed = true;
            continue;
        }
        std::string problem;
        const std::optional<std::string> dos = paths.ToDos(argument, problem);
        if (!dos) {
            std::fprintf(stderr, "hbxcli: %s\n", problem.c_str());
            list.failed = true;
            continue;
        }
        if (fs::is_directory(status)) {
            // The prefix is empty for the current directory, so its files get bare names; "DOCS"
            // becomes "DOCS\", and "C:\" keeps its single backslash.
            const std::string prefix = *dos == "." ? "" : *dos + (dos->back() == '\\' ? "" : "\\");
            collector.AddTree(prefix, argument, recurse);
        } else {
            collector.AddFile(*dos, argument);
        }
    }
    return list;
}

}  // namespace cli
