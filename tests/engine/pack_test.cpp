// "add", "freshen" and "update" run by the real hbxengine; every archive is compared byte for
// byte with one built in memory from the same files (the codec's packer for the blocks, the
// headers field by field), and round-trips through the engine's "test".
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "engine/startup.h"
#include "platform/dos/dos.h"
#include "tests/engine/archive_builder.h"
#include "tests/engine/engine_run.h"

namespace engine_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr std::int64_t kFileTime = 1735734324;   // 2025-01-01, a plain date
constexpr std::int64_t kLaterTime = 1767270324;  // a year later
constexpr std::int64_t kAfter2043 = 2524608000;  // 2050: bit 31 of the packed date set
constexpr std::int32_t kEntryTime = 0x5A216B2C;  // the builder's date, 2025-01-01

Bytes Noise(std::size_t size, std::uint32_t seed) { return NoiseData(size, seed); }
Bytes Text(std::size_t size) { return TextData(size); }

Writer WriterOf(char method) {
    switch (method) {
        case 's': return Writer::SuperFast;
        case 'f': return Writer::Fast;
        case 'l': return Writer::LessMem;
        case 'm': return Writer::Max;
        default: return Writer::Normal;
    }
}

std::uint8_t MethodNumber(char method) {
    return static_cast<std::uint8_t>(std::string_view("sflnm").find(method));
}

class PackTest : public ::testing::Test {
protected:
    explicit PackTest(std::uint32_t floppyCapacity = 1457664) : machine_(floppyCapacity) {}

    // A host path for a DOS path below C: or A: ("SUB\X.TXT", "A:\X.HBX").
    fs::path Host(std::string dosPath) const {
        fs::path base = machine_.c();
        if (dosPath.rfind("A:\\", 0) == 0) {
            base = machine_.a();
            dosPath.erase(0, 3);
        } else if (dosPath.rfind("C:\\", 0) == 0) {
            dosPath.erase(0, 3);
        }
        std::replace(dosPath.begin(), dosPath.end(), '\\', '/');
        return base / dosPath;
    }

    void Source(const std::string& name, const Bytes& data, std::int64_t time = kFileTime) const {
        testkit::WriteHostFile(Host(name), data);
        const timespec times[2] = {{time, 0}, {time, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, Host(name).c_str(), times, 0), 0);
    }

    Bytes Read(const std::string& dosPath) const {
        const std::string text = testkit::ReadHostFile(Host(dosPath));
        return {text.begin(), text.end()};
    }

    // The entry the engine should write for the work-list file `name`.
    ArchiveMember Expected(const std::string& name, const Bytes& data, char method = 'n',
                           std::int64_t time = kFileTime) const {
        const formats::PathParts parts = formats::SplitPath(name);
        ArchiveMember member;
        member.name = parts.name;
        member.extension = parts.extension.empty() ? "" : parts.extension.substr(1);
        member.storedPath = formats::StoredPath(formats::DirectoryOf(name)).value();
        member.data = data;
        member.writer = WriterOf(method);
        member.dateTime = static_cast<std::int32_t>(dos::PackedFromUnixTime(time));
        return member;
    }

    static Bytes Build(const std::vector<ArchiveMember>& members, const std::string& comment = {}) {
        ArchiveBuilder builder(comment);
        for (const ArchiveMember& member : members) builder.Add(member);
        return builder.bytes();
    }

    static formats::Request Request(const std::string& word, const std::vector<std::string>& files,
                                    const std::string& archive = "C:\\ARCHIV.HBX",
                                    char method = 'n') {
        formats::Request request;
        request.word = word;
        request.archivePath = archive;
        request.targetDir = "C:\\";
        request.numbers.selectedCount = static_cast<std::uint16_t>(files.size());
        request.options.method = MethodNumber(method);
        request.options.askOverwrite = false;
        request.workList = files;
        return request;
    }

    // The work-list records as the engine left them.
    std::vector<std::string> WorkList() const {
        const std::string text = testkit::ReadHostFile(machine_.c() / "WORK" / "rqstfHBX.&&&");
        const auto request = formats::DecodeRequestFile(
            std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
        return request ? request->workList : std::vector<std::string>{};
    }

    bool TempArchiveLeft() const { return fs::exists(machine_.c() / "WORK" / "TMPAHBX.&&&"); }

    // Tests every entry of the archive with the engine: the number of good checks.
    int RoundTrip(const std::string& archive) const {
        return machine_.GoodEntries(archive, Read(archive));
    }

    TempMachine machine_;
};

class SmallFloppyPackTest : public PackTest {
protected:
    SmallFloppyPackTest() : PackTest(4096) {}
};

bool Shows(const EngineRun& run, const std::string& text) {
    return run.lastScreen().find(text) != std::string::npos;
}

TEST_F(PackTest, EveryMethodWritesTheDesignedArchiveAndItTestsGood) {
    const Bytes text = Text(70000), noise = Noise(33000, 5), small = Text(1);
    for (const char method : std::string("sflnm")) {
        SCOPED_TRACE(method);
        fs::remove(Host("NEU.HBX"));
        Source("TEXT.TXT", text);
        Source("SUB\\DEEPER\\NOISE.BIN", noise);
        Source("EINS", small);
        Source("LEER.DAT", {});
        const std::vector<std::string> files = {"TEXT.TXT", "SUB\\DEEPER\\NOISE.BIN", "EINS",
                                                "LEER.DAT"};
        const EngineRun run = machine_.Run(Request("add", files, "C:\\NEU.HBX", method));
        ASSERT_EQ(run.exitCode, 0) << run.lastScreen();
        EXPECT_EQ(Read("NEU.HBX"),
                  Build({Expected(files[0], text, method), Expected(files[1], noise, method),
                         Expected(files[2], small, method), Expected(files[3], {}, method)}));
        EXPECT_EQ(RoundTrip("C:\\NEU.HBX"), 4);
    }
}

TEST_F(PackTest, PasswordSealsTheCheckValue) {
    Source("GEHEIM.TXT", Text(3000));
    formats::Request request = Request("add", {"GEHEIM.TXT"});
    request.password = "Kennwort";
    ASSERT_EQ(machine_.Run(request).exitCode, 0);
    ArchiveMember member = Expected("GEHEIM.TXT", Text(3000));
    member.password = "Kennwort";
    EXPECT_EQ(Read("ARCHIV.HBX"), Build({member}));
}

// A new archive on C: is written where it belongs; on A: it goes through tmpaHBX.&&& and the
// copy step, whose status box stays on the last screen.
TEST_F(PackTest, NewArchiveIsWrittenDirectlyOnlyOffTheFloppies) {
    Source("X.TXT", Text(500));
    const Bytes expected = Build({Expected("X.TXT", Text(500))});
    for (const std::string archive : {"C:\\NEU.HBX", "A:\\NEU.HBX"}) {
        const EngineRun run = machine_.Run(Request("add", {"X.TXT"}, archive));
        ASSERT_EQ(run.exitCode, 0);
        EXPECT_EQ(Read(archive), expected) << archive;
        EXPECT_EQ(Shows(run, "Kopiere auf temporäres Laufwerk"), archive[0] == 'A')
            << archive << "\n"
            << run.lastScreen();
        EXPECT_FALSE(TempArchiveLeft());
    }
}

// The old archive: README.TXT without a path, a deleted entry, OTHER.DAT with a comment.
struct OldArchive {
    ArchiveMember readme, deleted, other;
    Bytes bytes;
};

OldArchive MakeOldArchive() {
    OldArchive old;
    old.readme.name = "README";
    old.readme.data = Text(800);
    old.deleted.name = "WEG";
    old.deleted.status = formats::kStatusSkipped;
    old.other.name = "OTHER";
    old.other.extension = "DAT";
    old.other.data = Noise(300, 3);
    old.other.comment = "Kommentar\r\n";
    ArchiveBuilder builder("Archivkommentar");
    for (const ArchiveMember* member : {&old.readme, &old.deleted, &old.other})
        builder.Add(*member);
    old.bytes = builder.bytes();
    return old;
}

TEST_F(PackTest, AddReplacesEntriesInPlaceAndAppendsTheRest) {
    struct Case {
        const char* what;
        std::vector<std::string> files;
        // Expected entries: 'R' the old README kept, 'O' OTHER kept, or a work-list index.
        std::string entries;
        std::vector<std::string> workListAfter;
    };
    const Case cases[] = {
        {"path-less entry replaced from SUB", {"SUB\\README.TXT"}, "0O", {""}},
        {"same name from two directories",
         {"A\\README.TXT", "B\\README.TXT"},
         "0O1",
         {"", "B\\README.TXT"}},
        {"README.TXT is not READMET.XT",
         {"READMET.XT", "README.TX"},
         "RO01",
         {"READMET.XT", "README.TX"}},
        {"empty records are passed over", {"", "NEU.TXT", ""}, "RO1", {"", "NEU.TXT", ""}},
    };
    const OldArchive old = MakeOldArchive();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testkit::WriteHostFile(Host("ARCHIV.HBX"), old.bytes);
        std::vector<ArchiveMember> expected;
        for (std::size_t i = 0; i < c.files.size(); ++i) {
            if (!c.files[i].empty())
                Source(c.files[i], Noise(100 + i, static_cast<std::uint32_t>(i)));
        }
        for (const char e : c.entries) {
            if (e == 'R') expected.push_back(old.readme);
            if (e == 'O') expected.push_back(old.other);
            if (e >= '0' && e <= '9') {
                const std::size_t i = static_cast<std::size_t>(e - '0');
                expected.push_back(
                    Expected(c.files[i], Noise(100 + i, static_cast<std::uint32_t>(i))));
            }
        }
        const EngineRun run = machine_.Run(Request("add", c.files));
        ASSERT_EQ(run.exitCode, 0) << run.lastScreen();
        EXPECT_EQ(Read("ARCHIV.HBX"), Build(expected, "Archivkommentar"));
        EXPECT_EQ(WorkList(), c.workListAfter);
        EXPECT_FALSE(TempArchiveLeft());
    }
}

// Two live entries of one name: a file replaces only the one with its stored path; a file of
// that name from elsewhere becomes a new entry.
TEST_F(PackTest, SharedNamesMatchByStoredPath) {
    ArchiveMember a, b;
    a.name = b.name = "README";
    a.storedPath = "A\\";
    b.storedPath = "B\\";
    a.data = Text(100);
    b.data = Text(200);
    testkit::WriteHostFile(Host("ARCHIV.HBX"), Build({a, b}));
    Source("B\\README.TXT", Noise(50, 1));
    Source("C\\README.TXT", Noise(60, 2));
    const EngineRun run = machine_.Run(Request("add", {"C\\README.TXT", "B\\README.TXT"}));
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(Read("ARCHIV.HBX"), Build({a, Expected("B\\README.TXT", Noise(50, 1)),
                                         Expected("C\\README.TXT", Noise(60, 2))}));
    EXPECT_EQ(WorkList(), (std::vector<std::string>{"C\\README.TXT", ""}));
}

// Update and freshen replace an entry only with a newer file; the dates compare as unsigned
// numbers; a listed file that is not there is not newer.
TEST_F(PackTest, UpdateAndFreshenReplaceOnlyWithNewerFiles) {
    struct Case {
        const char* word;
        std::int32_t entryTime;
        std::int64_t fileTime;  // 0: the file is missing
        bool replaced;
    };
    const std::int32_t entry2040 = static_cast<std::int32_t>(dos::PackedFromUnixTime(2224224000));
    const Case cases[] = {
        {"update", kEntryTime, kLaterTime, true},
        {"update", static_cast<std::int32_t>(dos::PackedFromUnixTime(kFileTime)), kFileTime, false},
        {"update", kEntryTime, kEntryTime - 86400 * 400, false},
        {"update", entry2040, kAfter2043, true},
        {"freshen", entry2040, kAfter2043, true},
        {"freshen", kEntryTime, kLaterTime, true},
        {"freshen", kEntryTime, 1000000000, false},
        {"update", kEntryTime, 0, false},
        {"freshen", kEntryTime, 0, false},
    };
    OldArchive old = MakeOldArchive();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.word) + " " + std::to_string(c.fileTime));
        old.readme.dateTime = c.entryTime;
        testkit::WriteHostFile(Host("ARCHIV.HBX"),
                               Build({old.readme, old.deleted, old.other}, "Archivkommentar"));
        fs::remove(Host("README.TXT"));
        if (c.fileTime != 0) Source("README.TXT", Text(900), c.fileTime);
        const EngineRun run = machine_.Run(Request(c.word, {"README.TXT"}));
        ASSERT_EQ(run.exitCode, 0) << run.lastScreen();
        const ArchiveMember readme =
            c.replaced ? Expected("README.TXT", Text(900), 'n', c.fileTime) : old.readme;
        EXPECT_EQ(Read("ARCHIV.HBX"), Build({readme, old.other}, "Archivkommentar"));
        EXPECT_EQ(WorkList(), std::vector<std::string>{""});
        if (c.fileTime != 0) {
            EXPECT_THAT(run.lastScreen(), HasSubstr("Bytes:900"));
        }
    }
}

// The rebuilt archive, copied back from the work directory, takes the old one's mode: a private
// archive stays private, on the work directory's drive and on another.
TEST_F(PackTest, APrivateArchiveStaysPrivate) {
    const OldArchive old = MakeOldArchive();
    for (const char* archive : {"C:\\ARCHIV.HBX", "A:\\ARCHIV.HBX"}) {
        for (const char* word : {"add", "update", "freshen"}) {
            SCOPED_TRACE(std::string(word) + " " + archive);
            testkit::WriteHostFile(Host(archive), Build({old.readme, old.other}));
            fs::permissions(Host(archive), fs::perms::owner_read | fs::perms::owner_write);
            Source("README.TXT", Text(900), kLaterTime);
            const EngineRun run = machine_.Run(Request(word, {"README.TXT"}, archive));
            ASSERT_EQ(run.exitCode, 0) << run.lastScreen();
            EXPECT_EQ(fs::status(Host(archive)).permissions(),
                      fs::perms::owner_read | fs::perms::owner_write);
            EXPECT_NE(Read(archive), Build({old.readme, old.other}));
        }
    }
}

// An unchanged file keeps its entry byte for byte, entry comment included; the archive
// header is carried over as it was (here with a file count and byte total of its own).
TEST_F(PackTest, UpdateWithAnUnchangedFileKeepsTheEntry) {
    OldArchive old = MakeOldArchive();
    old.other.dateTime = static_cast<std::int32_t>(dos::PackedFromUnixTime(kFileTime));
    Bytes before = Build({old.readme, old.other});
    before[3] = 0x07;                    // reserved
    before[4] = 0x05;                    // fileCount
    before[6] = 0x39, before[7] = 0x30;  // totalBytes
    testkit::WriteHostFile(Host("ARCHIV.HBX"), before);
    Source("OTHER.DAT", Noise(5000, 9));
    ASSERT_EQ(machine_.Run(Request("update", {"OTHER.DAT"})).exitCode, 0);
    EXPECT_EQ(Read("ARCHIV.HBX"), before);
}

TEST_F(PackTest, FreshenAddsNothingNewAndDropsDeletedEntries) {
    const OldArchive old = MakeOldArchive();
    testkit::WriteHostFile(Host("ARCHIV.HBX"), old.bytes);
    Source("NEU.TXT", Text(10));
    const EngineRun run = machine_.Run(Request("freshen", {"NEU.TXT"}));
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(Read("ARCHIV.HBX"), Build({old.readme, old.other}, "Archivkommentar"));
    EXPECT_EQ(WorkList(), std::vector<std::string>{"NEU.TXT"});
    EXPECT_EQ(RoundTrip("C:\\ARCHIV.HBX"), 2);
}

TEST_F(PackTest, CommentFileGivesAtMost8192Bytes) {
    const OldArchive old = MakeOldArchive();
    const Bytes comment = Text(10000);
    struct Case {
        const char* what;
        bool existed;
        std::size_t length;
    };
    for (const Case& c :
         {Case{"new archive", false, 10000}, Case{"old comment replaced", true, 300}}) {
        SCOPED_TRACE(c.what);
        fs::remove(Host("ARCHIV.HBX"));
        if (c.existed) testkit::WriteHostFile(Host("ARCHIV.HBX"), old.bytes);
        testkit::WriteHostFile(Host("KOMMENT.TXT"),
                               Bytes(comment.begin(), comment.begin() + c.length));
        Source("X.TXT", Text(10));
        formats::Request request = Request("add", {"X.TXT"});
        request.commentFile = "KOMMENT.TXT";
        const EngineRun run = machine_.Run(request);
        ASSERT_EQ(run.exitCode, 0) << run.lastScreen();
        const std::string kept(comment.begin(),
                               comment.begin() + std::min<std::size_t>(c.length, 8192));
        std::vector<ArchiveMember> entries = {Expected("X.TXT", Text(10))};
        if (c.existed) entries = {old.readme, old.other, Expected("X.TXT", Text(10))};
        EXPECT_EQ(Read("ARCHIV.HBX"), Build(entries, kept));
    }
}

TEST_F(PackTest, MissingCommentFileChangesNothing) {
    const OldArchive old = MakeOldArchive();
    testkit::WriteHostFile(Host("ARCHIV.HBX"), old.bytes);
    Source("X.TXT", Text(10));
    formats::Request request = Request("add", {"X.TXT"});
    request.commentFile = "FEHLT.TXT";
    const EngineRun run = machine_.Run(request, "Enter");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_THAT(run.lastScreen(), HasSubstr("Datei FEHLT.TXT nicht gefunden"));
    EXPECT_EQ(Read("ARCHIV.HBX"), old.bytes);
    EXPECT_FALSE(TempArchiveLeft());
}

// Esc while the third file is packed (each file is one block, polled once): the old archive
// stays as it was, a new one is gone, and no temporary archive is left.
TEST_F(PackTest, EscDuringTheThirdFileChangesNothing) {
    const OldArchive old = MakeOldArchive();
    for (const std::string archive : {"C:\\ARCHIV.HBX", "C:\\NEU.HBX"}) {
        SCOPED_TRACE(archive);
        testkit::WriteHostFile(Host("ARCHIV.HBX"), old.bytes);
        const std::vector<std::string> files = {"F1.TXT", "F2.TXT", "F3.TXT", "F4.TXT"};
        for (const std::string& file : files) Source(file, Text(1000));
        const EngineRun run =
            machine_.Run(Request("add", files, archive), "ahead:x ahead:x ahead:Esc");
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(Read("ARCHIV.HBX"), old.bytes);
        EXPECT_FALSE(fs::exists(Host("NEU.HBX")));
        EXPECT_FALSE(TempArchiveLeft());
        EXPECT_THAT(run.lastScreen(), HasSubstr("F3.TXT"));
        EXPECT_THAT(run.lastScreen(), Not(HasSubstr("F4.TXT")));
    }
}

// Esc in update and freshen: while a newer file replaces its entry ("User Abbruch" in
// update), between entries (freshen), or as the key typed while an entry is kept, which ends
// the operation at once and leaves the temporary archive.
TEST_F(PackTest, EscInUpdateAndFreshenLeavesTheArchive) {
    struct Case {
        const char* word;
        std::int64_t fileTime;
        const char* keys;
        const char* box;
        bool tempLeft;
    };
    const Case cases[] = {
        {"update", kLaterTime, "ahead:Esc Enter", "User Abbruch", false},
        {"freshen", kLaterTime, "ahead:Esc", nullptr, false},
        {"update", 1000000000, "ahead:Esc", nullptr, true},
    };
    const OldArchive old = MakeOldArchive();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.word) + " " + c.keys);
        fs::remove(machine_.c() / "WORK" / "TMPAHBX.&&&");
        testkit::WriteHostFile(Host("ARCHIV.HBX"), old.bytes);
        Source("README.TXT", Text(900), c.fileTime);
        const EngineRun run = machine_.Run(Request(c.word, {"README.TXT"}), c.keys);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(Read("ARCHIV.HBX"), old.bytes);
        EXPECT_EQ(TempArchiveLeft(), c.tempLeft);
        if (c.box != nullptr) {
            EXPECT_THAT(run.lastScreen(), HasSubstr(c.box));
        }
    }
}

TEST_F(PackTest, DeleteAfterRemovesThePackedFiles) {
    Source("A.TXT", Text(100));
    Source("SUB\\B.TXT", Text(200));
    fs::permissions(Host("SUB\\B.TXT"), fs::perms::owner_read);  // read-only goes too
    formats::Request request = Request("add", {"A.TXT", "SUB\\B.TXT"}, "A:\\NEU.HBX");
    request.options.deleteAfter = true;
    const EngineRun run = machine_.Run(request);
    ASSERT_EQ(run.exitCode, 0);
    ArchiveMember readOnly = Expected("SUB\\B.TXT", Text(200));
    readOnly.attributes = 0x21;
    EXPECT_EQ(Read("A:\\NEU.HBX"), Build({Expected("A.TXT", Text(100)), readOnly}));
    EXPECT_FALSE(fs::exists(Host("A.TXT")));
    EXPECT_FALSE(fs::exists(Host("SUB\\B.TXT")));
    EXPECT_FALSE(fs::exists(machine_.c() / "WORK" / "DELFHBX.&&&"));
    EXPECT_THAT(run.lastScreen(), HasSubstr("Lösche SUB\\B.TXT"));
}

// The copy over the archive on A: is refused for lack of space: the archive stays, the new
// one waits in tmpaHBX.&&&, and not one source is deleted.
TEST_F(SmallFloppyPackTest, RefusedCopyDeletesNoSource) {
    testkit::WriteHostFile(Host("A:\\ALT.HBX"), Build({}));
    Source("A.BIN", Noise(5000, 1));
    formats::Request request = Request("add", {"A.BIN"}, "A:\\ALT.HBX");
    request.options.deleteAfter = true;
    const EngineRun run = machine_.Run(request, "Enter");
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_THAT(run.lastScreen(), HasSubstr("Nicht genügend Speicher zum kopieren"));
    EXPECT_EQ(Read("A:\\ALT.HBX"), Build({}));
    EXPECT_TRUE(TempArchiveLeft());
    EXPECT_TRUE(fs::exists(Host("A.BIN")));
    EXPECT_FALSE(fs::exists(machine_.c() / "WORK" / "DELFHBX.&&&"));
}

// The old archive's entries that no work-list name can replace, with its header and comment,
// are known before the packing: when the archive's drive has no room for even them, the
// copy-back is refused then, nothing packed and nothing deleted; a work list that may replace
// the big entry leaves the exact test to after the packing.
TEST_F(SmallFloppyPackTest, CopyBackThatCannotFitIsRefusedBeforeThePacking) {
    struct Case {
        const char* word;
        const char* file;  // packed with delete-after
        bool refusedFirst;
    };
    const Case cases[] = {
        {"add", "NEU.TXT", true},
        {"update", "NEU.TXT", true},
        {"freshen", "NEU.TXT", true},
        {"add", "GROSS.BIN", false},  // replaces the only entry: the new archive is small
    };
    const Bytes old = Build({Expected("GROSS.BIN", Noise(2600, 5))});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.word) + " " + c.file);
        testkit::WriteHostFile(Host("A:\\ALT.HBX"), old);
        Source(c.file, Text(100));
        formats::Request request = Request(c.word, {c.file}, "A:\\ALT.HBX");
        request.options.deleteAfter = true;
        const EngineRun run = machine_.Run(request, "Enter");
        ASSERT_EQ(run.exitCode, 0) << run.lastScreen();
        EXPECT_FALSE(TempArchiveLeft());
        EXPECT_FALSE(fs::exists(machine_.c() / "WORK" / "DELFHBX.&&&"));
        if (c.refusedFirst) {
            EXPECT_THAT(run.lastScreen(),
                        HasSubstr("Nicht genügend Speicher zum kopieren von C:\\WORK\\TMPAHBX"));
            EXPECT_FALSE(Shows(run, "Kopiere auf temporäres Laufwerk"));
            EXPECT_EQ(Read("A:\\ALT.HBX"), old);
            EXPECT_TRUE(fs::exists(Host(c.file)));
        } else {
            EXPECT_EQ(Read("A:\\ALT.HBX"), Build({Expected(c.file, Text(100))}));
            EXPECT_FALSE(fs::exists(Host(c.file)));
        }
        fs::remove(Host(c.file));
    }
}

// With the work directory on the small disk, the temporary archive could not hold even the
// entry the add keeps: the run ends as a full disk before any file is packed (KLEIN.TXT, which
// replaces the first entry, would be packed before the kept entry is copied).
TEST_F(SmallFloppyPackTest, AWorkDriveTooSmallForTheKeptEntriesEndsBeforeThePacking) {
    const Bytes old =
        Build({Expected("KLEIN.TXT", Text(50)), Expected("GROSS.BIN", Noise(5000, 5))});
    testkit::WriteHostFile(Host("ALT.HBX"), old);
    Source("KLEIN.TXT", Text(100));
    formats::Request request = Request("add", {"KLEIN.TXT"}, "C:\\ALT.HBX");
    request.options.deleteAfter = true;
    testkit::WriteHostFile(machine_.a() / "rqstfHBX.&&&", formats::EncodeRequestFile(request));
    const EngineRun run =
        machine_.RunProgram(HBX_ENGINE_PATH, {"C:\\", "A:\\", "A:\\", "HB22"}, "Enter");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.screens, ::testing::Contains(HasSubstr("Diskette voll")));
    EXPECT_THAT(run.screens, ::testing::Each(Not(HasSubstr("KLEIN.TXT"))));
    EXPECT_EQ(Read("ALT.HBX"), old);
    EXPECT_TRUE(fs::exists(Host("KLEIN.TXT")));
    EXPECT_FALSE(fs::exists(machine_.a() / "TMPAHBX.&&&"));
    EXPECT_FALSE(fs::exists(machine_.a() / "DELFHBX.&&&"));
}

// The archive itself in the work list, under its own name or another: a log line, no entry.
TEST_F(PackTest, TheArchiveIsNeverPackedIntoItself) {
    const OldArchive old = MakeOldArchive();
    Source("X.TXT", Text(10));
    for (const std::string archive : {"C:\\ARCHIV.HBX", "C:\\NEU.HBX"}) {
        SCOPED_TRACE(archive);
        fs::remove(Host("NEU.HBX"));
        fs::remove(Host("LINK.HBX"));
        testkit::WriteHostFile(Host("ARCHIV.HBX"), old.bytes);
        const std::string own = archive.substr(3);
        const bool rebuild = own == "ARCHIV.HBX";
        std::vector<std::string> files = {own, "X.TXT"};
        if (rebuild) {  // another name of the same file
            fs::create_hard_link(Host(own), Host("LINK.HBX"));
            files.push_back("LINK.HBX");
        }
        const EngineRun run = machine_.Run(Request("add", files, archive));
        ASSERT_EQ(run.exitCode, engine::kExitEntriesFailed);
        std::vector<ArchiveMember> entries = {Expected("X.TXT", Text(10))};
        if (rebuild) entries.insert(entries.begin(), {old.readme, old.other});
        EXPECT_EQ(Read(archive), Build(entries, rebuild ? "Archivkommentar" : ""));
        EXPECT_THAT(run.lastScreen(),
                    HasSubstr(own + "   Ist das Archiv selbst! Datei übersprungen."));
        if (rebuild) {
            EXPECT_THAT(run.lastScreen(),
                        HasSubstr("LINK.HBX   Ist das Archiv selbst! Datei übersprungen."));
        }
    }
}

// A work-list name is made relative and its "." and ".." parts resolved before its directory is
// measured: a path that fits then is stored whole, one that still does not fit is refused with
// a log line (and not deleted after), never cut into another path.
TEST_F(PackTest, WorkListDirectoriesAreResolvedBeforeTheyAreMeasured) {
    std::string deep;  // 66 characters: one short of what an entry holds
    for (int i = 0; i < 7; ++i) deep += "DIRECTRY\\";
    deep += "DD\\";
    const std::string tooDeep = deep + "XY\\";  // 69
    Source(deep + "F.TXT", Text(100));
    Source(deep + "G.TXT", Text(200));
    Source(tooDeep + "H.TXT", Text(300));
    fs::create_directories(Host("Q"));
    formats::Request request =
        Request("add", {".\\.\\" + deep + "F.TXT", "Q\\..\\" + deep + "G.TXT", tooDeep + "H.TXT"},
                "C:\\NEU.HBX");
    request.options.deleteAfter = true;
    const EngineRun run = machine_.Run(request);
    EXPECT_EQ(Read("NEU.HBX"),
              Build({Expected(deep + "F.TXT", Text(100)), Expected(deep + "G.TXT", Text(200))}));
    std::string log = run.lastScreen();  // the log line runs on into the next row
    for (std::size_t at; (at = log.find("║\n║")) != std::string::npos;) log.erase(at, 7);
    EXPECT_THAT(log, HasSubstr(tooDeep + "H.TXT   Pfad zu lang! Datei übersprungen."));
    EXPECT_FALSE(fs::exists(Host(deep + "F.TXT")));
    EXPECT_FALSE(fs::exists(Host(deep + "G.TXT")));
    EXPECT_TRUE(fs::exists(Host(tooDeep + "H.TXT")));
    EXPECT_EQ(RoundTrip("C:\\NEU.HBX"), 2);
}

// A temporary file that a live run writes, locked as that run locks it (for as long as this
// object lives).
class HeldFile {
public:
    explicit HeldFile(const fs::path& path) : fd_(open(path.c_str(), O_RDWR | O_CREAT, 0644)) {
        EXPECT_EQ(flock(fd_, LOCK_EX | LOCK_NB), 0) << path;
    }
    ~HeldFile() { close(fd_); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

private:
    int fd_;
};

// What killed runs left (ten copies beside the archive, the temporary archive and the delete
// list in the work directory, held by no process) goes before a run uses the names; copies
// that live runs hold stay theirs, and when they hold all ten names the add is refused before
// any file is packed.
TEST_F(PackTest, LeftOversOfKilledRunsAreRemovedBeforeTheirNamesAreUsed) {
    struct Case {
        const char* what;
        std::string archive;
        int held;  // of the ten copies, held by a live run
        bool done;
    };
    const Case cases[] = {
        {"rebuild, all ten left over", "C:\\ARCHIV.HBX", 0, true},
        {"new archive, all ten left over", "C:\\NEU.HBX", 0, true},
        {"nine held, one left over", "C:\\ARCHIV.HBX", 9, true},
        {"all ten held", "C:\\ARCHIV.HBX", 10, false},
    };
    const OldArchive old = MakeOldArchive();
    Source("X.TXT", Text(100));
    const fs::path work = machine_.c() / "WORK";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(Host("NEU.HBX"));
        testkit::WriteHostFile(Host("ARCHIV.HBX"), old.bytes);
        std::vector<std::unique_ptr<HeldFile>> held;
        for (int n = 0; n < 10; ++n) {
            const fs::path copy = machine_.c() / ("HBXCOPY" + std::to_string(n) + ".&&&");
            testkit::WriteHostFile(copy, "halb");
            if (n < c.held) held.push_back(std::make_unique<HeldFile>(copy));
        }
        testkit::WriteHostFile(work / "TMPAHBX.&&&", "halb");
        testkit::WriteHostFile(work / "DELFHBX.&&&", "halb");
        formats::Request request = Request("add", {"X.TXT"}, c.archive);
        request.options.deleteAfter = true;
        const EngineRun run = machine_.Run(request, "Enter");
        EXPECT_FALSE(fs::exists(work / "TMPAHBX.&&&"));
        EXPECT_FALSE(fs::exists(work / "DELFHBX.&&&"));
        for (int n = 0; n < 10; ++n) {
            EXPECT_EQ(fs::exists(machine_.c() / ("HBXCOPY" + std::to_string(n) + ".&&&")),
                      n < c.held)
                << n;
        }
        if (c.done) {
            EXPECT_EQ(run.exitCode, 0);
            const bool rebuild = c.archive == "C:\\ARCHIV.HBX";
            std::vector<ArchiveMember> entries = {Expected("X.TXT", Text(100))};
            if (rebuild) entries.insert(entries.begin(), {old.readme, old.other});
            EXPECT_EQ(Read(c.archive), Build(entries, rebuild ? "Archivkommentar" : ""));
            EXPECT_FALSE(fs::exists(Host("X.TXT")));
            Source("X.TXT", Text(100));
        } else {
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_THAT(run.screens.front(), HasSubstr("Datei existiert bereits"));
            for (const std::string& screen : run.screens)
                EXPECT_THAT(screen, Not(HasSubstr("X.TXT")));
            EXPECT_EQ(Read("ARCHIV.HBX"), old.bytes);
            EXPECT_TRUE(fs::exists(Host("X.TXT")));
        }
        held.clear();
        for (int n = 0; n < 10; ++n)
            fs::remove(machine_.c() / ("HBXCOPY" + std::to_string(n) + ".&&&"));
    }
}

// A volume of a multi-volume set, and a damaged archive, are left as they are.
TEST_F(PackTest, VolumesAndDamagedArchivesAreNotRebuilt) {
    struct Case {
        const char* what;
        std::size_t offset;  // the byte changed in the second entry's header
        std::uint8_t value;
        const char* message;
    };
    const Case cases[] = {
        {"continues", 15, formats::efContinues,
         "ARCHIV.HBX ist Teil eines Mehrfach Volume Archivs"},
        {"continuation", 15, formats::efContinuation,
         "ARCHIV.HBX ist Teil eines Mehrfach Volume Archivs"},
        {"damaged", 0, 0x00, " Struktur von ARCHIV.HBX ist zerstört"},
    };
    Source("README.TXT", Text(10));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ArchiveMember first, second;
        first.data = Text(100);
        second.name = "ZWEI";
        ArchiveBuilder builder;
        builder.Add(first);
        const std::uint32_t at = builder.Add(second);
        Bytes bytes = builder.bytes();
        bytes[at + c.offset] = c.value;
        testkit::WriteHostFile(Host("ARCHIV.HBX"), bytes);
        const EngineRun run = machine_.Run(Request("add", {"README.TXT"}), "Enter");
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(Read("ARCHIV.HBX"), bytes);
        EXPECT_FALSE(TempArchiveLeft());
        EXPECT_THAT(run.screens.front(), HasSubstr(c.message));
    }
}

}  // namespace
}  // namespace engine_test
