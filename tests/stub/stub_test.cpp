// XSTUB.OVL with archives behind it, built by the engine tests' own archive writer (entry
// data from the codec test kit's block builder, independent of the engine), run as NAME.EXE on
// a temporary drive table with the headless console.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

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

struct StubRun {
    int exitCode = -1;
    std::string screens;  // every dump, one after the other
};

class StubTest : public ::testing::Test {
protected:
    StubTest() { fs::create_directories(machine_.c() / "OUT"); }

    fs::path root() const { return machine_.c().parent_path(); }
    fs::path exe() const { return machine_.c() / "NAME.EXE"; }

    // NAME.EXE: the stub as the shell copies it, then the archive.
    void MakeProgram(const Bytes& archive) const {
        fs::copy_file(HBX_STUB_PATH, exe(), fs::copy_options::overwrite_existing);
        std::ofstream(exe(), std::ios::binary | std::ios::app)
            .write(reinterpret_cast<const char*>(archive.data()),
                   static_cast<std::streamsize>(archive.size()));
    }

    StubRun Run(const std::string& keys,
                const std::vector<std::string>& arguments = {"C:\\OUT"}) const {
        const EngineRun run = machine_.RunProgram(exe().string(), arguments, keys);
        StubRun result{run.exitCode, {}};
        for (const std::string& screen : run.screens) result.screens += screen + "\f\n";
        return result;
    }

    Bytes Read(const fs::path& path) const {
        const std::string text = testkit::ReadHostFile(path);
        return {text.begin(), text.end()};
    }
    fs::path Out(const std::string& relative) const { return machine_.c() / "OUT" / relative; }
    // Every file below the machine's root but the program, the drive table, the screen and the
    // machine state.
    std::vector<std::string> Files() const {
        std::vector<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(root())) {
            const std::string name = fs::relative(entry.path(), root()).string();
            if (name == "drives" || name == "screen" || name == "machine" || name == "c/NAME.EXE") {
                continue;
            }
            files.push_back(name);
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    TempMachine machine_;
};

TEST(StubLengthTest, TheStubCarriesItsOwnSize) {
    std::ifstream in(HBX_STUB_PATH, std::ios::binary);
    const Bytes stub{std::istreambuf_iterator<char>(in), {}};
    const auto& marker = stub::kStubLengthMarker;
    const auto at = std::search(stub.begin(), stub.end(), marker.begin(), marker.end());
    ASSERT_NE(at, stub.end());
    EXPECT_EQ(std::search(at + 1, stub.end(), marker.begin(), marker.end()), stub.end());
    const std::size_t value = at - stub.begin() + marker.size();
    ASSERT_LE(value + 4, stub.size());
    EXPECT_EQ(formats::GetLong(stub.data() + value), stub.size());
    EXPECT_TRUE(stub::IsBareStub(stub));  // what "SEA" completes
}

TEST_F(StubTest, TheStubAloneEndsAtOnce) {
    MakeProgram({});
    EXPECT_EQ(fs::file_size(exe()), fs::file_size(HBX_STUB_PATH));
    const StubRun run = Run("");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_THAT(run.screens, HasSubstr("Hyperbale 2.0"));
    EXPECT_THAT(run.screens, Not(HasSubstr("Entpacken starten")));
    EXPECT_EQ(Files(), (std::vector<std::string>{"a", "a/1", "c", "c/OUT", "c/WORK"}));
}

TEST_F(StubTest, UnpacksEveryKindOfEntryWithItsPath) {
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
    members[2].foldCrLf = true;
    members[3].extension = "";
    members[3].comment = "ein Kommentar, der nicht entpackt wird";
    members[5].extension = "EXE";
    members[5].attributes = 0x21;  // read-only
    for (const ArchiveMember& member : members) builder.Add(member);
    MakeProgram(builder.bytes());
    testkit::WriteHostFile(Out("PROG.EXE"), std::string("an old read-only file"));
    fs::permissions(Out("PROG.EXE"), fs::perms::owner_read);

    const StubRun run = Run("Enter Enter");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_THAT(run.screens, HasSubstr("Willkommen\n☺ Glück!"));
    EXPECT_THAT(run.screens,
                HasSubstr("Dieses Programm entpackt 0 Datei(en) mit einer Größe von 0 Bytes!"));
    EXPECT_THAT(run.screens, HasSubstr("C:\\OUT\\SUB\\DEEPER\\GREEDY.TXT    CRC OK"));
    EXPECT_THAT(run.screens, HasSubstr("Drücken Sie eine Taste um fortzufahren"));
    EXPECT_THAT(run.screens, Not(HasSubstr("ein Kommentar")));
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
    EXPECT_EQ(fs::last_write_time(Out("STORED.BIN")), fs::last_write_time(Out("SUB/LIT.TXT")))
        << "both dated as their entries";
}

TEST_F(StubTest, TheFirstCharacterOfTheAnswerDecides) {
    ArchiveBuilder builder;
    builder.Add(MakeEntry("DATEI", TextData(1000)));
    MakeProgram(builder.bytes());
    const std::pair<std::string, bool> answers[] = {
        {"Enter", true},    {"J Enter", true},  {"j Enter", true},  {"\"ja\" Enter", true},
        {"n Enter", false}, {"N Enter", false}, {"x Enter", false},
    };
    for (const auto& [keys, starts] : answers) {
        SCOPED_TRACE(keys);
        fs::remove(Out("DATEI.TXT"));
        const StubRun run = Run(starts ? keys + " Enter" : keys);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(fs::exists(Out("DATEI.TXT")), starts);
    }
}

TEST_F(StubTest, HostileNamesWriteNothingOutsideTheTarget) {
    ArchiveBuilder builder;
    const Bytes data = TextData(300);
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
    fs::create_directories(machine_.c() / "OUT" / "IN");
    const StubRun run = Run("Enter Enter", {"C:\\OUT\\IN"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_THAT(run.screens, HasSubstr("Unzulässiger Name! Datei übersprungen."));
    EXPECT_EQ(Files(), (std::vector<std::string>{"a", "a/1", "c", "c/OUT", "c/OUT/IN",
                                                 "c/OUT/IN/GOOD.TXT", "c/WORK"}));
}

TEST_F(StubTest, ATargetThatIsNoDirectoryGivesTheCurrentOne) {
    ArchiveBuilder builder;
    builder.Add(MakeEntry("DATEI", TextData(100)));
    MakeProgram(builder.bytes());
    testkit::WriteHostFile(machine_.c() / "KEIN.DIR", std::string("a file"));
    for (const char* target : {"C:\\FEHLT", "C:\\KEIN.DIR"}) {
        SCOPED_TRACE(target);
        fs::remove(machine_.c() / "DATEI.TXT");
        EXPECT_EQ(Run("Enter Enter", {target}).exitCode, 0);
        EXPECT_TRUE(fs::exists(machine_.c() / "DATEI.TXT"));
    }
}

TEST_F(StubTest, ABadCheckValueKeepsTheExistingFile) {
    ArchiveBuilder builder;
    const std::uint32_t at = builder.Add(MakeEntry("DATEI", TextData(20000), Writer::Stored));
    ArchiveMember sealed = MakeEntry("GEHEIM", TextData(100));
    sealed.password = "pw";
    builder.Add(sealed);
    Bytes archive = builder.bytes();
    archive[at + 35 + 3 + 100] ^= 0x20;  // a data byte of the stored block
    MakeProgram(archive);
    testkit::WriteHostFile(Out("DATEI.TXT"), std::string("the file as it was"));

    const StubRun run = Run("Enter Enter");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_THAT(run.screens, HasSubstr("C:\\OUT\\DATEI.TXT    Bad CRC! Datei übersprungen"));
    EXPECT_EQ(testkit::ReadHostFile(Out("DATEI.TXT")), "the file as it was");
    EXPECT_FALSE(fs::exists(Out("GEHEIM.TXT"))) << "the stub has no password";
    EXPECT_EQ(Files(),
              (std::vector<std::string>{"a", "a/1", "c", "c/OUT", "c/OUT/DATEI.TXT", "c/WORK"}));
}

TEST_F(StubTest, AContinuedEntryGoesOnInTheNextVolumeBesideTheProgram) {
    ArchiveBuilder builder;
    const Bytes data = TextData(50000);
    const std::uint32_t at = builder.Add(MakeEntry("TEIL", data));
    const std::vector<Bytes> volumes =
        CutEntry(Prefix(builder.bytes(), at), EntryAt(builder.bytes(), at), {700});
    MakeProgram(volumes[0]);
    testkit::WriteHostFile(machine_.c() / "NAME.001", volumes[1]);

    const StubRun run = Run("Enter Enter Enter");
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
    archive[second] = 0;
    MakeProgram(archive);
    const StubRun run = Run("Enter Enter Enter");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_THAT(run.screens, HasSubstr(" Struktur von NAME.EXE ist zerstört"));
    EXPECT_TRUE(fs::exists(Out("ERST.TXT")));
    EXPECT_FALSE(fs::exists(Out("ZWEIT.TXT")));
}

// A comment length that runs past the end of the program, or into the first entry, is the
// damage of the archive: nothing is unpacked.
TEST_F(StubTest, ACommentLengthThatRunsOnIsDamage) {
    for (const std::uint16_t commentLength : {0xFFFF, 5}) {
        ArchiveBuilder builder("Kommentar");
        builder.Add(MakeEntry("ERST", TextData(100)));
        Bytes archive = builder.bytes();
        archive[10] = static_cast<std::uint8_t>(commentLength & 0xFF);
        archive[11] = static_cast<std::uint8_t>(commentLength >> 8);
        MakeProgram(archive);
        const StubRun run = Run("Enter Enter Enter");
        EXPECT_EQ(run.exitCode, 0) << commentLength;
        EXPECT_THAT(run.screens, HasSubstr(" Struktur von NAME.EXE ist zerstört")) << commentLength;
        EXPECT_FALSE(fs::exists(Out("ERST.TXT"))) << commentLength;
    }
}

}  // namespace
}  // namespace engine_test
