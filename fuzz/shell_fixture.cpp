/*
 * Sets up the simulated machine for a shell run and drives the shell on it from start to end.
 * Start resets the machine with the run's keys and lays out the files, after which a target may
 * replace some with its input. Run then works on whatever is there, so the order is Start, Write,
 * Run.
 */
#include "fuzz/shell_fixture.h"

#include "common/common.h"
#include "platform/dos/dos.h"
#include "shell/shell_app.h"
#include "tests/engine/archive_builder.h"
#include "tests/engine/volume_sets.h"

namespace fuzz {
namespace {

using engine_test::Writer;

std::vector<std::uint8_t> StartArchive() {
    engine_test::ArchiveBuilder builder("Archivkommentar");
    engine_test::ArchiveMember brief =
        engine_test::MakeEntry("BRIEF", engine_test::TextData(900), Writer::Greedy, "DATEN\\");
    brief.comment = "Dateikommentar";
    builder.Add(brief);
    engine_test::ArchiveMember locked =
        engine_test::MakeEntry("GEHEIM", engine_test::TextData(200), Writer::Stored);
    locked.password = "Kennwort";
    builder.Add(locked);
    engine_test::ArchiveMember gone =
        engine_test::MakeEntry("WEG", engine_test::TextData(30), Writer::Stored);
    gone.status = 0x80;
    builder.Add(gone);
    builder.Add(engine_test::MakeEntry("LEER", {}, Writer::Stored));
    return builder.bytes();
}

}  // namespace

ShellMachine::ShellMachine()
    : machine_({{.letter = 'C'}, {.letter = 'A', .removable = true, .capacity = 60000}}) {}

void ShellMachine::Start(const std::string& keys) {
    // Built on the first call and reused, since its content does not depend on the input.
    static const std::vector<std::uint8_t> archive = StartArchive();
    machine_.Start(keys);
    machine_.Write("C:\\START\\BRIEF.TXT", "Lieber Leser\r\n");
    machine_.Write("C:\\START\\BILD.PCX", std::string(1500, 'x'));
    machine_.Write("C:\\START\\ARCHIV.HBX", archive);
    machine_.Write("C:\\START\\SUB\\A.TXT", "aaaa");
    machine_.Write("C:\\START\\SUB\\B.DOC", "bb");
    machine_.MakeDirectory("C:\\WORK");
    machine_.Write("C:\\PROG\\HBX.HLP", "Hilfe zur Shell\r\n\r\nF1 zeigt diese Hilfe.\r\n");
    // Comes after the writes, because they are what puts C:\START on the machine.
    if (dos::ChangeDirectory("C:\\START") != dos::errNone) Finding("C:\\START cannot be entered");
}

void ShellMachine::Run() {
    {
        // The inner block ends the app's life before Finish checks the file handles, so what its
        // destructor releases is not counted as open. FatalEnd needs app.io() and therefore stays
        // inside the block.
        shell::TShellApp app({"C:\\START", "C:\\WORK\\", "C:\\PROG\\"});
        const std::optional<common::FatalError> fatal = app.Run();
        if (fatal) common::FatalEnd(app.io(), *fatal);
    }
    machine_.Finish();
}

}  // namespace fuzz
