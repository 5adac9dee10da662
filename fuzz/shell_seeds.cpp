/*
 * Builds the seeds for the two shell targets, request files and HBX.CFG files, from shell states.
 * A ShellStateBuilder describes a state, RequestOf or ConfigOf encodes it as records, and WithKeys
 * puts the run's keys behind them. The paths in the states refer to the files that
 * ShellMachine::Start lays out, so the two must change together.
 */
#include "fuzz/seeds.h"
#include "fuzz/shell_fixture.h"
#include "shell/shell_state.h"
#include "tests/shell/shell_state_builder.h"

namespace fuzz {
namespace {

using shell::testing::ShellStateBuilder;
using Bytes = std::vector<std::uint8_t>;

// The bytes depend on the order of kShellKeys: Down, Tab, End become 0, 6, 5.
Bytes Keys(std::initializer_list<std::string_view> keys) { return KeyBytes(kShellKeys, keys); }

// The targets take the last size % kRecordSize bytes as keys. This gives back exactly these keys
// if the file is whole records and there are fewer keys than a record has bytes.
Bytes WithKeys(Bytes file, const Bytes& keys) {
    file.insert(file.end(), keys.begin(), keys.end());
    return file;
}

ShellStateBuilder Start() { return ShellStateBuilder("C:\\START"); }

Bytes RequestOf(const shell::ShellState& state, const Bytes& keys = {}) {
    return WithKeys(formats::EncodeRequestFile(shell::MakeRequest(state, "extract", {})), keys);
}

Bytes ConfigOf(const shell::ShellState& state, const Bytes& keys = {}) {
    Bytes file;
    for (const std::string& text : shell::FormatConfigRecords(state)) {
        const formats::RecordBytes record = formats::EncodeRecord(text);
        file.insert(file.end(), record.begin(), record.end());
    }
    return WithKeys(file, keys);
}

}  // namespace

bool WriteShellRequestSeeds(const std::filesystem::path& dir) {
    // The password is the one of the entry GEHEIM in the fixture's ARCHIV.HBX.
    const shell::ShellState archiveOpen =
        Start().Archive("C:\\START\\ARCHIV.HBX").ArchiveOpen().ArchiveFocus(2).Password("Kennwort");
    // Numbers far beyond a normal state, with both focus lines at the largest 16-bit value, and an
    // empty file mask.
    shell::ShellState outOfRange = Start().Sort(99, 7).TwoColumns(12).DirFocus(65535);
    outOfRange.archiveFocus = 65535;
    outOfRange.fileMask = "";
    shell::ShellState cut = Start();
    Bytes cutFile = RequestOf(cut);
    // Keeps records 0 to 6, so record 7, the file mask, is absent. The size is a whole number of
    // records, which leaves no key bytes.
    cutFile.resize(7 * formats::kRecordSize);
    // Several archive paths are chosen for what the fixture holds there: the disk in A: is empty,
    // FEHLT.HBX does not exist, and BRIEF.TXT is plain text.
    const struct {
        const char* name;
        Bytes file;
    } seeds[] = {
        {"first_start", RequestOf(Start())},
        {"sorted_two_columns",
         RequestOf(Start().Sort(5, 1).TwoColumns(3).DirFocus(4), Keys({"Down", "Tab", "End"}))},
        {"archive_open", RequestOf(archiveOpen, Keys({"Down", "End", "Space", "F6"}))},
        {"archive_on_a", RequestOf(Start().Archive("A:\\ARCHIV.HBX").ArchiveOpen())},
        {"hidden_files_and_mask",
         RequestOf(Start().FileTypes(1).FileMask("*.TXT").Selected(3, 4000000000u),
                   Keys({"F9", "F2"}))},
        {"options", RequestOf(Start()
                                  .Method(4)
                                  .DeleteAfterArchiving()
                                  .AskBeforeOverwrite(false)
                                  .Target("C:\\START\\SUB")
                                  .CommentFile("C:\\START\\BRIEF.TXT"),
                              Keys({"Ins", "Ctrl-F2", "Esc", "Shift-Ins"}))},
        {"out_of_range", RequestOf(outOfRange, Keys({"Ins", "Down"}))},
        {"archive_not_there", RequestOf(Start().Archive("C:\\START\\FEHLT.HBX").ArchiveOpen())},
        {"not_an_archive", RequestOf(Start().Archive("C:\\START\\BRIEF.TXT").ArchiveOpen())},
        {"cut_short", cutFile},
    };
    // Stops at the first seed that fails; those written before it stay in the directory.
    for (const auto& seed : seeds) {
        if (!WriteSeed(dir, seed.name, seed.file)) return false;
    }
    return true;
}

bool WriteShellConfigSeeds(const std::filesystem::path& dir) {
    Bytes twoRecords = ConfigOf(Start().Sort(3));
    // Leaves the file types, sort key, layout and options (records 0 and 1) and drops the password
    // and the file mask (records 2 and 3).
    twoRecords.resize(2 * formats::kRecordSize);
    const struct {
        const char* name;
        Bytes file;
    } seeds[] = {
        {"defaults", ConfigOf(Start())},
        {"every_setting", ConfigOf(Start()
                                       .FileTypes(1)
                                       .Sort(6, 1)
                                       .TwoColumns(3)
                                       .Method(0)
                                       .DeleteAfterArchiving()
                                       .AskBeforeOverwrite(false)
                                       .FileMask("*.DOC"),
                                   Keys({"Down", "Tab", "Ctrl-F2"}))},
        {"out_of_range", ConfigOf(Start().FileTypes(7).Sort(9, 2).TwoColumns(4).Method(9))},
        {"two_records", twoRecords},
    };
    for (const auto& seed : seeds) {
        if (!WriteSeed(dir, seed.name, seed.file)) return false;
    }
    return true;
}

}  // namespace fuzz
