// Multi-volume archives: "extractmva" over volume sets cut here by hand (independent of the
// engine's writer), and "MVA" written by the engine onto a removable drive whose disks are
// changed with Ctrl-F4 at the prompts, read back with "extractmva".
#include "engine/volumes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "engine/startup.h"
#include "formats/little_endian.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "tests/engine/archive_builder.h"
#include "tests/engine/engine_run.h"
#include "tests/engine/volume_sets.h"

namespace engine_test {
namespace {

using ::testing::AnyOf;
using ::testing::Contains;
using ::testing::Each;
using ::testing::HasSubstr;
using ::testing::Not;

namespace fs = std::filesystem;

// Default capacity of each disk in the removable drive. A volume that is continued can fill its
// disk completely, so its file then has exactly this size.
constexpr std::uint32_t kFloppy = 1457664;
// At a disk prompt: Ctrl-F4, Enter for the next disk, a key that closes the disk message,
// and Enter at the prompt.
const std::string kNextDisk = "Ctrl-F4 Enter Space Enter";

// Keys for a number of disk changes, with a space between the groups and none in front. Keys(0) is
// empty, for a run that must not ask for a disk.
std::string Keys(int diskChanges) {
    std::string keys;
    for (int i = 0; i < diskChanges; ++i) keys += (i ? " " : "") + kNextDisk;
    return keys;
}

Bytes ReadBytes(const fs::path& path) {
    const std::string text = testkit::ReadHostFile(path);
    return {text.begin(), text.end()};
}

// The disks are host directories named by number, side by side under one parent. Removing the
// parent of a() therefore clears the whole set at once.
fs::path Disk(const TempMachine& machine, int number) {
    return machine.a().parent_path() / std::to_string(number);
}

// The work list stays empty: the tests expect the walk to go through the whole set, starting at
// the first volume on A:, and to unpack under C:\OUT.
formats::Request ExtractRequest(const std::string& password = {}) {
    formats::Request request;
    request.word = "extractmva";
    request.archivePath = "A:\\DATEN.HBX";
    request.targetDir = "C:\\OUT";
    request.password = password;
    return request;
}

TEST(VolumeNamesTest, NumbersFollowTheExtensionAndStartAgainAfter999) {
    // The number wraps from .999 to .001 and never gives .000. An extension that is not a plain
    // number, such as .1X or .-1, counts as that of the first volume, so .001 follows it.
    const std::pair<std::string_view, std::string_view> next[] = {
        {".HBX", ".001"}, {"", ".001"},     {".", ".001"},   {".009", ".010"}, {".099", ".100"},
        {".998", ".999"}, {".999", ".001"}, {".1X", ".001"}, {".-1", ".001"},
    };
    for (const auto& [extension, expected] : next) {
        EXPECT_EQ(engine::NextVolumeExtension(extension), expected) << extension;
    }
    // The index counts from the first volume as 0, and that one keeps its own extension. Index 1
    // is therefore .001, and index 10 belongs to the eleventh volume.
    EXPECT_EQ(engine::VolumeExtension(10), ".010") << "the eleventh volume";
}

TEST(DiskReasonTest, EachReasonNamesTheDiskOrTheDrive) {
    const TempMachine machine;
    // Disk 2 has to be in the drive first, since the messages for A: name the disk by its number.
    // Those for C: name only the file or the drive.
    ASSERT_EQ(dos::ChangeDisk('A', 2), dos::errNone);
    using engine::DiskFault;
    const std::tuple<DiskFault, const char*, std::string> cases[] = {
        {DiskFault::Missing, "A:\\DATEN.001", "Diskette 2 enthält DATEN.001 nicht"},
        {DiskFault::OtherArchive, "A:\\DATEN.001",
         "DATEN.001 auf Diskette 2 gehört nicht zu diesem Archiv"},
        {DiskFault::NoRoom, "A:\\DATEN.001", "Nicht genügend Platz auf Diskette 2"},
        {DiskFault::Missing, "C:\\NAME.001", "NAME.001 nicht gefunden"},
        {DiskFault::OtherArchive, "C:\\NAME.001", "NAME.001 gehört nicht zu diesem Archiv"},
        {DiskFault::NoRoom, "C:\\WORK\\NAME.001", "Nicht genügend Platz auf Laufwerk C:"},
    };
    for (const auto& [fault, path, expected] : cases) {
        // The engine's text is in code page 437 and the expected text in UTF-8, so the umlauts
        // match only after the conversion.
        EXPECT_EQ(console::Cp437ToUtf8(engine::WhyAskedAgain(fault, path)), expected) << path;
    }
    // Disk 0 stands for an empty drive. That reason then takes precedence over all three faults,
    // whatever the path names.
    ASSERT_EQ(dos::InsertDisk('A', 0), dos::errNone);
    for (const DiskFault fault : {DiskFault::Missing, DiskFault::OtherArchive, DiskFault::NoRoom}) {
        EXPECT_EQ(engine::WhyAskedAgain(fault, "A:\\DATEN.001"), "Keine Diskette in Laufwerk A:");
    }
}

// ---- Volume sets cut by hand --------------------------------------------------------------

void WriteVolumes(const TempMachine& machine, const std::vector<Bytes>& volumes,
                  int firstDisk = 1) {
    // Volume i goes onto disk firstDisk + i. With the default, DATEN.HBX lies on disk 1, DATEN.001
    // on disk 2 and so on, which is the order in which Keys() changes the disks.
    for (std::size_t i = 0; i < volumes.size(); ++i) {
        const std::string name =
            i == 0 ? "DATEN.HBX" : "DATEN" + engine::VolumeExtension(unsigned(i));
        testkit::WriteHostFile(Disk(machine, firstDisk + int(i)) / name, volumes[i]);
    }
}

class VolumeReadTest : public ::testing::Test {
protected:
    VolumeReadTest() { fs::create_directories(machine_.c() / "OUT"); }
    TempMachine machine_;
};

// One way to cut the entry. The cuts are ascending offsets into the packed data, and each adds a
// volume and with it one disk change.
struct CutCase {
    const char* what;
    Writer writer;
    std::vector<std::size_t> cuts;
};

TEST_F(VolumeReadTest, ABlockCutAtAnyByteReadsBackAcrossTheDiskChange) {
    const Bytes data = TextData(70000);  // three blocks
    // A stored block is a header of 3 bytes and up to 32000 bytes of data, 32003 in all. So a cut
    // at 2 falls inside the block header, one at 32002 leaves the block's last byte to the next
    // volume, and one at 32003 falls exactly between two blocks.
    const CutCase cases[] = {
        {"first part without data", Writer::Stored, {0}},
        {"after the first byte", Writer::Stored, {1}},
        {"inside the block header", Writer::Greedy, {2}},
        {"before the block's last byte", Writer::Stored, {32002}},
        {"on a block boundary", Writer::Stored, {32003}},
        {"coded block cut in the middle", Writer::Greedy, {777}},
        {"three volumes", Writer::Fixed, {5, 2000}},
        {"a part of one byte", Writer::Greedy, {3000, 3001}},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one machine. Disks and target are emptied so that neither a volume nor
        // an unpacked file of the case before can make this one pass.
        fs::remove_all(machine_.a().parent_path());
        fs::remove_all(machine_.c() / "OUT");
        fs::create_directories(machine_.c() / "OUT");
        ArchiveBuilder builder;
        ArchiveMember member = MakeEntry("TEXT", data, c.writer);
        member.password = "abc";
        const std::uint32_t at = builder.Add(member);
        const ArchiveEntry entry = EntryAt(builder.bytes(), at);
        // The packed data may be much shorter than the 70000 bytes of text. A cut behind its end
        // would make the last part's length in CutEntry wrap around, since the sizes are unsigned.
        ASSERT_LT(c.cuts.back(), entry.data.size());
        WriteVolumes(machine_, CutEntry(Prefix(builder.bytes(), at), entry, c.cuts));

        // One disk change for each cut, so the case with two cuts needs disks 2 and 3.
        const EngineRun run = machine_.Run(ExtractRequest("abc"), Keys(int(c.cuts.size())));
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(ReadBytes(machine_.c() / "OUT" / "TEXT.TXT"), data);
        EXPECT_THAT(run.lastScreen(), HasSubstr("C:\\OUT\\TEXT.TXT    CRC OK"));
        EXPECT_THAT(run.screens,
                    Contains(HasSubstr(
                        "Einlegen der nächsten Disk A:\\DATEN.001 und ENTER um fortzufahren!")));
    }
}

// A link in the target is never followed by a set's entries either: one whose path runs
// through a link is refused, the link's directory stays empty.
TEST_F(VolumeReadTest, AnEntryThroughALinkInTheTargetIsRefused) {
    // The link's directory lies outside the one that stands for C:, so a file written through the
    // link would turn up here and nowhere in C:\OUT.
    const fs::path elsewhere = machine_.c().parent_path() / "elsewhere";
    fs::create_directories(elsewhere);
    fs::create_symlink(elsewhere, machine_.c() / "OUT" / "SUB");
    ArchiveBuilder builder;
    const Bytes data = TextData(40000);
    ArchiveMember through = MakeEntry("X", data);
    through.storedPath = "SUB\\";
    const std::uint32_t at = builder.Add(through);
    WriteVolumes(machine_,
                 CutEntry(Prefix(builder.bytes(), at), EntryAt(builder.bytes(), at), {1000}));
    // Although the entry is refused, its continuation on disk 2 still has to be passed, so the
    // keys for one disk change are needed.
    const EngineRun run = machine_.Run(ExtractRequest(), Keys(1));
    EXPECT_EQ(run.exitCode, engine::kExitEntriesFailed);
    EXPECT_THAT(run.lastScreen(), HasSubstr("SUB\\X.TXT   Unzulässiger Name! Datei übersprungen."));
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

// The continued entry, cut once, and the parts as the three disks hold them.
struct TwoParts {
    Bytes data = TextData(40000);
    std::vector<Bytes> volumes;
    TwoParts() {
        ArchiveBuilder builder;
        const std::uint32_t at = builder.Add(MakeEntry("TEXT", data));
        // volumes[0] ends after the first 1000 bytes of packed data. volumes[1] is an archive
        // header of 12 bytes, the continuation's entry header of 35 bytes at offset 12, and then
        // the rest of the data.
        volumes = CutEntry(Prefix(builder.bytes(), at), EntryAt(builder.bytes(), at), {1000});
    }
};

// Rows 24 and 25 of a screen dump: the key help and the status line.
std::string BottomRows(const std::string& screen) {
    // Takes the last two lines of the dump, whatever its height. A dump of fewer than two lines
    // gives an empty string, which matches none of the expected rows.
    std::vector<std::string> lines;
    std::istringstream rows(screen);
    for (std::string line; std::getline(rows, line);) lines.push_back(line);
    return lines.size() < 2 ? std::string() : lines[lines.size() - 2] + "\n" + lines.back();
}

// Every screen's rows 24 and 25, one pair after the other.
std::vector<std::string> BottomRowsOf(const EngineRun& run) {
    std::vector<std::string> rows;
    for (const std::string& screen : run.screens) rows.push_back(BottomRows(screen));
    return rows;
}

// The prompt as it fills the status line. It is compared as a whole row and not as a substring, so
// the spaces inside it count as well.
constexpr char kReadPrompt[] =
    "Einlegen der nächsten Disk A:\\DATEN.001 und ENTER um fortzufahren!  Ctrl+F4 Disk";

TEST_F(VolumeReadTest, EnterWithTheWrongDiskSaysWhyAndAsksAgain) {
    const TwoParts set;
    // Last week's DATEN.001 on disk 2 (a continuation of a file with the same name but another
    // date), the one wanted on disk 3.
    Bytes stale = set.volumes[1];
    // The entry header of the continuation stands right behind the 12 bytes of the archive header
    // and is itself 35 bytes long.
    formats::EntryHeader header = *formats::ReadEntryHeader(std::span(stale).subspan(12, 35));
    // Only the date differs, so the header still reads as a sound continuation. The volume must be
    // turned away as belonging to another archive and not as damaged.
    header.dateTime += 1;
    const formats::EntryHeaderBytes bytes = formats::WriteEntryHeader(header);
    std::copy(bytes.begin(), bytes.end(), stale.begin() + 12);
    testkit::WriteHostFile(Disk(machine_, 1) / "DATEN.HBX", set.volumes[0]);
    testkit::WriteHostFile(Disk(machine_, 2) / "DATEN.001", stale);
    testkit::WriteHostFile(Disk(machine_, 3) / "DATEN.001", set.volumes[1]);

    // Enter with disk 1 still in, then with disk 2, then with disk 3.
    const EngineRun run = machine_.Run(ExtractRequest(), "Enter " + Keys(2));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(ReadBytes(machine_.c() / "OUT" / "TEXT.TXT"), set.data);
    const std::vector<std::string> rows = BottomRowsOf(run);
    const std::string keyHelp = " ESC Schließen";
    // The first prompt gives no reason. After each wrong disk the reason appears behind the key
    // help in row 24, while the prompt in row 25 stays the same.
    for (const std::string& expected : {
             keyHelp + "\n" + kReadPrompt,
             keyHelp + "   Diskette 1 enthält DATEN.001 nicht\n" + kReadPrompt,
             keyHelp + "   DATEN.001 auf Diskette 2 gehört nicht zu diesem Archiv\n" + kReadPrompt,
         }) {
        EXPECT_THAT(rows, Contains(expected));
    }
    // The line break directly after the key help proves that no reason is left standing in the row
    // on the last screen.
    EXPECT_THAT(rows.back(), testing::StartsWith(keyHelp + "\n"))
        << "the key help as it was once the disk is taken";
}

TEST_F(VolumeReadTest, TheToneSoundsAgainWhenTheDiskIsAskedForAgain) {
    // In this process, to hear the tones: Enter with disk 1 still in, then Esc.
    const TwoParts set;
    // Only the first volume exists, so Enter at the prompt cannot find DATEN.001 and the disk is
    // asked for a second time.
    WriteVolumes(machine_, {set.volumes[0]});
    // RunEngine is called directly here, so the test has to write the request file itself.
    testkit::WriteHostFile(machine_.c() / "WORK" / "rqstfHBX.&&&",
                           formats::EncodeRequestFile(ExtractRequest()));
    console::ResetHeadless();
    // The keys must be queued before the run, because RunEngine returns only when it has finished.
    // Enter brings the prompt up again, and Esc ends the run there.
    ASSERT_TRUE(console::InjectKeys("Enter Esc"));
    char* arguments[] = {const_cast<char*>("hbxengine"),  const_cast<char*>("C:\\"),
                         const_cast<char*>("C:\\WORK\\"), const_cast<char*>("C:\\WORK\\"),
                         const_cast<char*>("HB22"),       nullptr};
    dos::SetArguments(5, arguments);
    EXPECT_EQ(engine::RunEngine(), 0);
    // One tone for the first prompt and one for its repetition. Each lasts 100 ms, half as long as
    // the tone of a failed check.
    EXPECT_EQ(console::RecordedTones(), (std::vector<console::Tone>{{400, 100}, {400, 100}}));
}

TEST_F(VolumeReadTest, EscAtTheDiskPromptKeepsTheExistingFile) {
    const TwoParts set;
    // The set is complete, so nothing but the Esc keeps the entry from being unpacked to its end.
    WriteVolumes(machine_, set.volumes);
    testkit::WriteHostFile(machine_.c() / "OUT" / "TEXT.TXT", std::string("the old file"));

    const EngineRun run = machine_.Run(ExtractRequest(), "Esc");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(testkit::ReadHostFile(machine_.c() / "OUT" / "TEXT.TXT"), "the old file");
    const std::vector<std::string> files = machine_.Files();
    // What was unpacked before the prompt must leave no file with HBXTMP in its name behind, on
    // any drive.
    EXPECT_THAT(files, Each(Not(HasSubstr("HBXTMP"))));
}

TEST_F(VolumeReadTest, DamagedContinuationHeaderEndsTheOperation) {
    TwoParts set;
    // Offset 12 is the first byte behind the archive header. Flipping all of its bits makes sure
    // that it differs from the sound value.
    set.volumes[1][12] ^= 0xFF;  // entryMagic
    WriteVolumes(machine_, set.volumes);

    // The Enter after the disk change answers the message about the damaged structure.
    const EngineRun run = machine_.Run(ExtractRequest(), kNextDisk + " Enter");
    // Damage to the structure ends the run with 0. The code for failed entries is not used here,
    // even though TEXT.TXT was not made.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_THAT(run.screens, Contains(HasSubstr("Struktur von A:\\DATEN.001 ist zerstört")));
    EXPECT_FALSE(fs::exists(machine_.c() / "OUT" / "TEXT.TXT"));
}

TEST_F(VolumeReadTest, AVolumeCutInsideAnEntryIsReportedDamaged) {
    // The last volume ends inside its second-last entry: that one fails its check, the last is
    // missing, and the walk says so instead of ending as if the archive were whole.
    const Bytes first = TextData(3000), second = NoiseData(5000, 7);
    ArchiveBuilder builder;
    builder.Add(MakeEntry("EINS", first));
    const std::uint32_t cut = builder.Add(MakeEntry("ZWEI", second, Writer::Stored));
    builder.Add(MakeEntry("DREI", first));
    // Keeps ZWEI's header of 35 bytes, its block header of 3 and 2000 of its 5000 stored bytes.
    // The header still promises the full length, and nothing of DREI is left.
    WriteVolumes(machine_, {Prefix(builder.bytes(), cut + 35 + 3 + 2000)});

    const EngineRun run = machine_.Run(ExtractRequest(), "Enter");
    EXPECT_EQ(run.exitCode, engine::kExitEntriesFailed);
    EXPECT_EQ(ReadBytes(machine_.c() / "OUT" / "EINS.TXT"), first);
    EXPECT_THAT(run.screens,
                Contains(HasSubstr("C:\\OUT\\ZWEI.TXT    Bad CRC! Datei übersprungen.")));
    EXPECT_THAT(run.screens, Contains(HasSubstr("Struktur von DATEN.HBX ist zerstört")));
    EXPECT_FALSE(fs::exists(machine_.c() / "OUT" / "ZWEI.TXT"));
    EXPECT_FALSE(fs::exists(machine_.c() / "OUT" / "DREI.TXT"));
}

TEST_F(VolumeReadTest, EveryDamagedByteOfTheNextVolumeEndsCleanly) {
    // Each byte of the second volume's headers and first data bytes flipped in turn: the run
    // ends with exit code 0 (unpacked, asked again until Esc, or stopped as damaged), and
    // nothing but the target file appears.
    const TwoParts set;
    // Goes through the 12 bytes of the archive header, the 35 of the entry header and the first 8
    // of the data, 55 runs in all.
    for (std::size_t at = 0; at < 12 + 35 + 8; ++at) {
        SCOPED_TRACE(at);
        std::vector<Bytes> volumes = set.volumes;
        // XOR with a value other than zero changes the byte whatever it was, so no round runs on
        // an undamaged volume.
        volumes[1][at] ^= 0xA5;
        WriteVolumes(machine_, volumes);
        // A file unpacked in the round before must be gone before the listing is taken. Otherwise
        // it would stand in `before` but be erased from `after`, and the two could not match.
        fs::remove(machine_.c() / "OUT" / "TEXT.TXT");
        const std::vector<std::string> before = machine_.Files();
        // Damage the walk reports itself ends with 0, a failed entry with its own code; never
        // a fatal end.
        EXPECT_THAT(
            machine_.RunForked(ExtractRequest(), kNextDisk + " Enter Esc Enter Enter Enter"),
            AnyOf(0, engine::kExitEntriesFailed));
        std::vector<std::string> after = machine_.Files();
        // The target file may or may not have been made, depending on the byte that was damaged.
        // It is the one difference allowed between the two listings.
        std::erase(after, "c/OUT/TEXT.TXT");
        EXPECT_EQ(after, before);
        fs::remove_all(Disk(machine_, 2));
    }
}

TEST_F(VolumeReadTest, AMarkedVolumeEndBetweenEntriesGoesOnOnTheNextDisk) {
    const Bytes first = TextData(3000), second = NoiseData(5000, 7);
    // Two archives, each with a header of its own and one whole entry. No entry is continued, so
    // only the mark in the first volume can tell that more follows.
    ArchiveBuilder one, two;
    one.Add(MakeEntry("EINS", first));
    two.Add(MakeEntry("ZWEI", second));
    for (const bool marked : {true, false}) {
        SCOPED_TRACE(marked ? "marked" : "not marked");
        Bytes volume1 = one.bytes();
        // Byte 3 of the archive header holds the mark. With 0 there the archive ends with this
        // volume.
        volume1[3] = marked ? engine::kMoreVolumes : 0;
        WriteVolumes(machine_, {volume1, two.bytes()});
        fs::remove_all(machine_.c() / "OUT");
        fs::create_directories(machine_.c() / "OUT");

        // Without the mark no keys are supplied, as the run must end without asking for a disk.
        // The second volume lies on disk 2 in both rounds, so ZWEI.TXT is missing because of the
        // mark and not for want of the file.
        const EngineRun run = machine_.Run(ExtractRequest(), marked ? kNextDisk : "");
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(ReadBytes(machine_.c() / "OUT" / "EINS.TXT"), first);
        EXPECT_EQ(fs::exists(machine_.c() / "OUT" / "ZWEI.TXT"), marked);
        if (marked) {
            EXPECT_EQ(ReadBytes(machine_.c() / "OUT" / "ZWEI.TXT"), second);
        }
    }
}

TEST_F(VolumeReadTest, EntriesNotUnpackedStillPassTheirContinuations) {
    // A hostile name and an entry marked as deleted, each continued on the next disk, then a
    // sound entry: nothing is made for the first two, the walk goes on behind their parts.
    const Bytes data = TextData(9000);
    ArchiveBuilder builder;
    // Both the stored path and the name try to climb out of the target directory.
    const std::uint32_t hostile = builder.Add(MakeEntry("..", data, Writer::Greedy, "..\\"));
    ArchiveMember deleted = MakeEntry("WEG", data);
    deleted.status = formats::kStatusSkipped;
    const std::uint32_t marked = builder.Add(deleted);
    ArchiveBuilder last;
    last.Add(MakeEntry("GUT", data));
    const Bytes& all = builder.bytes();

    std::vector<Bytes> first = CutEntry(Prefix(all, hostile), EntryAt(all, hostile), {10});
    // The volume with the rest of the first entry serves as the bytes in front of the second one.
    // Volume 2 thus holds the end of one entry and the beginning of the next, cut after 100 bytes
    // of data.
    std::vector<Bytes> second = CutEntry(first[1], EntryAt(all, marked), {100});
    Bytes volume3 = second[1];
    // Leaves out the 12 bytes of the archive header of `last`, so that GUT follows directly behind
    // the end of WEG inside volume 3.
    Append(volume3, std::span(last.bytes()).subspan(12));
    WriteVolumes(machine_, {first[0], second[0], volume3});

    const EngineRun run = machine_.Run(ExtractRequest(), Keys(2));
    EXPECT_EQ(run.exitCode, engine::kExitEntriesFailed);
    EXPECT_EQ(ReadBytes(machine_.c() / "OUT" / "GUT.TXT"), data);
    EXPECT_FALSE(fs::exists(machine_.c() / "OUT" / "WEG.TXT"));
    const std::vector<std::string> files = machine_.Files();
    EXPECT_EQ(std::count_if(files.begin(), files.end(),
                            [](const std::string& f) { return f.find("c/") == 0; }),
              2)
        << "c/OUT/ and c/OUT/GUT.TXT only";
}

// ---- Written by the engine ------------------------------------------------------------------

struct Part {
    // An entry header together with the disk and the file name of the volume in which it was
    // found.
    int disk;
    std::string name;
    formats::EntryHeader header;
};

// Every entry header of every volume, disk by disk.
std::vector<Part> Parts(const TempMachine& machine) {
    std::vector<Part> parts;
    // Stops at the first number without a directory, so the disks must be numbered without a gap.
    for (int disk = 1; fs::exists(Disk(machine, disk)); ++disk) {
        // Each file on the disk is read as an archive and must hold at least 12 bytes. One without
        // entries, such as the zero-filled ALT.DAT, adds nothing to the list.
        for (const auto& file : fs::directory_iterator(Disk(machine, disk))) {
            const Bytes bytes = ReadBytes(file.path());
            const formats::ArchiveHeader header =
                formats::ReadArchiveHeader(std::span(bytes).first<12>());
            formats::ArchiveWalk walk(header, static_cast<std::int64_t>(bytes.size()));
            formats::EntryHeader entry;
            // Each step gets the bytes from the walk's current position onward. Anything other
            // than an entry ends the loop, so entries behind damage are not listed.
            while (walk.Step(std::span(bytes).subspan(walk.position()), entry) ==
                   formats::WalkStep::Entry) {
                parts.push_back({disk, file.path().filename().string(), entry});
            }
        }
    }
    return parts;
}

// `bytes` stands for the total the shell would report. Some tests pass 0, so the result must not
// depend on its being right.
formats::Request PackRequest(const std::vector<std::string>& files, std::uint32_t bytes) {
    formats::Request request;
    request.word = "MVA";
    request.archivePath = "A:\\DATEN.HBX";
    request.numbers.selectedCount = static_cast<std::uint16_t>(files.size());
    request.numbers.selectedBytes = bytes;
    request.workList = files;
    return request;
}

class VolumeWriteTest : public ::testing::Test {
protected:
    explicit VolumeWriteTest(std::uint32_t capacity = kFloppy) : machine_(capacity) {}
    // Unpacks the set on the disks into C:\OUT and compares each file. The names are host paths
    // below OUT, with the stored path where there is one, and diskChanges is the number of volumes
    // after the first.
    void Restores(const std::vector<std::pair<std::string, Bytes>>& files, int diskChanges,
                  const std::string& password = {}) {
        fs::create_directories(machine_.c() / "OUT");
        const EngineRun run = machine_.Run(ExtractRequest(password), Keys(diskChanges));
        EXPECT_EQ(run.exitCode, 0);
        for (const auto& [name, bytes] : files) {
            EXPECT_EQ(ReadBytes(machine_.c() / "OUT" / name), bytes) << name;
        }
    }
    TempMachine machine_;
};

TEST_F(VolumeWriteTest, AFourMegabyteFileRunsOverThreeDisksAndComesBackWhole) {
    // Noise does not pack, so the file keeps about its full size. Two disks hold 2 * 1457664 =
    // 2915328 bytes, less than its 4000000, and the third has room for the rest and the two small
    // files after it.
    const Bytes big = NoiseData(4000000, 1);
    const Bytes small1 = TextData(20000), small2 = TextData(1), small3 = NoiseData(50000, 2);
    testkit::WriteHostFile(machine_.c() / "SRC" / "KLEIN1.TXT", small1);
    testkit::WriteHostFile(machine_.c() / "SRC" / "GROSS.DAT", big);
    testkit::WriteHostFile(machine_.c() / "SRC" / "KLEIN2.TXT", small2);
    testkit::WriteHostFile(machine_.c() / "SRC" / "KLEIN3.BIN", small3);
    formats::Request request = PackRequest(
        {"SRC\\KLEIN1.TXT", "SRC\\GROSS.DAT", "SRC\\KLEIN2.TXT", "SRC\\KLEIN3.BIN"}, 4070001);
    request.password = "pw";

    const EngineRun run = machine_.Run(request, Keys(2));
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_THAT(
        run.screens,
        Contains(HasSubstr("Einlegen der nächsten Disk A:\\DATEN.002    ENTER um fortzufahren")));

    const std::vector<Part> parts = Parts(machine_);
    ASSERT_EQ(parts.size(), 6u);
    // The password flag is absent from every part but the last, although the whole file is packed
    // with the password.
    const std::uint8_t firstPart = formats::efContinues;
    const std::uint8_t middlePart = formats::efContinuation | formats::efContinues;
    const std::uint8_t lastPart = formats::efContinuation | formats::efPassword;
    const std::tuple<int, std::string, std::string, std::uint8_t> expected[] = {
        {1, "DATEN.HBX", "KLEIN1", formats::efPassword},
        {1, "DATEN.HBX", "GROSS", firstPart},
        {2, "DATEN.001", "GROSS", middlePart},
        {3, "DATEN.002", "GROSS", lastPart},
        {3, "DATEN.002", "KLEIN2", formats::efPassword},
        {3, "DATEN.002", "KLEIN3", formats::efPassword},
    };
    for (std::size_t i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(parts[i].disk, std::get<0>(expected[i]));
        EXPECT_EQ(parts[i].name, std::get<1>(expected[i]));
        EXPECT_EQ(formats::EntryName(parts[i].header), std::get<2>(expected[i]));
        EXPECT_EQ(parts[i].header.entryFlags, std::get<3>(expected[i]));
        if (std::get<2>(expected[i]) == "GROSS") {
            // Each part states the size of the whole file, not of its own share.
            EXPECT_EQ(parts[i].header.fileSize, static_cast<std::int32_t>(big.size()));
        }
        // The check value covers the whole file and is known only at its end, so it is 0 exactly
        // in the parts that are continued.
        EXPECT_EQ(parts[i].header.checkValue == 0,
                  (parts[i].header.entryFlags & formats::efContinues) != 0);
    }
    EXPECT_EQ(parts[2].header.pathLength, 0);
    for (int disk : {1, 2}) {
        const fs::path volume = Disk(machine_, disk) / (disk == 1 ? "DATEN.HBX" : "DATEN.001");
        EXPECT_EQ(fs::file_size(volume), kFloppy) << "a volume fills its disk";
    }
    const Bytes second = ReadBytes(Disk(machine_, 2) / "DATEN.001");
    // The file count stands in the first volume only, so a later one says 0 even though it holds a
    // part of an entry.
    EXPECT_EQ(formats::ReadArchiveHeader(std::span(second).first<12>()).fileCount, 0);

    Restores({{"SRC/KLEIN1.TXT", small1},
              {"SRC/GROSS.DAT", big},
              {"SRC/KLEIN2.TXT", small2},
              {"SRC/KLEIN3.BIN", small3}},
             2, "pw");
}

TEST_F(VolumeWriteTest, EscDeletesOnlyTheVolumeItsOutputNames) {
    // Noise of 3500000 bytes exceeds the 2915328 that two disks hold, so packing needs a third and
    // reaches a second prompt.
    testkit::WriteHostFile(machine_.c() / "GROSS.DAT", NoiseData(3500000, 3));
    struct Case {
        const char* keys;
        bool firstStays;
    };
    // At the second disk prompt the output still names DATEN.001, just finished; Esc while
    // packing onto a disk deletes the volume being written.
    for (const Case& c :
         {Case{"Ctrl-F4 Enter Space Enter Esc", true},
          Case{"Ctrl-F4 Enter Space Enter ahead:Esc", true}, Case{"ahead:Esc", false}}) {
        SCOPED_TRACE(c.keys);
        // Each case starts with empty disks. The directory of a() has to be made again, because
        // removing the parent took it away as well.
        fs::remove_all(machine_.a().parent_path());
        fs::create_directories(machine_.a());
        const EngineRun run = machine_.Run(PackRequest({"GROSS.DAT"}, 3500000), c.keys);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(fs::exists(Disk(machine_, 1) / "DATEN.HBX"), c.firstStays);
        // Gone in every case: deleted in the first two, and never begun in the third, where Esc
        // comes on disk 1.
        EXPECT_FALSE(fs::exists(Disk(machine_, 2) / "DATEN.001"));
        EXPECT_FALSE(fs::exists(Disk(machine_, 3)));
    }
}

TEST_F(VolumeWriteTest, ADiskWithTooLittleRoomIsAskedForAgain) {
    testkit::WriteHostFile(machine_.c() / "GROSS.DAT", NoiseData(2000000, 4));
    // Leaves at most 20000 bytes on disk 2, which the engine has to refuse as too little for a
    // volume.
    testkit::WriteHostFile(Disk(machine_, 2) / "VOLL.DAT", Bytes(kFloppy - 20000));
    // The first change brings in the full disk 2, the second disk 3.
    const EngineRun run = machine_.Run(PackRequest({"GROSS.DAT"}, 2000000), Keys(2));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_THAT(BottomRowsOf(run),
                Contains(" ESC Schließen   Nicht genügend Platz auf Diskette 2\n"
                         "Einlegen der nächsten Disk A:\\DATEN.001    ENTER um fortzufahren    "
                         "Ctrl+F4 Disk"));
    EXPECT_FALSE(fs::exists(Disk(machine_, 2) / "DATEN.001"));
    // The refused disk uses up no volume number, so disk 3 receives DATEN.001.
    EXPECT_TRUE(fs::exists(Disk(machine_, 3) / "DATEN.001"));
}

// A disk of 30720 bytes is smaller than one full stored block of 32003, so a file of a single
// block can fill it to the byte.
class SmallDiskTest : public VolumeWriteTest {
protected:
    static constexpr std::uint32_t kCapacity = 30720;
    SmallDiskTest() : VolumeWriteTest(kCapacity) {}
};

TEST_F(SmallDiskTest, TooLittleRoomOnTheFirstDiskWritesNothing) {
    testkit::WriteHostFile(machine_.c() / "A.TXT", TextData(100));
    // Leaves 9728 bytes free. That would hold the 100 bytes of A.TXT many times over, yet it must
    // be refused.
    testkit::WriteHostFile(Disk(machine_, 1) / "ALT.DAT", Bytes(kCapacity - 9728));
    const EngineRun run = machine_.Run(PackRequest({"A.TXT"}, 100), "Enter");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_THAT(run.screens, Contains(HasSubstr("Nicht genügend Platz auf Zieldisk")));
    // The file has been created by then but holds no bytes, not even an archive header.
    EXPECT_EQ(fs::file_size(Disk(machine_, 1) / "DATEN.HBX"), 0u);
}

TEST_F(SmallDiskTest, BoundariesBetweenEntriesAndAfterABlock) {
    // The first file is stored (noise) in one block: 12 + 35 + 3 + n bytes on the first disk
    // leave `left` bytes free. Up to 35 left, the second file's header does not fit and begins
    // the next disk; 36 leave room for it and one byte of its data.
    for (const int left : {0, 3, 35, 36}) {
        SCOPED_TRACE(left);
        fs::remove_all(machine_.a().parent_path());
        fs::create_directories(machine_.a());
        // The 50 bytes are the 12, 35 and 3 of the headers. For left = 36 the file has 30634 bytes
        // and the volume takes 30684 of the 30720.
        const Bytes first = NoiseData(kCapacity - 50 - left, 5), second = TextData(3000);
        testkit::WriteHostFile(machine_.c() / "EINS.DAT", first);
        testkit::WriteHostFile(machine_.c() / "ZWEI.TXT", second);
        const EngineRun run = machine_.Run(PackRequest({"EINS.DAT", "ZWEI.TXT"}, 0), Keys(1));
        ASSERT_EQ(run.exitCode, 0);

        const Bytes volume1 = ReadBytes(Disk(machine_, 1) / "DATEN.HBX");
        const std::vector<Part> parts = Parts(machine_);
        if (left <= 35) {
            // No entry is cut here, so the mark in the archive header is the only sign that
            // another volume follows.
            EXPECT_EQ(volume1[3], engine::kMoreVolumes);
            ASSERT_EQ(parts.size(), 2u);
            EXPECT_EQ(parts[1].disk, 2);
            // The second file lies whole on disk 2, as an ordinary entry and not as a
            // continuation.
            EXPECT_EQ(parts[1].header.entryFlags, 0);
        } else {
            // The cut entry announces its own continuation through efContinues, so the archive
            // header carries no mark.
            EXPECT_EQ(volume1[3], 0);
            ASSERT_EQ(parts.size(), 3u);
            EXPECT_EQ(parts[1].header.entryFlags, formats::efContinues);
            // The header of 35 bytes and a single byte of data.
            EXPECT_EQ(parts[1].header.totalLength, 36);
        }
        // Removes what the round before unpacked, so that the comparison cannot succeed on old
        // files. Restores makes the directory again.
        fs::remove_all(machine_.c() / "OUT");
        Restores({{"EINS.DAT", first}, {"ZWEI.TXT", second}}, 1);
    }
}

// The capacity leaves room for two full stored blocks beside a file placed on the disk beforehand,
// which SmallDiskTest's disk could not hold.
class PrefilledDiskTest : public VolumeWriteTest {
protected:
    PrefilledDiskTest() : VolumeWriteTest(102400) {}
};

TEST_F(PrefilledDiskTest, APartThatLeavesUnderFourBytesGoesOnAtTheNextBlock) {
    // 65024 bytes free; a comment of 969 bytes, the headers and two stored blocks of 32003
    // leave 2: the third block begins the continuation on the next disk.
    testkit::WriteHostFile(Disk(machine_, 1) / "ALT.DAT", Bytes(102400 - 65024));
    // The comment's length sets the remainder: 12 + 969 + 35 + 2 * 32003 = 65022 of the 65024 free
    // bytes.
    testkit::WriteHostFile(machine_.c() / "NOTIZ.TXT", TextData(969));
    // Two full blocks and a third of 100 bytes, which takes 103 when stored.
    const Bytes data = NoiseData(2 * 32000 + 100, 6);
    testkit::WriteHostFile(machine_.c() / "EINS.DAT", data);
    formats::Request request = PackRequest({"EINS.DAT"}, 0);
    request.commentFile = "C:\\NOTIZ.TXT";
    ASSERT_EQ(machine_.Run(request, Keys(1)).exitCode, 0);

    const std::vector<Part> parts = Parts(machine_);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].header.totalLength, 35 + 2 * 32003);
    EXPECT_EQ(parts[0].header.entryFlags, formats::efContinues);
    // The third block stands complete in the continuation, with its 3 header bytes and 100 of
    // data.
    EXPECT_EQ(parts[1].header.totalLength, 35 + 103);
    EXPECT_EQ(parts[1].header.entryFlags, formats::efContinuation);
    // The last two bytes of the disk stay unused, since the third block's header is not split
    // across the volumes.
    EXPECT_EQ(fs::file_size(Disk(machine_, 1) / "DATEN.HBX"), 65024u - 2);
    Restores({{"EINS.DAT", data}}, 1);
}

}  // namespace
}  // namespace engine_test
