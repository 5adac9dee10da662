// "extract", "extractpath" and "test" run by the real hbxengine on archives built in memory.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <sstream>

#include "engine/startup.h"
#include "tests/engine/archive_builder.h"
#include "tests/engine/engine_run.h"

namespace engine_test {
namespace {

using ::testing::Each;
using ::testing::HasSubstr;
using ::testing::Not;

namespace fs = std::filesystem;

// Builds the request shared by the tests here, with one work-list record per offset in the order
// given, which is the order the tests expect entries to be handled in. Questions about existing
// files are off, so a run needs no keys unless a test sets askOverwrite again. Password and target
// directory are changed on the returned request.
formats::Request UnpackRequest(const std::string& word, const std::vector<std::uint32_t>& offsets,
                               const std::string& archive = "C:\\ARCHIV.HBX") {
    formats::Request request;
    request.word = word;
    request.archivePath = archive;
    request.targetDir = "C:\\OUT";
    request.options.askOverwrite = false;
    for (const std::uint32_t offset : offsets) {
        request.workList.push_back(formats::FormatOffsetRecord(offset));
    }
    return request;
}

// The log window's rows (3 to 18) of a screen, frame and trailing blanks cut, empty rows left out.
std::vector<std::string> LogLines(const std::string& screen) {
    std::vector<std::string> lines;
    std::istringstream in(screen);
    std::string row;
    // Rows count from 1, so 3 and 18 are screen rows as a user would count them. The counter must
    // advance for skipped rows too, which is why it sits in the loop header.
    for (int number = 1; std::getline(in, row); ++number) {
        if (number < 3 || number > 18) continue;
        // The frame character takes three bytes in UTF-8, so it is held as a string and cut by its
        // size; removing a single char would leave a broken sequence in the row.
        const std::string side = "║";
        if (row.rfind(side, 0) == 0) row.erase(0, side.size());
        // The size check comes first because the subtraction is unsigned: a row shorter than the
        // frame character would wrap to a huge position and make compare throw. The right frame
        // goes before the blanks, since the padding lies inside it. Leading blanks stay, and some
        // expected rows begin with them.
        if (row.size() >= side.size() &&
            row.compare(row.size() - side.size(), side.size(), side) == 0) {
            row.erase(row.size() - side.size());
        }
        while (!row.empty() && row.back() == ' ') row.pop_back();
        if (!row.empty()) lines.push_back(row);
    }
    return lines;
}

// Turns entry data into the string type that ReadHostFile results are compared with. The braces
// pick the iterator-range constructor, because the iterators cannot convert to char, so zero bytes
// in noise data are kept as well.
std::string Text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// The two vectors run in parallel: offsets[i] is where members[i] starts in the archive, so a test
// can leave out, repeat or shift single offsets and still know the data it expects.
struct Built {
    std::vector<ArchiveMember> members;
    std::vector<std::uint32_t> offsets;
};

// Writes the archive to C:\ARCHIV.HBX, the default path in UnpackRequest, and creates an empty
// C:\OUT. That is why "c/OUT/" appears in the expected file lists even when no entry was
// extracted. Anything a test places in OUT beforehand can rely on the directory from here on.
Built BuildArchive(const TempMachine& machine, const std::vector<ArchiveMember>& members,
                   const std::string& comment = {}) {
    ArchiveBuilder builder(comment);
    Built built{members, {}};
    for (const ArchiveMember& member : members) built.offsets.push_back(builder.Add(member));
    // The bytes are taken only after the last Add, so they hold all members.
    testkit::WriteHostFile(machine.c() / "ARCHIV.HBX", builder.bytes());
    fs::create_directories(machine.c() / "OUT");  // the shell names an existing target
    return built;
}

// Sets only what most tests vary. Extension, comment, password, attributes and status keep the
// defaults of ArchiveMember; the tests count on the default extension being TXT, so Entry("A",
// ...) ends up as A.TXT.
ArchiveMember Entry(const std::string& name, Writer writer, std::vector<std::uint8_t> data,
                    const std::string& path = {}) {
    ArchiveMember member;
    member.name = name;
    member.writer = writer;
    member.data = std::move(data);
    member.storedPath = path;
    return member;
}

// One of each way of writing an entry: every method, the block builder's codings, line-end
// folding, the block boundary, an empty file, paths, comments, a password, attributes.
std::vector<ArchiveMember> EveryKindOfEntry() {
    // The order matters twice: the assignments below address members by index, and the tests
    // compare the last log rows. A new entry inserted in the middle shifts both, so the indexes
    // and the expected rows have to move with it.
    std::vector<ArchiveMember> members = {
        Entry("STORED", Writer::Stored, TextData(5000)),
        Entry("LITERALS", Writer::Literals, TextData(5000)),
        Entry("GREEDY", Writer::Greedy, TextData(40000)),
        Entry("FIXED", Writer::Fixed, TextData(40000)),
        Entry("SUPERF", Writer::SuperFast, TextData(70000)),
        Entry("FAST", Writer::Fast, TextData(70000)),
        Entry("LESSMEM", Writer::LessMem, TextData(70000)),
        Entry("NORMAL", Writer::Normal, TextData(70000)),
        Entry("MAX", Writer::Max, TextData(70000)),
        Entry("NOISE", Writer::Normal, NoiseData(10000, 7)),
        Entry("EMPTY", Writer::Normal, {}),
        Entry("B32000", Writer::Normal, TextData(32000)),
        Entry("B32001", Writer::Max, TextData(32001)),
        Entry("N32001", Writer::Greedy, NoiseData(32001, 9)),
        Entry("DEEP", Writer::Normal, TextData(300), "SUB\\DEEPER\\"),
        Entry("GEHEIM", Writer::Normal, TextData(3000)),
        Entry("NURLESEN", Writer::Stored, TextData(10)),
    };
    members[2].foldCrLf = true;
    members[3].foldCrLf = true;
    // Without an extension the target must have no dot either: TargetOf gives "OUT/FIXED", and the
    // log row reads "FIXED   CRC OK".
    members[3].extension = "";
    // The comment ends with a line break, so the result that follows it starts a row of its own, "
    // CRC OK", with its three separating blanks still in front.
    members[14].comment = "Kommentar der Datei\r\n";
    // Only this entry is encoded with a password, while the request passes one for the whole run.
    // The entries without a password must therefore decode correctly even though one is given.
    members[15].password = "Kennwort";
    members[16].attributes = 0x21;  // read-only
    return members;
}

// Gives the host path below the C drive's directory where an entry should land. With withPath it
// follows "extractpath", so DEEP becomes "OUT/SUB/DEEPER/DEEP.TXT"; without it, it follows
// "extract", and the same entry becomes "OUT/DEEP.TXT". Backslashes turn into slashes because the
// result is opened on the host.
std::string TargetOf(const ArchiveMember& member, bool withPath) {
    std::string path = withPath ? member.storedPath : "";
    std::replace(path.begin(), path.end(), '\\', '/');
    return "OUT/" + path + member.name + (member.extension.empty() ? "" : "." + member.extension);
}

TEST(Extract, EveryKindOfEntryExtractsWithPaths) {
    TempMachine machine;
    const Built built = BuildArchive(machine, EveryKindOfEntry(), "Archivkommentar");
    formats::Request request = UnpackRequest("extractpath", built.offsets);
    request.password = "Kennwort";
    const EngineRun run = machine.Run(request);
    // The exit code speaks for all 17 entries, while the log holds just the last rows. The screen
    // is printed on failure, as it names the entries that went wrong last.
    ASSERT_EQ(run.exitCode, 0) << run.lastScreen();
    for (const ArchiveMember& member : built.members) {
        // Reading the files back compares the data itself and so does not rest on the engine's own
        // CRC verdict.
        EXPECT_EQ(testkit::ReadHostFile(machine.c() / TargetOf(member, true)), Text(member.data))
            << member.name;
    }
    const std::string log = run.lastScreen();
    EXPECT_THAT(log, Not(HasSubstr("Bad CRC")));
    EXPECT_THAT(log, HasSubstr("C:\\OUT\\SUB\\DEEPER\\DEEP.TXT"));
    // The frame character in front of the text shows that the comment begins in the first column
    // of a new row and not behind the entry's name.
    EXPECT_THAT(log, HasSubstr("║Kommentar der Datei"));
    EXPECT_EQ(LogLines(log).back(), "C:\\OUT\\NURLESEN.TXT   CRC OK");
    struct stat st {};
    ASSERT_EQ(stat((machine.c() / "OUT" / "NURLESEN.TXT").c_str(), &st), 0);
    // 0222 covers the write bits of owner, group and others; all three must be off for a file
    // whose entry carries the DOS read-only attribute.
    EXPECT_EQ(st.st_mode & 0222, 0u);  // the read-only attribute
    const std::vector<std::string> files = machine.Files();
    // Looks through the whole machine, so a temporary left in a subdirectory such as
    // OUT\SUB\DEEPER would be found too.
    EXPECT_THAT(files, Each(Not(HasSubstr("HBXTMP"))));
}

TEST(Extract, TestChecksEveryEntryAndWritesNothing) {
    TempMachine machine;
    const Built built = BuildArchive(machine, EveryKindOfEntry());
    formats::Request request = UnpackRequest("test", built.offsets);
    request.password = "Kennwort";
    const EngineRun run = machine.Run(request);
    ASSERT_EQ(run.exitCode, 0);
    // The log's last 16 lines: the entry comment stands between a name and its result.
    const std::vector<std::string> expected = {
        "FIXED   CRC OK",        "SUPERF.TXT   CRC OK", "FAST.TXT   CRC OK",
        "LESSMEM.TXT   CRC OK",  "NORMAL.TXT   CRC OK", "MAX.TXT   CRC OK",
        "NOISE.TXT   CRC OK",    "EMPTY.TXT   CRC OK",  "B32000.TXT   CRC OK",
        "B32001.TXT   CRC OK",   "N32001.TXT   CRC OK", "DEEP.TXT",
        "Kommentar der Datei",   "   CRC OK",           "GEHEIM.TXT   CRC OK",
        "NURLESEN.TXT   CRC OK",
    };
    // Sixteen entries take one row each and DEEP takes three because of its comment, 19 in all.
    // The window keeps 16, so STORED, LITERALS and GREEDY have scrolled out and the list starts
    // with FIXED. Names appear without a target directory, unlike in an extraction.
    EXPECT_EQ(LogLines(run.lastScreen()), expected);
    // OUT is still empty and no temporary exists anywhere, so "test" decoded the entries without
    // creating a file. Directories are listed with a trailing slash.
    EXPECT_EQ(machine.Files(), (std::vector<std::string>{"a/1/", "c/ARCHIV.HBX", "c/OUT/"}));
}

TEST(Extract, ReadOnlyArchiveExtracts) {
    TempMachine machine;
    const Built built = BuildArchive(machine, {Entry("A", Writer::Normal, TextData(100))});
    // Takes away the owner's write permission, so for an ordinary user an open for reading and
    // writing would fail. Extraction has to get by with read access to the archive.
    fs::permissions(machine.c() / "ARCHIV.HBX", fs::perms::owner_read | fs::perms::group_read);
    const EngineRun run = machine.Run(UnpackRequest("extract", built.offsets));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(testkit::ReadHostFile(machine.c() / "OUT" / "A.TXT"), Text(TextData(100)));
}

// A wrong or absent password has no message of its own: the entry decodes to other bytes and shows
// up as a bad CRC. The fourth case swaps the two four-character halves of "Kennwort" and still
// passes, which pins down how the password is folded into the key.
TEST(Extract, PasswordDecidesTheCheck) {
    struct Case {
        const char* password;
        const char* result;
    };
    const Case cases[] = {
        {"Kennwort", "GEHEIM.TXT   CRC OK"},
        {"", "GEHEIM.TXT   Bad CRC!"},
        {"Falsch", "GEHEIM.TXT   Bad CRC!"},
        {"wortKenn", "GEHEIM.TXT   CRC OK"},  // folds onto the same key
    };
    TempMachine machine;
    ArchiveMember member = Entry("GEHEIM", Writer::Normal, TextData(2000));
    member.password = "Kennwort";
    const Built built = BuildArchive(machine, {member});
    // One archive serves all cases, because "test" leaves the machine's files as they were.
    for (const Case& c : cases) {
        formats::Request request = UnpackRequest("test", built.offsets);
        request.password = c.password;
        const EngineRun run = machine.Run(request);
        // The expected exit code is derived from the expected row: "Bad CRC!" does not end with
        // "CRC OK", so those cases want the code for failed entries.
        EXPECT_EQ(run.exitCode,
                  std::string_view(c.result).ends_with("CRC OK") ? 0 : engine::kExitEntriesFailed);
        EXPECT_EQ(LogLines(run.lastScreen()).back(), c.result) << c.password;
    }
}

TEST(Extract, FlatExtractionOverwritesSameNames) {
    TempMachine machine;
    const Built built = BuildArchive(machine, {Entry("SAME", Writer::Normal, TextData(100), "A\\"),
                                               Entry("SAME", Writer::Normal, TextData(50), "B\\")});
    const EngineRun run = machine.Run(UnpackRequest("extract", built.offsets));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(testkit::ReadHostFile(machine.c() / "OUT" / "SAME.TXT"), Text(TextData(50)));
    EXPECT_EQ(machine.Files(),
              (std::vector<std::string>{"a/1/", "c/ARCHIV.HBX", "c/OUT/", "c/OUT/SAME.TXT"}));
}

// Files that replace others wait to be committed together and go in place in their order:
// more of them than one batch takes, one large enough for several writes, a name replaced
// twice (the later entry wins), a new file among them.
TEST(Extract, ReplacedFilesAllGoInPlaceInTheirOrder) {
    TempMachine machine;
    std::vector<ArchiveMember> members = {Entry("GROSS", Writer::Stored, TextData(2600000))};
    for (int n = 0; n < 20; ++n) {
        // Lengths run from 100 to 119, so no two of these files have the same content, and two
        // that were swapped on their way into place would be noticed.
        members.push_back(Entry("F" + std::to_string(n), Writer::Normal, TextData(100 + n)));
    }
    members.push_back(Entry("SAME", Writer::Normal, TextData(100), "A\\"));
    members.push_back(Entry("NEU", Writer::Normal, TextData(10)));
    members.push_back(Entry("SAME", Writer::Normal, TextData(50), "B\\"));
    const Built built = BuildArchive(machine, members);
    // A set keeps the names sorted for the comparison with Files() and folds the two SAME entries,
    // which share one target, into a single name.
    std::set<std::string> expected = {"a/1/", "c/ARCHIV.HBX", "c/OUT/"};
    for (const ArchiveMember& member : members) {
        const std::string target = TargetOf(member, false);
        // All targets but NEU exist beforehand, so NEU takes the way of a new file in the middle
        // of the replacements.
        if (member.name != "NEU") testkit::WriteHostFile(machine.c() / target, "the old file");
        expected.insert("c/" + target);
    }

    const EngineRun run = machine.Run(UnpackRequest("extract", built.offsets));
    ASSERT_EQ(run.exitCode, 0) << run.lastScreen();
    // Leaves out the last three of the 24 members: both SAME entries, whose shared target can
    // match only the later one, and NEU, which are checked separately. Adding 3 to i avoids an
    // unsigned subtraction from the size.
    for (std::size_t i = 0; i + 3 < members.size(); ++i) {
        EXPECT_EQ(testkit::ReadHostFile(machine.c() / TargetOf(members[i], false)),
                  Text(members[i].data))
            << members[i].name;
    }
    EXPECT_EQ(testkit::ReadHostFile(machine.c() / "OUT" / "SAME.TXT"), Text(TextData(50)));
    EXPECT_EQ(testkit::ReadHostFile(machine.c() / "OUT" / "NEU.TXT"), Text(TextData(10)));
    EXPECT_THAT(LogLines(run.lastScreen()), Each(HasSubstr("CRC OK")));
    EXPECT_EQ(machine.Files(), std::vector<std::string>(expected.begin(), expected.end()));
}

// What a killed run left beside the targets goes once a run needs a temporary there; the
// temporary of a live run (locked) stays.
TEST(Extract, TemporariesOfAKilledRunGoThoseOfALiveOneStay) {
    TempMachine machine;
    const Built built = BuildArchive(machine, {Entry("A", Writer::Normal, TextData(100))});
    // A.TXT must exist, since replacing it is what makes the run need a temporary in OUT. The
    // numbers have a gap on purpose of the check: 07 has to go although 02 to 06 are not there.
    for (const char* name : {"A.TXT", "HBXTMP00.&&&", "HBXTMP01.&&&", "HBXTMP07.&&&"}) {
        testkit::WriteHostFile(machine.c() / "OUT" / name, "left");
    }
    // flock belongs to the open file description, so the engine's own open of this file meets the
    // lock even if it runs in the same process. Read access is enough to take it, and O_CLOEXEC
    // keeps a program started meanwhile from inheriting it.
    const int live = open((machine.c() / "OUT" / "HBXTMP01.&&&").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(live, 0);
    ASSERT_EQ(flock(live, LOCK_EX), 0);
    const EngineRun run = machine.Run(UnpackRequest("extract", built.offsets));
    // Closing the descriptor releases the lock, so it may happen only after the run; any earlier
    // and HBXTMP01.&&& would count as left behind and be removed.
    close(live);
    ASSERT_EQ(run.exitCode, 0) << run.lastScreen();
    EXPECT_EQ(testkit::ReadHostFile(machine.c() / "OUT" / "A.TXT"), Text(TextData(100)));
    EXPECT_EQ(machine.Files(), (std::vector<std::string>{"a/1/", "c/ARCHIV.HBX", "c/OUT/",
                                                         "c/OUT/A.TXT", "c/OUT/HBXTMP01.&&&"}));
}

// A damaged entry, Esc or a wrong password never cost the existing file.
TEST(Extract, BadEntryLeavesTheExistingFile) {
    TempMachine machine;
    // This test does not use BuildArchive, because it has to alter the bytes before they are
    // written, so it creates the target directory itself.
    fs::create_directories(machine.c() / "OUT");
    ArchiveBuilder builder;
    const std::uint32_t bad = builder.Add(Entry("ALT", Writer::Normal, TextData(5000)));
    const std::uint32_t good = builder.Add(Entry("NEU", Writer::Normal, TextData(500)));
    std::vector<std::uint8_t> bytes = builder.bytes();
    // The entry header has 35 fixed bytes, the last two being the comment length at offset 33. ALT
    // has neither path nor comment, so its data starts right there and the change hits a byte 100
    // further on. XOR with a nonzero value is certain to change the byte.
    bytes[bad + 35 + 100] ^= 0x55;  // inside the coded data
    testkit::WriteHostFile(machine.c() / "ARCHIV.HBX", bytes);
    testkit::WriteHostFile(machine.c() / "OUT" / "ALT.TXT", "the old file");
    const EngineRun run = machine.Run(UnpackRequest("extract", {bad, good}));
    // One bad entry sets the exit code for the whole run, yet the run goes on: NEU is still
    // extracted and reported after it.
    EXPECT_EQ(run.exitCode, engine::kExitEntriesFailed);
    EXPECT_EQ(LogLines(run.lastScreen()),
              (std::vector<std::string>{"C:\\OUT\\ALT.TXT   Bad CRC! Datei übersprungen.",
                                        "C:\\OUT\\NEU.TXT   CRC OK"}));
    EXPECT_EQ(testkit::ReadHostFile(machine.c() / "OUT" / "ALT.TXT"), "the old file");
    EXPECT_EQ(machine.Files(), (std::vector<std::string>{"a/1/", "c/ARCHIV.HBX", "c/OUT/",
                                                         "c/OUT/ALT.TXT", "c/OUT/NEU.TXT"}));
}

// A directory deeper than DOS makes (68 characters, made on the host) leaves no room in a DOS
// path for the temporary name beside its files: the entry is decoded there all the same,
// through the directory's handle, and renamed into place, so a damaged entry costs nothing.
TEST(Extract, TargetsInADirectoryTooDeepForTheTemporaryNameStayProtected) {
    TempMachine machine;
    std::string storedPath;
    for (int level = 0; level < 6; ++level) storedPath += "AAAAAAAA\\";
    // Six levels of 9 characters and one of 8 make 62. With "C:\OUT\" in front that is 69
    // including the last backslash, or 68 without it. A file name like ALT.TXT still fits at 76,
    // but the 12 characters of a name like HBXTMP00.&&& would bring it to 81.
    storedPath += "BBBBBBB\\";
    std::string hostPath = storedPath;
    std::replace(hostPath.begin(), hostPath.end(), '\\', '/');
    const fs::path deep = machine.c() / "OUT" / hostPath;
    fs::create_directories(deep);
    ArchiveBuilder builder;
    const std::uint32_t bad = builder.Add(Entry("ALT", Writer::Normal, TextData(5000), storedPath));
    const std::uint32_t good = builder.Add(Entry("NEU", Writer::Normal, TextData(500), storedPath));
    std::vector<std::uint8_t> bytes = builder.bytes();
    // The stored path stands between the fixed header and the data, so its 62 bytes have to be
    // added to reach the same place in the coded data as in an entry without a path.
    bytes[bad + 35 + storedPath.size() + 100] ^= 0x55;  // inside the coded data
    testkit::WriteHostFile(machine.c() / "ARCHIV.HBX", bytes);
    testkit::WriteHostFile(deep / "ALT.TXT", "the old file");
    testkit::WriteHostFile(deep / "NEU.TXT", "the old file");
    const EngineRun run = machine.Run(UnpackRequest("extractpath", {bad, good}));
    EXPECT_EQ(run.exitCode, engine::kExitEntriesFailed);
    const std::vector<std::string> log = LogLines(run.lastScreen());
    // Each target path fills 76 of the log's 78 columns: its result goes on in the next row.
    const std::string targets = "C:\\OUT\\" + storedPath;
    // Three blanks separate a name from its result. After 76 columns two of them fill the row and
    // are trimmed by LogLines, and the third opens the next row, hence the single blank before
    // each result.
    EXPECT_EQ(log, (std::vector<std::string>{targets + "ALT.TXT", " Bad CRC! Datei übersprungen.",
                                             targets + "NEU.TXT", " CRC OK"}));
    EXPECT_EQ(testkit::ReadHostFile(deep / "ALT.TXT"), "the old file");
    EXPECT_EQ(testkit::ReadHostFile(deep / "NEU.TXT"), Text(TextData(500)));
    std::vector<std::string> files;
    for (const std::string& file : machine.Files()) {
        // Keeps files only, since the seven nested directories would clutter the list. A leftover
        // temporary is a file and would still appear.
        if (file.back() != '/') files.push_back(file);
    }
    const std::string below = "c/OUT/" + hostPath;
    EXPECT_EQ(files,
              (std::vector<std::string>{"c/ARCHIV.HBX", below + "ALT.TXT", below + "NEU.TXT"}));
}

TEST(Extract, OverwriteQuestion) {
    struct Case {
        const char* keys;
        const char* content;  // of OUT\A.TXT afterwards
        const char* lastLog;
        bool secondExtracted;
    };
    // "x" is no answer and is passed over until N comes; lower-case j and Enter both mean yes. Esc
    // ends the run: A's row stays without a result and B is not extracted, whereas N skips just
    // the one file.
    const Case cases[] = {
        {"x N", "a hundred bytes", "C:\\OUT\\A.TXT   Übersprungen", true},
        {"j", "0123456789", "C:\\OUT\\A.TXT   CRC OK", true},
        {"Enter", "0123456789", "C:\\OUT\\A.TXT   CRC OK", true},
        {"Esc", "a hundred bytes", "C:\\OUT\\A.TXT", false},
    };
    for (const Case& c : cases) {
        TempMachine machine;
        const std::string ten = "0123456789";
        const Built built =
            BuildArchive(machine, {Entry("A", Writer::Normal, {ten.begin(), ten.end()}),
                                   Entry("B", Writer::Normal, TextData(10))});
        testkit::WriteHostFile(machine.c() / "OUT" / "A.TXT", "a hundred bytes");
        formats::Request request = UnpackRequest("extract", built.offsets);
        request.options.askOverwrite = true;
        const EngineRun run = machine.Run(request, c.keys);
        // Neither a refused overwrite nor Esc counts as a failure; the code is 0 in all four
        // cases.
        EXPECT_EQ(run.exitCode, 0) << c.keys;
        ASSERT_GE(run.screens.size(), 2u) << c.keys;
        const std::string question = run.screens.front();
        // The line breaks on both sides make this match the complete row, so extra text before or
        // after the question would fail the test.
        EXPECT_THAT(question, HasSubstr("\nDatei A.TXT existiert bereits. Überschreiben (J/N):\n"))
            << c.keys;  // row 25, trailing blank cut by the dump
        EXPECT_EQ(testkit::ReadHostFile(machine.c() / "OUT" / "A.TXT"), c.content) << c.keys;
        const std::vector<std::string> log = LogLines(run.lastScreen());
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.front(), c.lastLog) << c.keys;
        EXPECT_EQ(fs::exists(machine.c() / "OUT" / "B.TXT"), c.secondExtracted) << c.keys;
    }
}

TEST(Extract, HostileNamesAreRefusedOneByOne) {
    struct Case {
        std::string name;
        std::string path;
        // The name as the log shows it, or null where the row wraps and is not compared.
        const char* shown;
    };
    // The names cover a parent directory, a path from the root, a drive, a parent directory inside
    // the name itself, a control character (shown as "?"), an empty name and a path that is too
    // long. In the last one, 70 characters and EVIL.TXT already fill the 78 columns, so the
    // message runs into a second row.
    const Case cases[] = {
        {"EVIL", "..\\", "..\\EVIL.TXT"},
        {"EVIL", "\\TMP\\", "\\TMP\\EVIL.TXT"},
        {"EVIL", "C:\\", "C:\\EVIL.TXT"},
        {"..\\EVIL", "", "..\\EVIL.TXT"},
        {"EV\x1B"
         "IL",
         "", "EV?IL.TXT"},
        {"", "", ".TXT"},
        {"EVIL", std::string(70, 'P'), nullptr},
    };
    for (const Case& c : cases) {
        TempMachine machine;
        ArchiveMember hostile = Entry(c.name, Writer::Normal, TextData(10), c.path);
        const Built built =
            BuildArchive(machine, {hostile, Entry("GUT", Writer::Normal, TextData(10))});
        const EngineRun run = machine.Run(UnpackRequest("extractpath", built.offsets));
        EXPECT_EQ(run.exitCode, engine::kExitEntriesFailed);
        const std::vector<std::string> log = LogLines(run.lastScreen());
        // Two rows mean one per entry, three that the refusal wrapped. ASSERT is needed because
        // the first and last rows are accessed next.
        ASSERT_EQ(log.size(), c.shown ? 2u : 3u) << c.name;  // a long name wraps
        if (c.shown) {
            EXPECT_EQ(log[0], std::string(c.shown) + "   Unzulässiger Name! Datei übersprungen.");
        }
        EXPECT_EQ(log.back(), "C:\\OUT\\GUT.TXT   CRC OK");
        EXPECT_EQ(machine.Files(),
                  (std::vector<std::string>{"a/1/", "c/ARCHIV.HBX", "c/OUT/", "c/OUT/GUT.TXT"}))
            << c.name;
    }
}

// Links a careless or hostile user put in the target: a stored path is walked below the target
// without following one (an entry through a link is refused as a name that could write
// outside), and a link in the place of the file is replaced, its target untouched.
TEST(Extract, LinksInTheTargetAreNeverFollowed) {
    struct Case {
        const char* what;
        std::string storedPath;
        const char* linkAt;  // below OUT, to the directory or file at the machine's root
        const char* linkTo;
        const char* firstLog;
    };
    const Case cases[] = {
        {"a directory link", "SUB\\", "SUB", "elsewhere",
         "SUB\\X.TXT   Unzulässiger Name! Datei übersprungen."},
        {"a link to nowhere", "SUB\\", "SUB", "missing",
         "SUB\\X.TXT   Unzulässiger Name! Datei übersprungen."},
        {"a link deeper down", "REAL\\SUB\\", "REAL/SUB", "elsewhere",
         "REAL\\SUB\\X.TXT   Unzulässiger Name! Datei übersprungen."},
        {"a link in the file's place", "", "X.TXT", "outside.txt", "C:\\OUT\\X.TXT   CRC OK"},
    };
    for (const Case& c : cases) {
        TempMachine machine;
        // The links lead to places beside the C drive's directory, which is outside anything a
        // path on the machine should reach. machine.Files() does not stand in for these checks;
        // they look at the link targets directly.
        const fs::path root = machine.c().parent_path();
        fs::create_directories(root / "elsewhere");
        testkit::WriteHostFile(root / "outside.txt", "outside");
        const Built built =
            BuildArchive(machine, {Entry("X", Writer::Normal, TextData(10), c.storedPath),
                                   Entry("GUT", Writer::Normal, TextData(10))});
        const fs::path link = machine.c() / "OUT" / c.linkAt;
        // Needed for the deeper case, where REAL must be an ordinary directory holding the link.
        // In the others the parent is OUT, which already exists, and the call changes nothing.
        fs::create_directories(link.parent_path());
        fs::create_symlink(root / c.linkTo, link);
        const EngineRun run = machine.Run(UnpackRequest("extractpath", built.offsets));
        EXPECT_EQ(run.exitCode,
                  std::string_view(c.firstLog).ends_with("CRC OK") ? 0 : engine::kExitEntriesFailed)
            << c.what;
        EXPECT_EQ(LogLines(run.lastScreen()),
                  (std::vector<std::string>{c.firstLog, "C:\\OUT\\GUT.TXT   CRC OK"}))
            << c.what;
        EXPECT_TRUE(fs::is_empty(root / "elsewhere")) << c.what;
        // Creating directories through the dangling link would make its destination appear, so its
        // absence shows that the link was not followed.
        EXPECT_FALSE(fs::exists(root / "missing")) << c.what;
        EXPECT_EQ(testkit::ReadHostFile(root / "outside.txt"), "outside") << c.what;
        // A link in the place of a directory stays where it is, since its entry was refused. A
        // link in the place of the file, the case with an empty stored path, must have become an
        // ordinary file, and then reading that path gives the entry's data and not that of
        // outside.txt.
        EXPECT_EQ(fs::is_symlink(link), !c.storedPath.empty()) << c.what;
        if (c.storedPath.empty()) {
            EXPECT_EQ(testkit::ReadHostFile(link), Text(TextData(10))) << c.what;
        }
    }
}

// Entries whose stored paths change from one to the next, some replacing files that wait for
// their commit together, each land in their own directory; one through a link between them is
// refused and leaves the others alone.
TEST(Extract, EntriesOfChangingDirectoriesLandInTheirOwn) {
    TempMachine machine;
    const fs::path root = machine.c().parent_path();
    fs::create_directories(root / "elsewhere");
    // The directories go A, LINK, A, the target itself, A\B and back to A, so a directory kept
    // from the previous entry would send a file to the wrong place. ZWEI sits between two entries
    // of A to show that its refusal does not disturb the return there.
    const std::vector<ArchiveMember> members = {
        Entry("EINS", Writer::Normal, TextData(100), "A\\"),
        Entry("ZWEI", Writer::Normal, TextData(200), "LINK\\"),
        Entry("DREI", Writer::Normal, TextData(300), "A\\"),
        Entry("VIER", Writer::Normal, TextData(400)),
        Entry("FUENF", Writer::Normal, TextData(500), "A\\B\\"),
        Entry("SECHS", Writer::Normal, TextData(600), "A\\"),
    };
    const Built built = BuildArchive(machine, members);
    const fs::path out = machine.c() / "OUT";
    fs::create_symlink(root / "elsewhere", out / "LINK");
    fs::create_directories(out / "A");
    // DREI, VIER and SECHS replace files while EINS and FUENF are new, which mixes both ways into
    // place. A\B is not created here, so the run has to make it for FUENF.
    for (const char* old : {"A/DREI.TXT", "VIER.TXT", "A/SECHS.TXT"}) {
        testkit::WriteHostFile(out / old, "alt");
    }
    const EngineRun run = machine.Run(UnpackRequest("extractpath", built.offsets));
    EXPECT_EQ(run.exitCode, engine::kExitEntriesFailed) << run.lastScreen();
    for (const ArchiveMember& member : members) {
        if (member.name == "ZWEI") continue;
        EXPECT_EQ(testkit::ReadHostFile(machine.c() / TargetOf(member, true)), Text(member.data))
            << member.name;
    }
    EXPECT_TRUE(fs::is_empty(root / "elsewhere"));
    EXPECT_THAT(LogLines(run.lastScreen()),
                ::testing::Contains("LINK\\ZWEI.TXT   Unzulässiger Name! Datei übersprungen."));
    EXPECT_THAT(machine.Files(), Each(Not(HasSubstr("HBXTMP"))));
}

// The file that replaces one takes its mode: a private file stays private. A new one gets the
// mode of a new file.
TEST(Extract, ReplacedFileKeepsItsMode) {
    TempMachine machine;
    const Built built = BuildArchive(machine, {Entry("PRIVAT", Writer::Normal, TextData(10)),
                                               Entry("NEU", Writer::Normal, TextData(10))});
    const fs::path old = machine.c() / "OUT" / "PRIVAT.TXT";
    testkit::WriteHostFile(old, "the old file");
    // Mode 0600 differs from what a new file gets under a common umask such as 022, so a mode that
    // was not carried over would be noticed.
    fs::permissions(old, fs::perms::owner_read | fs::perms::owner_write);
    const EngineRun run = machine.Run(UnpackRequest("extract", built.offsets));
    ASSERT_EQ(run.exitCode, 0) << run.lastScreen();
    EXPECT_EQ(testkit::ReadHostFile(old), Text(TextData(10)));
    EXPECT_EQ(fs::status(old).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    // The umask can be read only by setting it, so a value is put in and the old one restored at
    // once. With a mask of 022 the new file is expected to have 0666 & ~022, which is 0644.
    const mode_t mask = umask(022);
    umask(mask);
    struct stat st {};
    ASSERT_EQ(stat((machine.c() / "OUT" / "NEU.TXT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST(Extract, SkippedEntryIsPassedSilently) {
    TempMachine machine;
    ArchiveMember gone = Entry("WEG", Writer::Normal, TextData(10));
    // The status marks the entry as skipped in the archive itself. Though its offset is in the
    // work list, it gets no row, no file and no effect on the exit code.
    gone.status = formats::kStatusSkipped;
    const Built built = BuildArchive(machine, {gone, Entry("DA", Writer::Normal, TextData(10))});
    const EngineRun run = machine.Run(UnpackRequest("extract", built.offsets));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(LogLines(run.lastScreen()), (std::vector<std::string>{"C:\\OUT\\DA.TXT   CRC OK"}));
}

TEST(Extract, WrongOffsetEndsWithTheDamageBox) {
    TempMachine machine;
    const Built built = BuildArchive(machine, {Entry("ERST", Writer::Normal, TextData(10)),
                                               Entry("ZWEIT", Writer::Normal, TextData(10))});
    const EngineRun run = machine.Run(
        UnpackRequest("extract", {built.offsets[0], built.offsets[1] + 1, built.offsets[1]}),
        "Enter");
    // The damage box leaves the exit code at 0, unlike a bad CRC, so a caller learns of it from
    // the screen alone. ERST, extracted before the box, stays.
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_GE(run.screens.size(), 1u);
    EXPECT_THAT(run.screens[0], HasSubstr("Struktur von ARCHIV.HBX ist zerstört"));
    EXPECT_TRUE(fs::exists(machine.c() / "OUT" / "ERST.TXT"));
    EXPECT_FALSE(fs::exists(machine.c() / "OUT" / "ZWEIT.TXT"));
}

TEST(Extract, FullFloppyEndsInDiskFull) {
    // The floppy gets room for 20000 bytes: KLEIN with 1000 fits, GROSS with 30000 does not. The
    // archive itself lies on C and takes none of that space.
    TempMachine machine(20000);
    const Built built =
        BuildArchive(machine, {Entry("KLEIN", Writer::Normal, TextData(1000)),
                               Entry("GROSS", Writer::Normal, NoiseData(30000, 3))});
    formats::Request request = UnpackRequest("extract", built.offsets);
    request.targetDir = "A:\\";
    const EngineRun run = machine.Run(request, "Enter");
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_GE(run.screens.size(), 1u);
    EXPECT_THAT(run.screens[0], HasSubstr("Diskette voll"));
    // The file finished before the disk filled up stays, while neither a part of GROSS nor a
    // temporary is left.
    EXPECT_EQ(machine.Files(),
              (std::vector<std::string>{"a/1/", "a/1/KLEIN.TXT", "c/ARCHIV.HBX", "c/OUT/"}));
}

TEST(Extract, AbortAtTheCriticalPromptEndsWithoutABox) {
    TempMachine machine;
    const Built built = BuildArchive(machine, {Entry("KLEIN", Writer::Normal, TextData(1000))});
    // An empty marker file beside the floppy's directory makes the disk write-protected, which
    // brings up the critical prompt on the first write.
    testkit::WriteHostFile(machine.a().parent_path() / "1.protect", "");
    formats::Request request = UnpackRequest("extract", built.offsets);
    request.targetDir = "A:\\";
    // A box would wait for a key, which the script no longer has (exit code 3).
    const EngineRun run = machine.Run(request, "A");
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_GE(run.screens.size(), 2u);
    EXPECT_NE(run.screens[0].find("Disk ist schreibgeschützt (W)iederholen oder (A)brechen"),
              std::string::npos);
    // The last screen may consist of line breaks only, so no text at all is left on it.
    EXPECT_EQ(run.lastScreen().find_first_not_of('\n'), std::string::npos);  // cleared
    // The marker sorts before the directory because "." comes before "/". It lies beside the disk
    // and not on it; the disk itself has stayed empty.
    EXPECT_EQ(machine.Files(),
              (std::vector<std::string>{"a/1.protect", "a/1/", "c/ARCHIV.HBX", "c/OUT/"}));
}

}  // namespace
}  // namespace engine_test

namespace engine_test {
namespace {

TEST(Extract, EscDuringDecodingKeepsTheExistingFile) {
    TempMachine machine;
    // 70000 bytes of noise keep the decoder busy long enough to notice the key before the entry is
    // complete.
    const Built built = BuildArchive(machine, {Entry("GROSS", Writer::Normal, NoiseData(70000, 5)),
                                               Entry("DANACH", Writer::Normal, TextData(10))});
    testkit::WriteHostFile(machine.c() / "OUT" / "GROSS.TXT", "the old file");
    // Questions are off and no box is expected, so the key cannot be tied to a prompt; it is given
    // ahead and found during decoding.
    const EngineRun run = machine.Run(UnpackRequest("extract", built.offsets), "ahead:Esc");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(testkit::ReadHostFile(machine.c() / "OUT" / "GROSS.TXT"), "the old file");
    // DANACH.TXT is absent because Esc ends the whole run, not just the entry being decoded, and
    // the half-written replacement for GROSS.TXT is gone.
    EXPECT_EQ(machine.Files(),
              (std::vector<std::string>{"a/1/", "c/ARCHIV.HBX", "c/OUT/", "c/OUT/GROSS.TXT"}));
}

// The only entry refused: its line and the end of the run are on the last screen, and the
// run ends as one with a damaged entry does (the exit code of failed entries; headless
// nothing waits).
TEST(Extract, OnlyEntryRefusedShowsItsLine) {
    // The parent directories are part of the name here and not of the stored path, so "extract",
    // which drops paths, has to refuse the entry just as "extractpath" does.
    for (const char* word : {"extract", "extractpath"}) {
        TempMachine machine;
        const Built built =
            BuildArchive(machine, {Entry("..\\..\\X", Writer::Normal, TextData(10))});
        const EngineRun run = machine.Run(UnpackRequest(word, built.offsets));
        EXPECT_EQ(run.exitCode, engine::kExitEntriesFailed) << word;
        EXPECT_EQ(
            LogLines(run.lastScreen()),
            (std::vector<std::string>{"..\\..\\X.TXT   Unzulässiger Name! Datei übersprungen."}))
            << word;
        EXPECT_THAT(run.lastScreen(), HasSubstr("Bytes:10 ")) << word;  // passed over as done
        EXPECT_EQ(machine.Files(), (std::vector<std::string>{"a/1/", "c/ARCHIV.HBX", "c/OUT/"}))
            << word;
    }
}

// A target directory that is not there, at every length a path of it can have: the I/O error
// box, exit code 1, nothing written. Measured first against the DOS limit, the longer ones used
// to be refused entry by entry without a word.
TEST(Extract, MissingTargetDirectoryIsPathNotFoundAtEveryLength) {
    for (const std::size_t length : {10u, 60u, 71u, 72u, 74u, 77u, 78u, 79u}) {
        for (const char* word : {"extract", "extractpath", "extractmva"}) {
            TempMachine machine;
            const Built built = BuildArchive(machine, {Entry("X", Writer::Normal, TextData(10))});
            formats::Request request = UnpackRequest(word, built.offsets);
            // Three characters for the drive and root plus length - 3 times D give exactly the
            // wanted length: 10 makes "C:\" and seven D's.
            request.targetDir = "C:\\" + std::string(length - 3, 'D');
            const EngineRun run = machine.Run(request, "Enter");
            EXPECT_EQ(run.exitCode, 1) << word << " " << length;
            ASSERT_FALSE(run.screens.empty()) << word << " " << length;
            EXPECT_THAT(run.screens.front(), HasSubstr("IO-Fehler:  Pfad nicht gefunden"))
                << word << " " << length;
            // The missing directory was not created either; the OUT in the list comes from
            // BuildArchive and is empty.
            EXPECT_EQ(machine.Files(), (std::vector<std::string>{"a/1/", "c/ARCHIV.HBX", "c/OUT/"}))
                << word << " " << length;
        }
    }
}

}  // namespace
}  // namespace engine_test
