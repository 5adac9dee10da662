/*
 * Turns the options of a packing command into one engine request and runs it. Pack tests the
 * options first, then finds or makes the archive file, then collects the files and calls the
 * engine function for the kind. The archive comes before the file list so that it can be
 * recognised and taken out of that list. Once the archive step is over, each early return calls
 * removeNew, so that a failed run takes its new file away again.
 */
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "cli/commands.h"
#include "cli/display.h"
#include "cli/file_list.h"
#include "cli/terminal.h"
#include "launcher/directories.h"

namespace cli {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kDefaultVolumeSize = 1457664;  // a 1.44 MB floppy disk
constexpr std::uint32_t kLeastVolumeSize = 32768;

// The comparison is exact: "m" and "max" both give Max, while "MAX" gives nothing and Pack refuses
// it.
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
    const unsigned long long number = std::strtoull(text.c_str(), &end, 10);
    // Without a digit at the front, `end` stays at the start: "k" alone is refused rather than
    // read as 0.
    if (end == text.c_str()) return std::nullopt;
    unsigned long long factor = 1;
    const std::string unit(end);
    if (unit == "k" || unit == "K") factor = 1024;
    if (unit == "m" || unit == "M") factor = 1024 * 1024;
    // A factor of 1 with text left over means an unknown unit: "10x" ends here, while "10k" goes
    // on as 10240.
    if (factor == 1 && !unit.empty()) return std::nullopt;
    const unsigned long long bytes = number * factor;
    // The limit is the largest signed 32-bit number: 2047m is 2146435072 and passes, 2048m is
    // 2147483648 and does not.
    if (bytes > 0x7FFFFFFF) return std::nullopt;
    return static_cast<std::uint32_t>(bytes);
}

// The count travels in the environment, so Pack calls this before it runs the engine. A value
// already set there is replaced; a count of 0 leaves it as it is.
void UseThreads(const Options& options) {
    if (options.threads > 0) ::setenv("HBX_THREADS", std::to_string(options.threads).c_str(), 1);
}

// The stub a self-extracting program begins with: --stub, else the installed or built one.
std::optional<std::string> FindStub(const Options& options) {
    if (!options.stub.empty()) return options.stub;
    // The first directory that holds the file wins, so the order of the list decides which stub is
    // used.
    for (const std::string& dir : launcher::InstalledFileDirs(launcher::OwnProgramDir())) {
        const std::string path = dir + "/XSTUB.OVL";
        if (fs::is_regular_file(path)) return path;
    }
    return std::nullopt;
}

}  // namespace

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
        if (!volumeSize || *volumeSize < kLeastVolumeSize) {
            Complain(options.volumeSize + ": no volume size of at least 32k");
            return kExitUsage;
        }
    }
    int failure = kExitOk;
    // Comes after the tests of method and volume size, so that a wrong command line ends before a
    // password is asked for. An empty password is a valid result and differs from none, which ends
    // the run with `failure`.
    const std::optional<std::string> password = TakePassword(options, true, failure);
    if (!password) return failure;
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
        archive = ExistingArchive(options.archive, paths, exit);
        if (!archive) return exit.code();
    } else if (kind == PackKind::SelfExtracting) {
        // Looked for before an old program is removed, so that a missing stub leaves that program
        // in place.
        const std::optional<std::string> stub = FindStub(options);
        if (!stub) {
            Complain("no XSTUB.OVL found beside hbxcli or in its installation: give --stub");
            return kExitCannotOpen;
        }
        std::error_code copyError;
        // symlink_status looks at the link itself, so a link that points nowhere also counts as
        // existing and needs -y.
        if (fs::exists(fs::symlink_status(options.archive))) {
            if (!options.yes) {
                Complain(options.archive + ": exists (-y replaces it)");
                return kExitCannotOpen;
            }
            fs::remove(options.archive, copyError);  // a link itself, never what it points to
        }
        // Made exclusively: a link put in its place since is never written through.
        if (!copyError) fs::copy_file(*stub, options.archive, copyError);
        if (copyError) {
            Complain(options.archive + ": " + copyError.message());
            return kExitCannotOpen;
        }
        // Set before the name is translated, so that a failure there still removes the copy.
        created = true;
        archive = paths.ToDos(options.archive, error);
    } else {
        if (kind == PackKind::Volumes && fs::exists(options.archive)) {
            Complain(options.archive + ": exists; a multi-volume archive is always new");
            return kExitCannotOpen;
        }
        archive = paths.ToDosCreating(options.archive, created, error);
    }
    // Reads `created` by reference at the time of the call; without a file made by this run it
    // does nothing.
    const auto removeNew = [&] {
        if (created) fs::remove(options.archive);
    };
    if (!archive) {
        Complain(error);
        removeNew();
        return kExitCannotOpen;
    }

    FileList files = CollectFiles(options.names, options.recurse, paths);
    if (files.failed) {
        removeNew();
        return kExitCannotOpen;
    }
    if (files.skipped > 0) exit.Raise(kExitWarnings);
    // The archive itself is no file to pack.
    for (std::size_t i = 0; i < files.hostPaths.size();) {
        std::error_code same;
        // Compares the files themselves, not their paths, so the archive is also found under
        // another spelling or through a link. An error counts as different and keeps the file in
        // the list.
        if (fs::equivalent(files.hostPaths[i], options.archive, same)) {
            // The two vectors belong together by position, so both lose the same index. `i` stays,
            // because the next file has moved into this place.
            files.hostPaths.erase(files.hostPaths.begin() + static_cast<std::ptrdiff_t>(i));
            files.dosNames.erase(files.dosNames.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // Tested after the loop above, since a list that held only the archive is empty by now.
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
    if (kind == PackKind::Volumes) request.volumeSize = *volumeSize;
    if (!options.commentFile.empty()) {
        const std::optional<std::string> comment = paths.ToDos(options.commentFile, error);
        if (!comment) {
            Complain(error);
            removeNew();
            return kExitCannotOpen;
        }
        request.commentFile = *comment;
    }

    ReportSettings settings = SettingsOf(options);
    // Holds `files` by reference, so the list must stay alive and unchanged while the report is in
    // use. A name that is not in the list is shown as its DOS path.
    settings.hostNameOf = [&files](const std::string& dosName) {
        for (std::size_t i = 0; i < files.dosNames.size(); ++i) {
            if (files.dosNames[i] == dosName) return HostPaths::Shown(files.hostPaths[i]);
        }
        return ShownDosPath(dosName);
    };
    // The report keeps a reference to the bar, so the bar is declared first and outlives it.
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
    // A result can be Done and still fatal, so both are tested.
    if (result.outcome != engine::Outcome::Done || result.fatal) {
        // Nothing half-made stays: the new archive, the program or the volumes begun.
        removeNew();
        // removeNew covers only the file named on the command line; the further volumes are known
        // from the report alone. Their DOS paths are translated back first, and one without a host
        // path is passed over.
        for (const std::string& volume : report.volumesBegun()) {
            const std::string host = HostPaths::ToHost(volume);
            if (!host.empty()) fs::remove(host);
        }
    }
    return exit.code();
}

}  // namespace cli
