// XSTUB.OVL with archives behind it, built by the engine tests' own archive writer (entry
// data from the codec test kit's block builder, independent of the engine), run as NAME.EXE on
// a temporary drive table with the headless console.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

#include "formats/little_endian.h"
#include "stub/stub_length.h"
#include "tests/engine/archive_builder.h"
#include "tests/engine/engine_run.h"
#include "tests/engine/volume_sets.h"

namespace engine_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

namespace fs = std::filesystem;

// Result of one run of NAME.EXE. The defaults are what a caller gets when the run is killed at the
// time limit: exit code -1 and three empty strings, because Launch returns before it reads the
// files.
struct StubRun {
    int exitCode = -1;
    std::string screens;  // every dump, one after the other (console mode)
    std::string out;      // standard output
    std::string err;      // standard error
};

// Files of a run beside the drives: its input, its output and the screen dumps.
constexpr const char* kRunFiles[] = {"in", "out", "err", "screen"};

// Each test gets a new machine_, so nothing carries over between tests. The usual course is to
// build an archive, put it behind the stub with MakeProgram, call Run or RunLines, and then
// compare the captured text and the host files. Several runs within one test do share the
// directories, so such tests clear or compare them themselves.
class StubTest : public ::testing::Test {
protected:
    // C:\OUT is the default target of Run and RunLines and has to exist beforehand, since the stub
    // refuses a missing target instead of creating it.
    StubTest() { fs::create_directories(machine_.c() / "OUT"); }

    // The parent of drive C's host directory. The drive table, the machine state and the files of
    // a run lie here, outside C: itself, so the program does not meet them among its own files.
    fs::path root() const { return machine_.c().parent_path(); }
    fs::path exe() const { return machine_.c() / "NAME.EXE"; }

    // NAME.EXE: the stub as the shell copies it, then the archive.
    void MakeProgram(const Bytes& archive) const {
        // Overwriting starts again from the bare stub, so a second MakeProgram in the same test
        // replaces the old archive instead of appending behind it.
        fs::copy_file(HBX_STUB_PATH, exe(), fs::copy_options::overwrite_existing);
        // The stream is a temporary and is closed at the end of this statement. Launch depends on
        // that: Linux refuses to execute a file that is still open for writing.
        std::ofstream(exe(), std::ios::binary | std::ios::app)
            .write(reinterpret_cast<const char*>(archive.data()),
                   static_cast<std::streamsize>(archive.size()));
    }

    // NAME.EXE on the headless console with `keys`.
    StubRun Run(const std::string& keys,
                const std::vector<std::string>& arguments = {"C:\\OUT"}) const {
        // The keys travel in the environment and standard input stays empty. A script must hold
        // every key the run waits for, including the one that closes the final screen.
        return Launch({"HBX_CONSOLE=headless", "HBX_SCREEN=" + (root() / "screen").string(),
                       "HBX_KEYS=" + keys},
                      "", arguments);
    }
    // NAME.EXE without a terminal: `input` on standard input, the output into files.
    StubRun RunLines(const std::string& input,
                     const std::vector<std::string>& arguments = {"C:\\OUT"}) const {
        // No console setting is passed, so the program finds files on all three standard
        // descriptors and works line by line.
        return Launch({}, input, arguments);
    }

    Bytes Read(const fs::path& path) const {
        const std::string text = testkit::ReadHostFile(path);
        return {text.begin(), text.end()};
    }
    fs::path Out(const std::string& relative) const { return machine_.c() / "OUT" / relative; }
    // Every file below the machine's root but the program, the drive table, the machine state
    // and the files of a run.
    std::vector<std::string> Files() const {
        // Directories are listed as well as files, so a directory left behind by a refused entry
        // shows up in a comparison. Links are listed but not entered.
        std::vector<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(root())) {
            // Names are relative to the root, and the exclusions match the whole relative name. A
            // file named "out" is therefore ignored only at the top; "c/OUT/out" would still be
            // reported.
            const std::string name = fs::relative(entry.path(), root()).string();
            if (name == "drives" || name == "machine" || name == "c/NAME.EXE" ||
                std::find(std::begin(kRunFiles), std::end(kRunFiles), name) !=
                    std::end(kRunFiles)) {
                continue;
            }
            files.push_back(name);
        }
        // Directory iteration has no defined order; sorting makes the result comparable with a
        // literal list and with an earlier call.
        std::sort(files.begin(), files.end());
        return files;
    }

    TempMachine machine_;

private:
    // Runs NAME.EXE from C:\ on the machine's drives with `settings` added to the environment
    // and `input` as standard input; a run that does not end in 30 s is killed (exit code -1).
    StubRun Launch(const std::vector<std::string>& settings, const std::string& input,
                   const std::vector<std::string>& arguments) const {
        // Removes what the last run left, so that old dumps or output cannot pass for those of
        // this run.
        for (const char* name : kRunFiles) fs::remove(root() / name);
        // Without the saved machine state each run starts alike, also when a test runs the program
        // several times.
        fs::remove(root() / "machine");
        testkit::WriteHostFile(root() / "in", input);
        // This is the child's whole environment. Nothing is inherited from the test process, so
        // variables set on the host cannot change a result.
        std::vector<std::string> environment = {"HBX_DRIVES=" + (root() / "drives").string(),
                                                "HBX_MACHINE=" + (root() / "machine").string()};
        environment.insert(environment.end(), settings.begin(), settings.end());
        std::vector<std::string> argv = {exe().string()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        // Empties the stdio buffers before the fork, so that the child does not get a copy of
        // output still pending in the test process.
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            // The pointers refer to the strings of argv and environment, which stay alive and
            // unchanged until execve. The casts only satisfy its signature, as execve does not
            // modify the strings.
            std::vector<char*> args, envp;
            for (const std::string& argument : argv)
                args.push_back(const_cast<char*>(argument.c_str()));
            for (const std::string& variable : environment)
                envp.push_back(const_cast<char*>(variable.c_str()));
            // execve finds the end of both arrays by a null pointer.
            args.push_back(nullptr);
            envp.push_back(nullptr);
            const int in = open((root() / "in").c_str(), O_RDONLY);
            const int out = open((root() / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int err = open((root() / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            // The conditions run left to right and stop at the first failure. The directory change
            // comes after the files are open but before execve, so exe() has to be an absolute
            // path.
            if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 ||
                dup2(err, 2) < 0 || chdir(machine_.c().c_str()) != 0) {
                // _exit leaves without running the exit handlers of the copied test process. 126
                // means the setup failed and 127 that the program could not be started; both
                // differ from the 0 and 1 that the tests expect of the stub.
                _exit(126);
            }
            execve(argv[0].c_str(), args.data(), envp.data());
            _exit(127);
        }
        StubRun run;
        int status = 0;
        // A steady clock, so that setting the system time during a run neither shortens nor
        // extends the limit.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // With WNOHANG the call returns 0 while the child is still running, which lets the loop
        // watch the deadline between polls.
        while (waitpid(child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(child, SIGKILL);
                // Waits for the killed child so that no zombie process remains.
                waitpid(child, &status, 0);
                return run;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // A run ended by a signal is given as 128 plus its number, as shells do: a segmentation
        // fault, signal 11, gives 139 and cannot be taken for a normal exit with 0 or 1.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        // The files are read only after the child has ended, when everything it wrote is in them.
        run.screens = testkit::ReadHostFile(root() / "screen");
        run.out = testkit::ReadHostFile(root() / "out");
        run.err = testkit::ReadHostFile(root() / "err");
        return run;
    }
};

// The stub holds a marker followed by a four-byte length that must equal the size of the file. As
// MakeProgram appends the archive directly to the stub, that length is also the offset where the
// archive begins in NAME.EXE.
TEST(StubLengthTest, TheStubCarriesItsOwnSize) {
    std::ifstream in(HBX_STUB_PATH, std::ios::binary);
    const Bytes stub{std::istreambuf_iterator<char>(in), {}};
    const auto& marker = stub::kStubLengthMarker;
    const auto at = std::search(stub.begin(), stub.end(), marker.begin(), marker.end());
    // Has to be an assertion that ends the test: the next search starts at at + 1, which would lie
    // beyond the end if the marker were not found.
    ASSERT_NE(at, stub.end());
    // The marker may occur only once, or a search for it could stop at the wrong place and read
    // other bytes as the length.
    EXPECT_EQ(std::search(at + 1, stub.end(), marker.begin(), marker.end()), stub.end());
    const std::size_t value = at - stub.begin() + marker.size();
    // Makes sure that all four bytes of the length lie inside the file before GetLong reads them.
    ASSERT_LE(value + 4, stub.size());
    EXPECT_EQ(formats::GetLong(stub.data() + value), stub.size());
    EXPECT_TRUE(stub::IsBareStub(stub));  // what "SEA" completes
}

TEST_F(StubTest, TheStubAloneEndsAtOnce) {
    MakeProgram({});
    EXPECT_EQ(fs::file_size(exe()), fs::file_size(HBX_STUB_PATH));
    // No keys are supplied, so the run has to end without any answer. With no archive behind the
    // stub, the title appears but the question does not.
    const StubRun run = Run("");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_THAT(run.screens, HasSubstr("Hyperbale 2.0"));
    EXPECT_THAT(run.screens, Not(HasSubstr("Entpacken starten")));
    EXPECT_EQ(Files(), (std::vector<std::string>{"a", "a/1", "c", "c/OUT", "c/WORK"}));
}

TEST_F(StubTest, UnpacksEveryKindOfEntryWithItsPath) {
    // The literal is split after \x81 because a hex escape takes in every hex digit that follows,
    // and the "c" of "ck" would become part of it. The bytes 01 and 81 appear on the screen as ☺
    // and ü.
    ArchiveBuilder builder(
        "Willkommen\r\n\x01 Gl\x81"
        "ck!\r\n");
    std::vector<ArchiveMember> members = {
        MakeEntry("STORED", NoiseData(40000, 1), Writer::Stored),
        MakeEntry("LIT", TextData(5000), Writer::Literals, "SUB\\"),
        MakeEntry("GREEDY", TextData(70000), Writer::Greedy, "SUB\\DEEPER\\"),
        MakeEntry("FIXED", TextData(33000), Writer::Fixed),
        MakeEntry("EMPTY", {}),
        MakeEntry("PROG", TextData(100)),
    };
    members[0].extension = "BIN";
    // Only GREEDY has this flag set. The comparison further down still expects its data back byte
    // for byte.
    members[2].foldCrLf = true;
    // An empty extension also drops the dot: the file is expected as "FIXED", while entries with
    // the default extension end in ".TXT".
    members[3].extension = "";
    members[3].comment = "ein Kommentar, der nicht entpackt wird";
    members[5].extension = "EXE";
    members[5].attributes = 0x21;  // read-only
    for (const ArchiveMember& member : members) builder.Add(member);
    MakeProgram(builder.bytes());
    testkit::WriteHostFile(Out("PROG.EXE"), std::string("an old read-only file"));
    // The existing file is read-only too, so extraction has to get past the protection of the old
    // file before it can put the new one in its place.
    fs::permissions(Out("PROG.EXE"), fs::perms::owner_read);

    // The first Enter accepts the default answer to the question, the second closes the final
    // screen.
    const StubRun run = Run("Enter Enter");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_THAT(run.screens, HasSubstr("Willkommen\n☺ Glück!"));
    // The announcement holds 0 files and 0 bytes although six entries follow. The real count, 6,
    // appears in the summary on standard output.
    EXPECT_THAT(run.screens,
                HasSubstr("Dieses Programm entpackt 0 Datei(en) mit einer Größe von 0 Bytes!"));
    EXPECT_THAT(run.screens, HasSubstr("C:\\OUT\\SUB\\DEEPER\\GREEDY.TXT    CRC OK"));
    EXPECT_THAT(run.screens, HasSubstr("Drücken Sie eine Taste um fortzufahren"));
    EXPECT_THAT(run.screens, Not(HasSubstr("ein Kommentar")));
    // After the closing key the screen is cleared, and the summary follows on the terminal.
    EXPECT_THAT(run.screens,
                testing::EndsWith("fortzufahren\n\f\n" + std::string(25, '\n') + "\f\n"));
    // With the console in use, this summary is all that reaches standard output, hence the
    // comparison of the whole text.
    EXPECT_EQ(run.out, "6 Datei(en) entpackt nach C:\\OUT\\\n");
    EXPECT_EQ(Read(Out("STORED.BIN")), members[0].data);
    EXPECT_EQ(Read(Out("SUB/LIT.TXT")), members[1].data);
    EXPECT_EQ(Read(Out("SUB/DEEPER/GREEDY.TXT")), members[2].data);
    EXPECT_EQ(Read(Out("FIXED")), members[3].data);
    EXPECT_EQ(fs::file_size(Out("EMPTY.TXT")), 0u);
    EXPECT_EQ(Read(Out("PROG.EXE")), members[5].data);
    const fs::perms perms = fs::status(Out("PROG.EXE")).permissions();
    EXPECT_EQ(perms & (fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec),
              fs::perms::none)
        << "no execute bit from the extension";
    EXPECT_EQ(perms & fs::perms::owner_write, fs::perms::none) << "read-only restored";
    // Neither entry changes the date that MakeEntry gives it. Files that merely kept their time of
    // writing would normally differ.
    EXPECT_EQ(fs::last_write_time(Out("STORED.BIN")), fs::last_write_time(Out("SUB/LIT.TXT")))
        << "both dated as their entries";
}

TEST_F(StubTest, TheFirstCharacterOfTheAnswerDecides) {
    ArchiveBuilder builder;
    builder.Add(MakeEntry("DATEI", TextData(1000)));
    MakeProgram(builder.bytes());
    // Enter alone means yes, as the capital J in the question suggests. Otherwise the first
    // character decides in either case, so "ja" counts as J and "x" as no.
    const std::pair<std::string, bool> answers[] = {
        {"Enter", true},    {"J Enter", true},  {"j Enter", true},  {"\"ja\" Enter", true},
        {"n Enter", false}, {"N Enter", false}, {"x Enter", false},
    };
    for (const auto& [keys, starts] : answers) {
        SCOPED_TRACE(keys);
        // A file from the previous answer would make the check below succeed or fail for the wrong
        // reason.
        fs::remove(Out("DATEI.TXT"));
        // A yes needs one more Enter to close the final screen; a no ends the run at once.
        // Declining is no error and also gives exit code 0.
        const StubRun run = Run(starts ? keys + " Enter" : keys);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(fs::exists(Out("DATEI.TXT")), starts);
    }
}

TEST_F(StubTest, HostileNamesWriteNothingOutsideTheTarget) {
    ArchiveBuilder builder;
    const Bytes data = TextData(300);
    // Eight of the nine entries must be refused: parent steps, a drive, a path from the root, a
    // wildcard, a control character, an empty name and a directory of 62 characters. "A\..\..\"
    // looks harmless at its start but climbs one level above the target: into A, back, then up.
    for (const ArchiveMember& member : {
             MakeEntry("UP", data, Writer::Greedy, "..\\"),
             MakeEntry("DRIVE", data, Writer::Greedy, "C:\\"),
             MakeEntry("ROOT", data, Writer::Greedy, "\\WORK\\"),
             MakeEntry("DEEP", data, Writer::Greedy, "A\\..\\..\\"),
             MakeEntry("WILD?", data),
             MakeEntry("CTL\x07", data),
             MakeEntry("", data),
             MakeEntry("LONG", data, Writer::Greedy, std::string(62, 'X') + "\\"),
             MakeEntry("GOOD", data),
         }) {
        builder.Add(member);
    }
    MakeProgram(builder.bytes());
    // The target lies one level deeper than usual, so a single step up would land in C:\OUT, where
    // Files() would show the stray file.
    fs::create_directories(machine_.c() / "OUT" / "IN");
    const StubRun run = Run("Enter Enter", {"C:\\OUT\\IN"});
    EXPECT_EQ(run.exitCode, 1) << "entries were skipped";
    EXPECT_THAT(run.screens, HasSubstr("Unzulässiger Name! Datei übersprungen."));
    EXPECT_EQ(run.out,
              "1 Datei(en) entpackt nach C:\\OUT\\IN\\, 8 übersprungen (unzulässiger Name: 8)\n");
    // The whole tree is compared. Besides the one good file there may be no new directory either,
    // such as the "A" from the path of DEEP.
    EXPECT_EQ(Files(), (std::vector<std::string>{"a", "a/1", "c", "c/OUT", "c/OUT/IN",
                                                 "c/OUT/IN/GOOD.TXT", "c/WORK"}));
}

// A link in the target is never followed: an entry whose path runs through one is refused,
// a link in the place of a file is replaced.
TEST_F(StubTest, LinksInTheTargetAreNeverFollowed) {
    ArchiveBuilder builder;
    builder.Add(MakeEntry("X", TextData(300), Writer::Greedy, "SUB\\"));
    builder.Add(MakeEntry("FILE", TextData(200)));
    MakeProgram(builder.bytes());
    fs::create_directories(root() / "elsewhere");
    testkit::WriteHostFile(root() / "outside.txt", std::string("outside"));
    // SUB is a link to a directory and part of the path of X, so X is refused. FILE.TXT is itself
    // a link and stands where an entry goes, so it is replaced.
    fs::create_symlink(root() / "elsewhere", Out("SUB"));
    fs::create_symlink(root() / "outside.txt", Out("FILE.TXT"));
    const StubRun run = Run("Enter Enter");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.screens, HasSubstr("SUB\\X.TXT   Unzulässiger Name! Datei übersprungen."));
    EXPECT_TRUE(fs::is_empty(root() / "elsewhere"));
    // Opening FILE.TXT for writing through the link would have changed this file.
    EXPECT_EQ(testkit::ReadHostFile(root() / "outside.txt"), "outside");
    // is_symlink looks at the link itself. Read below would follow one, so the content alone would
    // not prove that a regular file took its place.
    EXPECT_FALSE(fs::is_symlink(Out("FILE.TXT")));
    EXPECT_EQ(Read(Out("FILE.TXT")), TextData(200));
}

TEST_F(StubTest, ATargetThatIsNoDirectoryIsRefusedAndNothingIsUnpacked) {
    ArchiveBuilder builder;
    builder.Add(MakeEntry("DATEI", TextData(100)));
    MakeProgram(builder.bytes());
    testkit::WriteHostFile(machine_.c() / "KEIN.DIR", std::string("a file"));
    // A missing directory, a file in place of one, and a missing directory below another missing
    // one. The key script is empty, since the refusal has to come before the question.
    for (const char* target : {"C:\\FEHLT", "C:\\KEIN.DIR", "C:\\FEHLT\\TIEFER"}) {
        SCOPED_TRACE(target);
        const std::vector<std::string> before = Files();
        const StubRun run = Run("", {target});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_THAT(run.screens,
                    HasSubstr("Selbstentpacker\nAufruf: NAME [Zielverzeichnis]  (ohne: aktuelles "
                              "Verzeichnis)\nZielverzeichnis nicht gefunden: " +
                              std::string(target) + "\n"));
        EXPECT_THAT(run.screens, Not(HasSubstr("Entpacken starten")));
        // The stub must not create the missing directories in the attempt.
        EXPECT_EQ(Files(), before);
    }
}

TEST_F(StubTest, ABadCheckValueKeepsTheExistingFile) {
    ArchiveBuilder builder;
    // Add returns the offset of the entry within the archive. Stored data lies there unpacked, so
    // one flipped bit changes one byte of the content and is noticed through the check value
    // rather than by the decoder.
    const std::uint32_t at = builder.Add(MakeEntry("DATEI", TextData(20000), Writer::Stored));
    ArchiveMember sealed = MakeEntry("GEHEIM", TextData(100));
    sealed.password = "pw";
    builder.Add(sealed);
    Bytes archive = builder.bytes();
    archive[at + 35 + 3 + 100] ^= 0x20;  // a data byte of the stored block
    MakeProgram(archive);
    testkit::WriteHostFile(Out("DATEI.TXT"), std::string("the file as it was"));

    const StubRun run = Run("Enter Enter");
    EXPECT_EQ(run.exitCode, 1) << "a damaged archive is no success";
    EXPECT_THAT(run.screens, HasSubstr("C:\\OUT\\DATEI.TXT    Bad CRC! Datei übersprungen"));
    // The sealed entry is counted under Bad CRC as well, which makes two: without a password its
    // data does not match the check value.
    EXPECT_EQ(run.out, "0 Datei(en) entpackt nach C:\\OUT\\, 2 übersprungen (Bad CRC: 2)\n");
    EXPECT_EQ(testkit::ReadHostFile(Out("DATEI.TXT")), "the file as it was");
    EXPECT_FALSE(fs::exists(Out("GEHEIM.TXT"))) << "the stub has no password";
    // No partly written or temporary file may remain beside the old DATEI.TXT.
    EXPECT_EQ(Files(),
              (std::vector<std::string>{"a", "a/1", "c", "c/OUT", "c/OUT/DATEI.TXT", "c/WORK"}));
}

TEST_F(StubTest, AContinuedEntryGoesOnInTheNextVolumeBesideTheProgram) {
    ArchiveBuilder builder;
    const Bytes data = TextData(50000);
    const std::uint32_t at = builder.Add(MakeEntry("TEIL", data));
    // Splits the archive inside its only entry: the part before the entry, the entry itself and
    // the cut at 700 give two volumes. The first goes behind the stub, the second becomes
    // NAME.001.
    const std::vector<Bytes> volumes =
        CutEntry(Prefix(builder.bytes(), at), EntryAt(builder.bytes(), at), {700});
    MakeProgram(volumes[0]);

    // Not there yet: the prompt comes back with why (on a fixed drive no disk key is named),
    // and Esc gives up.
    StubRun run = Run("Enter Enter Esc Enter");
    EXPECT_THAT(run.screens, HasSubstr(" ESC Schließen   NAME.001 nicht gefunden\n"
                                       "Einlegen der nächsten Disk C:\\NAME.001 und ENTER um "
                                       "fortzufahren!\n"));
    EXPECT_FALSE(fs::exists(Out("TEIL.TXT")));

    testkit::WriteHostFile(machine_.c() / "NAME.001", volumes[1]);
    // The volume is there now, so the second Enter confirms the prompt with success. On the
    // console the prompt appears even when the file is already present, unlike in line mode.
    run = Run("Enter Enter Enter");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_THAT(run.screens,
                HasSubstr("Einlegen der nächsten Disk C:\\NAME.001 und ENTER um fortzufahren!"));
    EXPECT_EQ(Read(Out("TEIL.TXT")), data);
}

TEST_F(StubTest, ADamagedEntryHeaderStopsTheExtraction) {
    ArchiveBuilder builder;
    builder.Add(MakeEntry("ERST", TextData(100)));
    const std::uint32_t second = builder.Add(MakeEntry("ZWEIT", TextData(100)));
    Bytes archive = builder.bytes();
    // Zeroing the first byte of the second entry makes its header unrecognisable, so the stub
    // cannot tell where a further entry would begin.
    archive[second] = 0;
    MakeProgram(archive);
    const StubRun run = Run("Enter Enter Enter");
    EXPECT_EQ(run.exitCode, 1) << "the entries behind the damage are missing";
    EXPECT_THAT(run.screens, HasSubstr(" Struktur von NAME.EXE ist zerstört"));
    // The damaged entry is not counted as skipped; the summary only says that the archive is
    // incomplete. The file unpacked before the damage stays.
    EXPECT_EQ(run.out, "1 Datei(en) entpackt nach C:\\OUT\\, Archiv unvollständig\n");
    EXPECT_TRUE(fs::exists(Out("ERST.TXT")));
    EXPECT_FALSE(fs::exists(Out("ZWEIT.TXT")));
}

TEST_F(StubTest, AProgramCutInsideAnEntrySaysTheArchiveIsIncomplete) {
    ArchiveBuilder builder;
    builder.Add(MakeEntry("ERST", TextData(3000)));
    const std::uint32_t cut = builder.Add(MakeEntry("ZWEIT", NoiseData(5000, 2), Writer::Stored));
    builder.Add(MakeEntry("DRITT", TextData(3000)));
    // Cuts 1000 bytes into the 5000 data bytes of ZWEIT. Two reports follow: the check value of
    // ZWEIT fails, and the structure is damaged because nothing can be read behind it. DRITT is
    // never reached and so appears in no count.
    MakeProgram(Prefix(builder.bytes(), cut + 35 + 3 + 1000));
    const StubRun run = Run("Enter Enter Enter");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.screens, HasSubstr("C:\\OUT\\ZWEIT.TXT    Bad CRC! Datei übersprungen"));
    EXPECT_THAT(run.screens, HasSubstr(" Struktur von NAME.EXE ist zerstört"));
    EXPECT_EQ(run.out,
              "1 Datei(en) entpackt nach C:\\OUT\\, 1 übersprungen (Bad CRC: 1), "
              "Archiv unvollständig\n");
    EXPECT_TRUE(fs::exists(Out("ERST.TXT")));
    EXPECT_FALSE(fs::exists(Out("ZWEIT.TXT")));
    EXPECT_FALSE(fs::exists(Out("DRITT.TXT")));
}

// ---- Without a terminal: plain lines ------------------------------------------------------

class StubLinesTest : public StubTest {
protected:
    // The base class has created the drives by now, and eins and zwei already have their values:
    // member initialisers run before the constructor body, even though they are declared further
    // down.
    StubLinesTest() {
        ArchiveBuilder builder("Willkommen\r\n");
        builder.Add(MakeEntry("EINS", eins));
        // ZWEI has to stay the last entry, since the failure cases reach its data by counting back
        // from the end of the archive.
        builder.Add(MakeEntry("ZWEI", zwei, Writer::Greedy, "SUB\\"));
        archive = builder.bytes();
        secondEntry = static_cast<std::uint32_t>(archive.size()) -
                      static_cast<std::uint32_t>(EntryAt(archive, 12 + 12).fixedPart.size());
        MakeProgram(archive);
    }
    // Out("") is the target directory itself. It is created again because the stub refuses a
    // missing target.
    void Clear() { fs::remove_all(Out("")), fs::create_directories(Out("")); }

    // The noise in zwei hardly compresses, so its packed data is long enough for the byte 100 from
    // the end and the cut 500 from the end to fall inside it.
    const Bytes eins = TextData(3000), zwei = NoiseData(2000, 5);
    Bytes archive;
    std::uint32_t secondEntry = 0;
};

// Everything printed before the question for the archive of this fixture. Its comment line ends in
// CR LF and comes out with a plain newline. Archives with another comment, or none, need a
// different expectation.
constexpr char kIntro[] =
    "\n\nHyperbale 2.0 - Selbstentpacker\n"
    "Aufruf: NAME [Zielverzeichnis]  (ohne: aktuelles Verzeichnis)\n"
    "\n"
    "               -=> HBX 2.0 Selbstentpackendes Archiv <=-\n"
    "Willkommen\n"
    "\n"
    "Dieses Programm entpackt 0 Datei(en) mit einer Größe von 0 Bytes!\n";

TEST_F(StubLinesTest, TheAnswerIsALineOfInputAndNothingWaitsForAKey) {
    // An empty line takes the default and starts, whereas input that ends without a line means no.
    // A script with nothing on standard input therefore unpacks nothing.
    const std::pair<std::string, bool> answers[] = {
        {"J\n", true}, {"j\n", true},  {"\n", true},   {"ja\r\n", true},
        {"", false},   {"n\n", false}, {"N\n", false}, {"x\n", false},
    };
    for (const auto& [input, starts] : answers) {
        SCOPED_TRACE(input);
        Clear();
        const StubRun run = RunLines(input);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err, "");
        // The stub repeats the answer after the question, without its line end: "ja\r\n" appears
        // as "ja". For empty input find_first_of returns npos, and substr then gives the whole,
        // empty string.
        const std::string answered = input.substr(0, input.find_first_of("\r\n"));
        const std::string expected = std::string(kIntro) + "Entpacken starten (J/n): " + answered +
                                     "\n" +
                                     (starts ? "C:\\OUT\\EINS.TXT    CRC OK\n"
                                               "C:\\OUT\\SUB\\ZWEI.TXT    CRC OK\n"
                                               "2 Datei(en) entpackt nach C:\\OUT\\\n"
                                             : "");
        // Equality of the whole output also proves that no request for a closing key is printed.
        EXPECT_EQ(run.out, expected);
        EXPECT_EQ(fs::exists(Out("EINS.TXT")), starts);
        if (starts) {
            EXPECT_EQ(Read(Out("EINS.TXT")), eins);
            EXPECT_EQ(Read(Out("SUB/ZWEI.TXT")), zwei);
        }
    }
}

TEST_F(StubLinesTest, FailuresAreSaidAndEndWithExitCodeOne) {
    Bytes flipped = archive;
    // Counting from the end reaches ZWEI, the last entry, whatever the packed size of EINS.
    // Flipping one bit leaves the length of the archive unchanged.
    flipped[flipped.size() - 100] ^= 0x10;  // a data byte of ZWEI
    struct Case {
        const char* what;
        Bytes archive;
        std::vector<std::string> arguments;
        std::string out;  // what follows the question's line
        std::string err;
        std::vector<std::string> files;  // below OUT
    };
    const Case cases[] = {
        {"a flipped byte",
         flipped,
         {"C:\\OUT"},
         "C:\\OUT\\EINS.TXT    CRC OK\n"
         "C:\\OUT\\SUB\\ZWEI.TXT    Bad CRC! Datei übersprungen\n"
         "1 Datei(en) entpackt nach C:\\OUT\\, 1 übersprungen (Bad CRC: 1)\n",
         "",
         {"EINS.TXT", "SUB"}},
        {"cut inside the last entry",
         Prefix(archive, archive.size() - 500),
         {"C:\\OUT"},
         "C:\\OUT\\EINS.TXT    CRC OK\n"
         "C:\\OUT\\SUB\\ZWEI.TXT    Bad CRC! Datei übersprungen\n"
         "1 Datei(en) entpackt nach C:\\OUT\\, 1 übersprungen (Bad CRC: 1), Archiv "
         "unvollständig\n",
         "Struktur von NAME.EXE ist zerstört\n",
         {"EINS.TXT", "SUB"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        MakeProgram(c.archive);
        const StubRun run = RunLines("J\n", c.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, std::string(kIntro) + "Entpacken starten (J/n): J\n" + c.out);
        // A bad entry is reported among the results on standard output. Only damage to the
        // archive's structure goes to standard error, so the first case expects it empty.
        EXPECT_EQ(run.err, c.err);
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(Out(""))) {
            files.push_back(entry.path().filename().string());
        }
        std::sort(files.begin(), files.end());
        // Only the top level is listed. SUB is expected in both cases although its single entry
        // failed, because the directory is made before the check value is known.
        EXPECT_EQ(files, c.files);
    }
}

TEST_F(StubLinesTest, AMissingTargetDirectoryUnpacksNothing) {
    const std::vector<std::string> before = Files();
    const StubRun run = RunLines("J\n", {"C:\\FEHLT"});
    EXPECT_EQ(run.exitCode, 1);
    // The output stops after the usage line: neither the archive's comment nor the question
    // appears, so the target is checked before them.
    EXPECT_EQ(run.out,
              "\n\nHyperbale 2.0 - Selbstentpacker\n"
              "Aufruf: NAME [Zielverzeichnis]  (ohne: aktuelles Verzeichnis)\n");
    EXPECT_EQ(run.err, "Zielverzeichnis nicht gefunden: C:\\FEHLT\n");
    EXPECT_EQ(Files(), before);
}

TEST_F(StubLinesTest, TheNextVolumeIsAskedForWithALine) {
    ArchiveBuilder builder;
    const Bytes data = TextData(50000);
    const std::uint32_t at = builder.Add(MakeEntry("TEIL", data));
    const std::vector<Bytes> volumes =
        CutEntry(Prefix(builder.bytes(), at), EntryAt(builder.bytes(), at), {700});
    MakeProgram(volumes[0]);
    const std::string prompt =
        "Einlegen der nächsten Disk C:\\NAME.001 und ENTER um fortzufahren! ";
    // Starts with a newline because the prompt leaves the cursor on its own line when the input
    // ends.
    const std::string givenUp = "\n0 Datei(en) entpackt nach C:\\OUT\\, abgebrochen\n";

    // Not there: the input ends at the prompt, the entry is not written, and the run says so.
    Clear();
    // Taken after Clear and before the run, so that any trace of the unfinished entry shows as a
    // difference.
    const std::vector<std::string> before = Files();
    StubRun run = RunLines("J\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.out, testing::EndsWith("Entpacken starten (J/n): J\n" + prompt + givenUp));
    EXPECT_EQ(Files(), before) << "nothing left behind";

    // An empty line with the volume still not there: why, and the prompt again.
    run = RunLines("J\n\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.out, testing::EndsWith(prompt + "\n" + prompt + givenUp));
    EXPECT_EQ(run.err, "NAME.001 nicht gefunden\n");

    // There already: the run goes on without a line for it, so that a script needs none.
    testkit::WriteHostFile(machine_.c() / "NAME.001", volumes[1]);
    Clear();
    run = RunLines("J\n");
    EXPECT_EQ(run.exitCode, 0);
    // The result follows the answer directly, which shows that no prompt came between them.
    EXPECT_THAT(run.out, HasSubstr("Entpacken starten (J/n): J\nC:\\OUT\\TEIL.TXT    CRC OK\n"));
    EXPECT_EQ(Read(Out("TEIL.TXT")), data);
}

// A comment length that runs past the end of the program, or into the first entry, is the
// damage of the archive: nothing is unpacked.
TEST_F(StubTest, ACommentLengthThatRunsOnIsDamage) {
    // The comment really has 9 bytes. 0xFFFF reaches far beyond this small archive; with 5, the
    // stub looks for the first entry 4 bytes too early and finds "ntar" in place of a header.
    for (const std::uint16_t commentLength : {0xFFFF, 5}) {
        ArchiveBuilder builder("Kommentar");
        builder.Add(MakeEntry("ERST", TextData(100)));
        Bytes archive = builder.bytes();
        // The length is stored low byte first at offsets 10 and 11: 5 becomes 05 00, and 0xFFFF
        // becomes FF FF.
        archive[10] = static_cast<std::uint8_t>(commentLength & 0xFF);
        archive[11] = static_cast<std::uint8_t>(commentLength >> 8);
        MakeProgram(archive);
        const StubRun run = Run("Enter Enter Enter");
        EXPECT_EQ(run.exitCode, 1) << commentLength;
        EXPECT_THAT(run.screens, HasSubstr(" Struktur von NAME.EXE ist zerstört")) << commentLength;
        EXPECT_FALSE(fs::exists(Out("ERST.TXT"))) << commentLength;
    }
}

}  // namespace
}  // namespace engine_test
