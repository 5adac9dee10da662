// What hbxcli shows of an operation: the progress bar, one line per entry with -v (standard
// output), every entry that was not done and every notice (standard error), the overwrite
// question by its policy, and volumes that are not there.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/progress.h"
#include "engine/archiver.h"

namespace cli {

enum class Overwrite { Ask, Never, All };

struct ReportSettings {
    bool verbose = false;
    Overwrite overwrite = Overwrite::Never;  // Ask only when standard input is a terminal
    // How a packed file is named in messages: its host path, from its work-list name.
    std::function<std::string(const std::string& dosName)> hostNameOf;
};

class CliReport : public engine::Report {
public:
    CliReport(const ReportSettings& settings, ProgressBar& bar)
        : settings_(settings), bar_(bar), overwrite_(settings.overwrite) {}

    void EntryBegins(const engine::EntryReport& entry) override;
    void EntryEnds(const engine::EntryReport& entry) override;
    void Progress(const engine::Counters& counters, engine::Moved moved) override;
    void Notice(const engine::Message& message) override;
    void Status(const engine::Message& message) override;
    engine::OverwriteAnswer AskOverwrite(const engine::EntryReport& entry) override;
    engine::DiskAnswer AskForDisk(const engine::DiskRequest& request,
                                  const std::function<engine::DiskCheck()>& accept) override;

    // A volume to be read that was not there (the walk gave up at it).
    const std::optional<std::string>& missingVolume() const { return missingVolume_; }
    // The further volumes begun while writing (DOS paths), so that a failed run can remove them.
    const std::vector<std::string>& volumesBegun() const { return volumesBegun_; }
    // The user answered "quit" at the overwrite question.
    bool quit() const { return quit_; }

private:
    std::string Named(const engine::EntryReport& entry) const;
    void Line(const std::string& text) const;
    void Problem(const std::string& text) const;

    ReportSettings settings_;
    ProgressBar& bar_;
    Overwrite overwrite_;
    std::optional<std::string> missingVolume_;
    std::vector<std::string> volumesBegun_;
    bool quit_ = false;
};

// The English text of a notice.
std::string NoticeText(const engine::Message& message);

}  // namespace cli
