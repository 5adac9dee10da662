// The library interface of the engine's operations on a temporary DOS machine: results per
// entry, the cancel flag, passwords, damage, hostile names, the edits, volumes, and that no
// call leaves a temporary file or a changed archive behind when it does not finish.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>

#include "engine/archiver.h"
#include "tests/engine/archive_builder.h"
#include "tests/kit/kit.h"

namespace {

namespace fs = std::filesystem;
using engine::EntryStatus;
using engine::Outcome;
using engine_test::ArchiveBuilder;
using engine_test::ArchiveMember;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A host file's bytes compared whole (a failure does not print them).
bool SameBytes(const fs::path& path, const std::vector<std::uint8_t>& data) {
    const std::string bytes = testkit::ReadHostFile(path);
    // Both ends are passed, so a file that is shorter or longer than the data is unequal too. The
    // cast matters where char is signed: 0xFF would otherwise be compared as -1 with 255.
    return std::equal(bytes.begin(), bytes.end(), data.begin(), data.end(),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// Each test gets its own machine with a drive C: kept in a host directory. The engine is called
// with DOS paths, and the tests prepare and check the same files by host path, so a result is
// judged by what is on the disk and not only by what the engine reports.
class Library : public ::testing::Test {
protected:
    // Takes a host path with forward slashes: SRC/A.TXT here is the engine's C:\SRC\A.TXT.
    fs::path C(const std::string& relative) const { return machine_.DriveDir('C') / relative; }

    void Write(const std::string& relative, const std::vector<std::uint8_t>& data) const {
        testkit::WriteHostFile(C(relative), data);
    }

    // Every file below C: (relative host paths, sorted).
    std::vector<std::string> Files() const {
        std::vector<std::string> files;
        // Only regular files are listed, so an empty directory left behind does not show.
        // Comparing the whole list is what catches a forgotten temporary file, whatever its name.
        for (const auto& entry : fs::recursive_directory_iterator(machine_.DriveDir('C'))) {
            if (entry.is_regular_file())
                files.push_back(fs::relative(entry.path(), machine_.DriveDir('C')).string());
        }
        // Directory iteration has no fixed order, so the tests can compare lists only after
        // sorting.
        std::sort(files.begin(), files.end());
        return files;
    }

    // Keeps the order of the reports, so a test can match statuses to entries by position.
    static std::vector<EntryStatus> Statuses(const engine::Result& result) {
        std::vector<EntryStatus> statuses;
        for (const engine::EntryReport& entry : result.entries) statuses.push_back(entry.status);
        return statuses;
    }

    testkit::DosMachine machine_;
};

// Sets the cancel flag at the first block of work.
class CancelAtFirstBlock : public engine::Report {
public:
    explicit CancelAtFirstBlock(std::atomic<bool>& cancel) : cancel_(cancel) {}
    void Progress(const engine::Counters&, engine::Moved moved) override {
        // Other kinds of progress are passed over, so the flag goes up only when data is already
        // moving and the engine has something to undo.
        if (moved == engine::Moved::Bytes) cancel_ = true;
    }

private:
    // Refers to the test's flag, the same one the engine is given to watch. The test has to lower
    // it before the next run.
    std::atomic<bool>& cancel_;
};

TEST_F(Library, WhatIsAddedComesBackByteForByteWithItsDateInEveryMethod) {
    const std::vector<std::uint8_t> text = engine_test::TextData(70000);
    // Noise hardly packs, so it takes the methods through the opposite case from the text; that is
    // why only the text is required to shrink below.
    const std::vector<std::uint8_t> noise = engine_test::NoiseData(40000, 7);
    Write("SRC/A.TXT", text);
    Write("SRC/SUB/B.BIN", noise);
    const std::time_t stamp = 1700000000;  // an even second: DOS keeps two-second steps
    const timespec times[2] = {{stamp, 0}, {stamp, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, C("SRC/A.TXT").c_str(), times, 0), 0);
    for (const engine::Method method :
         {engine::Method::SuperFast, engine::Method::Fast, engine::Method::LessMem,
          engine::Method::Normal, engine::Method::Max}) {
        const auto name = static_cast<int>(method);
        engine::PackRequest pack;
        // One archive and one target directory per method, so that no method adds to or extracts
        // over the work of another.
        pack.archive = "C:\\A" + std::to_string(name) + ".HBX";
        pack.files = {"SRC\\A.TXT", "SRC\\SUB\\B.BIN"};
        pack.method = method;
        const engine::Result packed = engine::AddFiles(pack, {});
        ASSERT_FALSE(packed.fatal) << name;
        EXPECT_EQ(packed.outcome, Outcome::Done) << name;
        EXPECT_THAT(Statuses(packed), ElementsAre(EntryStatus::Packed, EntryStatus::Packed));
        EXPECT_EQ(packed.entries[0].name, "SRC\\A.TXT");
        EXPECT_EQ(packed.entries[0].size, text.size());
        EXPECT_LT(packed.entries[0].packed, text.size()) << name;

        engine::UnpackRequest unpack;
        unpack.archive = pack.archive;
        unpack.targetDir = "C:\\OUT" + std::to_string(name);
        const engine::Result extracted = engine::ExtractEntries(unpack, {});
        EXPECT_EQ(extracted.outcome, Outcome::Done) << name;
        EXPECT_THAT(Statuses(extracted),
                    ElementsAre(EntryStatus::Extracted, EntryStatus::Extracted));
        // The stored path is rebuilt below the target: SRC\SUB\B.BIN extracted to C:\OUT1 would be
        // OUT1/SRC/SUB/B.BIN on the host.
        const fs::path out = C("OUT" + std::to_string(name) + "/SRC");
        EXPECT_TRUE(SameBytes(out / "A.TXT", text)) << name;
        EXPECT_TRUE(SameBytes(out / "SUB/B.BIN", noise)) << name;
        struct stat st {};
        ASSERT_EQ(stat((out / "A.TXT").c_str(), &st), 0);
        // The time has gone into the archive and back out, so it would differ if either direction
        // dropped or shifted it.
        EXPECT_EQ(st.st_mtime, stamp) << name;
    }
}

TEST_F(Library, CancelledOrFailedRebuildsLeaveTheOldArchiveAndNoTemporaryFile) {
    Write("ONE.TXT", engine_test::TextData(100));
    Write("BIG.BIN", engine_test::NoiseData(300000, 3));
    engine::PackRequest first;
    first.archive = "C:\\ARCHIV.HBX";
    first.files = {"ONE.TXT"};
    ASSERT_EQ(engine::AddFiles(first, {}).outcome, Outcome::Done);
    const std::string before = testkit::ReadHostFile(C("ARCHIV.HBX"));
    // The archive's bytes show that it was not touched, the list of files that nothing was left
    // beside it. Both are compared after each failure.
    const std::vector<std::string> filesBefore = Files();

    // The copy keeps the archive's name, so these calls rebuild an existing archive instead of
    // making a new one.
    engine::PackRequest more = first;
    more.files = {"BIG.BIN"};
    std::atomic<bool> cancel = false;
    CancelAtFirstBlock report(cancel);
    // The flag is passed twice: the report raises it and the engine reads it.
    const engine::Result cancelled = engine::AddFiles(more, {&report, &cancel});
    EXPECT_EQ(cancelled.outcome, Outcome::Abandoned);
    EXPECT_EQ(testkit::ReadHostFile(C("ARCHIV.HBX")), before);
    EXPECT_EQ(Files(), filesBefore);

    more.files = {"NOTHERE.TXT"};
    // The flag is still up from the cancelled run, but this call is not given it, so the failure
    // comes from the missing file alone.
    const engine::Result failed = engine::AddFiles(more, {});
    ASSERT_TRUE(failed.fatal);
    EXPECT_EQ(failed.fatal->kind, common::FatalError::Kind::IoError);
    EXPECT_EQ(failed.fatal->ioErrorCode, 2);
    EXPECT_EQ(testkit::ReadHostFile(C("ARCHIV.HBX")), before);
    EXPECT_EQ(Files(), filesBefore);

    // A new archive cancelled while it is written in place is gone again.
    cancel = false;
    more.archive = "C:\\NEU.HBX";
    more.files = {"BIG.BIN"};
    // The same report raises the lowered flag again at the first block. The file list must then
    // match the one from before, with no NEU.HBX in it.
    EXPECT_EQ(engine::AddFiles(more, {&report, &cancel}).outcome, Outcome::Abandoned);
    EXPECT_EQ(Files(), filesBefore);
}

// A sealed and a plain entry share one archive, so each case also shows that trouble with one
// entry does not spoil the result of the other.
TEST_F(Library, ACheckThatFailsSaysWhy) {
    ArchiveBuilder builder;
    ArchiveMember sealed;
    sealed.name = "GEHEIM";
    sealed.data = engine_test::TextData(3000);
    sealed.password = "sesam";
    builder.Add(sealed);
    ArchiveMember plain;
    plain.name = "OFFEN";
    plain.data = engine_test::TextData(5000);
    const std::uint32_t plainAt = builder.Add(plain);
    std::vector<std::uint8_t> bytes = builder.bytes();
    testkit::WriteHostFile(C("ARCHIV.HBX"), bytes);
    // Flips a single bit behind the entry's header: the sizes and the header stay right, and only
    // checking the unpacked data can reveal it. The intact archive was written before this.
    bytes[plainAt + formats::kEntryHeaderSize + 17 + 100] ^= 0x10;  // the data of OFFEN
    testkit::WriteHostFile(C("KAPUTT.HBX"), bytes);

    struct Case {
        const char* archive;
        const char* password;
        std::vector<EntryStatus> statuses;
    };
    // The password matters to the sealed entry only; the plain one passes with a right, an empty
    // or a wrong one.
    const Case cases[] = {
        {"C:\\ARCHIV.HBX", "sesam", {EntryStatus::Tested, EntryStatus::Tested}},
        {"C:\\ARCHIV.HBX", "", {EntryStatus::PasswordMissing, EntryStatus::Tested}},
        {"C:\\ARCHIV.HBX", "offen", {EntryStatus::WrongPassword, EntryStatus::Tested}},
    };
    for (const Case& c : cases) {
        engine::UnpackRequest request;
        request.archive = c.archive;
        request.password = c.password;
        EXPECT_EQ(Statuses(engine::TestEntries(request, {})), c.statuses) << c.password;
    }
    engine::UnpackRequest damaged;
    damaged.archive = "C:\\KAPUTT.HBX";
    damaged.password = "sesam";
    damaged.targetDir = "C:\\OUT";
    const engine::Result result = engine::ExtractEntries(damaged, {});
    ASSERT_EQ(result.entries.size(), 2u);
    EXPECT_EQ(result.entries[0].status, EntryStatus::Extracted);
    // Accepts whichever status counts as a failed check, not one in particular.
    EXPECT_TRUE(engine::FailedCheck(result.entries[1].status));
    // The entry that failed its check leaves no file in OUT, not even a partial one.
    EXPECT_THAT(Files(), ElementsAre("ARCHIV.HBX", "KAPUTT.HBX", "OUT/GEHEIM.TXT"));
}

TEST_F(Library, EntriesBehindADamagedHeaderAreFoundAndExtracted) {
    ArchiveBuilder builder;
    std::vector<std::uint32_t> offsets;
    for (const char* name : {"EINS", "ZWEI", "DREI"}) {
        ArchiveMember member;
        member.name = name;
        member.data = engine_test::TextData(2000);
        offsets.push_back(builder.Add(member));
    }
    std::vector<std::uint8_t> bytes = builder.bytes();
    // Inverting all bits guarantees a different byte, so the entry can no longer be recognised at
    // its offset.
    bytes[offsets[1]] ^= 0xFF;  // ZWEI's entryMagic
    testkit::WriteHostFile(C("ARCHIV.HBX"), bytes);

    const engine::Listing listing = engine::ListArchive("C:\\ARCHIV.HBX");
    ASSERT_FALSE(listing.fatal);
    // The damage is placed where ZWEI should begin, and the listing picks up again at DREI. ZWEI
    // itself is not listed, so the entries are EINS and DREI.
    ASSERT_EQ(listing.damageAt, offsets[1]);
    ASSERT_EQ(listing.entries.size(), 2u);
    EXPECT_EQ(listing.entries[1].offset, offsets[2]);
    EXPECT_TRUE(listing.entries[1].afterDamage);

    engine::UnpackRequest request;
    request.archive = "C:\\ARCHIV.HBX";
    request.targetDir = "C:\\OUT";
    // Damage between entries is a notice and not a fatal error: what can be read is still
    // extracted. Compare the damaged archive header in the next test, where extraction is refused.
    const engine::Result result = engine::ExtractEntries(request, {});
    EXPECT_THAT(Statuses(result), ElementsAre(EntryStatus::Extracted, EntryStatus::Extracted));
    ASSERT_EQ(result.notices.size(), 1u);
    EXPECT_EQ(result.notices[0].kind, engine::MessageKind::DamagedArchive);
    EXPECT_THAT(Files(), ElementsAre("ARCHIV.HBX", "OUT/DREI.TXT", "OUT/EINS.TXT"));
}

// A comment length that runs past the end: the listing tells the damage and finds the entries
// behind the header; every call that would rebuild or unpack the archive refuses it as damaged
// and leaves it as it is.
TEST_F(Library, ACommentLengthThatRunsOnIsDamage) {
    ArchiveBuilder builder("Kommentar");
    ArchiveMember member;
    member.name = "EINS";
    member.data = engine_test::TextData(2000);
    const std::uint32_t entry = builder.Add(member);
    std::vector<std::uint8_t> bytes = builder.bytes();
    // Sets the length to 65535, far more than the file holds, whichever of the two bytes is the
    // low one.
    bytes[10] = bytes[11] = 0xFF;
    testkit::WriteHostFile(C("ARCHIV.HBX"), bytes);
    Write("NEU.TXT", engine_test::TextData(10));

    const engine::Listing listing = engine::ListArchive("C:\\ARCHIV.HBX");
    ASSERT_FALSE(listing.fatal);
    // The damage is reported right behind the length field, at byte 12, where the comment text
    // begins.
    EXPECT_EQ(listing.damageAt, 12u);
    ASSERT_EQ(listing.entries.size(), 1u);
    // The search behind the header finds the entry at its true offset, although the length can no
    // longer lead there.
    EXPECT_EQ(listing.entries[0].offset, entry);

    // Refused as damaged means stopped with exactly one notice and no fatal error. The count is
    // tested before the notice is read, so an empty list is not indexed.
    const auto damaged = [](const engine::Result& result) {
        return !result.fatal && result.outcome == Outcome::Stopped && result.notices.size() == 1 &&
               result.notices[0].kind == engine::MessageKind::DamagedArchive;
    };
    engine::PackRequest pack;
    pack.archive = "C:\\ARCHIV.HBX";
    pack.files = {"NEU.TXT"};
    EXPECT_TRUE(damaged(engine::AddFiles(pack, {})));
    EXPECT_TRUE(damaged(engine::UpdateFiles(pack, {})));
    EXPECT_TRUE(damaged(engine::FreshenFiles(pack, {})));
    // Picks every entry, so a deletion that was not refused would have something to do.
    const auto every = [](const formats::EntryHeader&, std::string_view, std::uint32_t) {
        return true;
    };
    EXPECT_TRUE(damaged(engine::DeleteEntries("C:\\ARCHIV.HBX", every, {})));
    EXPECT_TRUE(damaged(engine::SetComment("C:\\ARCHIV.HBX", "neu", std::nullopt, {})));
    engine::UnpackRequest unpack;
    unpack.archive = "C:\\ARCHIV.HBX";
    unpack.targetDir = "C:\\OUT";
    EXPECT_TRUE(damaged(engine::ExtractEntries(unpack, {})));
    EXPECT_TRUE(damaged(engine::TestEntries(unpack, {})));
    // Compared after all seven calls, so a change made by one of them shows here.
    EXPECT_TRUE(SameBytes(C("ARCHIV.HBX"), bytes));
    EXPECT_THAT(Files(), ElementsAre("ARCHIV.HBX", "NEU.TXT"));
}

TEST_F(Library, HostileNamesAreRefusedAndNothingIsWrittenOutsideTheTarget) {
    ArchiveBuilder builder;
    // The parent directory, a path from the root, a path that goes down one level and up two,
    // another drive prefix, and last a harmless one that must still be extracted.
    for (const char* path : {"..\\", "\\ETC\\", "A\\..\\..\\", "C:\\", "OK\\"}) {
        ArchiveMember member;
        member.storedPath = path;
        member.data = engine_test::TextData(100);
        builder.Add(member);
    }
    ArchiveMember control;
    control.name = "BEL\x07";
    builder.Add(control);
    // The archive and its target lie one level down, so a file that climbed out of OUT would land
    // in IN or the root and appear in the list of files.
    testkit::WriteHostFile(C("IN/ARCHIV.HBX"), builder.bytes());

    engine::UnpackRequest request;
    request.archive = "C:\\IN\\ARCHIV.HBX";
    request.targetDir = "C:\\IN\\OUT";
    const engine::Result result = engine::ExtractEntries(request, {});
    // One status per entry in archive order: a refused entry does not end the run, and the control
    // character in the last name is refused like the bad paths.
    EXPECT_THAT(Statuses(result),
                ElementsAre(EntryStatus::Refused, EntryStatus::Refused, EntryStatus::Refused,
                            EntryStatus::Refused, EntryStatus::Extracted, EntryStatus::Refused));
    EXPECT_THAT(Files(), ElementsAre("IN/ARCHIV.HBX", "IN/OUT/OK/DATEI.TXT"));
}

TEST_F(Library, AnExistingTargetIsKeptUnlessTheReportSaysOverwrite) {
    Write("A.TXT", engine_test::TextData(500));
    engine::PackRequest pack;
    pack.archive = "C:\\ARCHIV.HBX";
    pack.files = {"A.TXT"};
    ASSERT_EQ(engine::AddFiles(pack, {}).outcome, Outcome::Done);
    testkit::WriteHostFile(C("OUT/A.TXT"), std::string("mine"));

    engine::UnpackRequest request;
    request.archive = "C:\\ARCHIV.HBX";
    request.targetDir = "C:\\OUT";
    // The default is to ask, but no report is given that could answer, so the file is kept.
    EXPECT_THAT(Statuses(engine::ExtractEntries(request, {})),
                ElementsAre(EntryStatus::NotOverwritten));
    EXPECT_EQ(testkit::ReadHostFile(C("OUT/A.TXT")), "mine");

    // Without the question the file is replaced: its four bytes become the 500 of the entry.
    request.askOverwrite = false;
    EXPECT_THAT(Statuses(engine::ExtractEntries(request, {})), ElementsAre(EntryStatus::Extracted));
    EXPECT_EQ(testkit::ReadHostFile(C("OUT/A.TXT")).size(), 500u);
}

TEST_F(Library, DeletingEntriesAndSettingCommentsRebuildTheArchive) {
    Write("A.TXT", engine_test::TextData(500));
    Write("B.TXT", engine_test::TextData(700));
    Write("C.TXT", engine_test::TextData(900));
    engine::PackRequest pack;
    pack.archive = "C:\\ARCHIV.HBX";
    pack.files = {"A.TXT", "B.TXT", "C.TXT"};
    ASSERT_EQ(engine::AddFiles(pack, {}).outcome, Outcome::Done);

    const engine::Result deleted = engine::DeleteEntries(
        "C:\\ARCHIV.HBX",
        [](const formats::EntryHeader& header, std::string_view, std::uint32_t) {
            return formats::EntryFileName(header) == "B.TXT";
        },
        {});
    EXPECT_EQ(deleted.outcome, Outcome::Done);
    // Only the deleted entry is reported; the two that are carried over are not.
    EXPECT_THAT(Statuses(deleted), ElementsAre(EntryStatus::Deleted));

    // Without an offset the comment belongs to the archive; with one it belongs to the entry
    // there.
    ASSERT_EQ(engine::SetComment("C:\\ARCHIV.HBX", "Archiv", std::nullopt, {}).outcome,
              Outcome::Done);
    // An entry is named by its offset, and the rebuilds above have moved the entries. The listing
    // has to be taken after the last rebuild, or the offset would point elsewhere.
    engine::Listing listing = engine::ListArchive("C:\\ARCHIV.HBX");
    ASSERT_EQ(listing.entries.size(), 2u);
    ASSERT_EQ(engine::SetComment("C:\\ARCHIV.HBX", "zu C", listing.entries[1].offset, {}).outcome,
              Outcome::Done);

    listing = engine::ListArchive("C:\\ARCHIV.HBX");
    // Setting the entry's comment rebuilt the archive once more and had to carry the archive's
    // comment along.
    EXPECT_EQ(listing.comment, "Archiv");
    ASSERT_EQ(listing.entries.size(), 2u);
    EXPECT_EQ(formats::EntryFileName(listing.entries[0].header), "A.TXT");
    EXPECT_EQ(listing.entries[0].comment, "");
    EXPECT_EQ(formats::EntryFileName(listing.entries[1].header), "C.TXT");
    EXPECT_EQ(listing.entries[1].comment, "zu C");
    EXPECT_FALSE(listing.damageAt);
    engine::UnpackRequest test;
    test.archive = "C:\\ARCHIV.HBX";
    // Unpacks the remaining entries to show that their data survived three rebuilds.
    EXPECT_THAT(Statuses(engine::TestEntries(test, {})),
                ElementsAre(EntryStatus::Tested, EntryStatus::Tested));
    // B.TXT is gone from the archive only; the file on the disk stays.
    EXPECT_THAT(Files(), ElementsAre("A.TXT", "ARCHIV.HBX", "B.TXT", "C.TXT"));
}

// Every rebuild renames a new archive over the old one: it has the old one's mode, a private
// archive stays private.
TEST_F(Library, APrivateArchiveStaysPrivateThroughEveryRebuild) {
    const fs::perms kPrivate = fs::perms::owner_read | fs::perms::owner_write;
    Write("A.TXT", engine_test::TextData(500));
    engine::PackRequest pack;
    pack.archive = "C:\\ARCHIV.HBX";
    pack.files = {"A.TXT"};
    ASSERT_EQ(engine::AddFiles(pack, {}).outcome, Outcome::Done);
    fs::permissions(C("ARCHIV.HBX"), kPrivate);
    std::time_t stamp = 1800000000;
    using Rebuild = std::function<engine::Result()>;
    // The order matters: the deletion takes out every entry and so comes last. The archive file
    // must still be there afterwards, as its contents and mode are read.
    const std::pair<const char*, Rebuild> rebuilds[] = {
        {"add", [&] { return engine::AddFiles(pack, {}); }},
        {"update", [&] { return engine::UpdateFiles(pack, {}); }},
        {"freshen", [&] { return engine::FreshenFiles(pack, {}); }},
        {"comment", [&] { return engine::SetComment(pack.archive, "K", std::nullopt, {}); }},
        {"delete",
         [&] {
             return engine::DeleteEntries(
                 pack.archive,
                 [](const formats::EntryHeader&, std::string_view, std::uint32_t) { return true; },
                 {});
         }},
    };
    for (const auto& [what, rebuild] : rebuilds) {
        stamp += 86400;  // each run finds a newer file
        const timespec later[2] = {{stamp, 0}, {stamp, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, C("A.TXT").c_str(), later, 0), 0);
        const std::string before = testkit::ReadHostFile(C("ARCHIV.HBX"));
        EXPECT_EQ(rebuild().outcome, Outcome::Done) << what;
        // Proves that the archive was really written again; otherwise an unchanged mode would say
        // nothing.
        EXPECT_NE(testkit::ReadHostFile(C("ARCHIV.HBX")), before) << what;
        EXPECT_EQ(fs::status(C("ARCHIV.HBX")).permissions(), kPrivate) << what;
    }
}

// Notes the modes of the rebuild's temporary files beside the archive while it is written.
class TemporaryModes : public engine::Report {
public:
    explicit TemporaryModes(fs::path directory) : directory_(std::move(directory)) {}
    void Progress(const engine::Counters&, engine::Moved) override {
        // The temporary file exists only during the run, so its mode has to be taken from within
        // the progress calls. One file may be noted many times.
        for (const auto& entry : fs::directory_iterator(directory_)) {
            // Searching backwards from position 0 can match only at the start, so this tests for
            // the prefix.
            if (entry.path().filename().string().rfind("HBXNEW", 0) == 0)
                seen.push_back(fs::status(entry.path()).permissions());
        }
    }
    std::vector<fs::perms> seen;

private:
    fs::path directory_;
};

// The new archive is private while it is written, whatever the old one's mode, and has that
// mode once it is in place.
TEST_F(Library, TheRebuildIsPrivateUntilItTakesTheArchivesMode) {
    Write("A.TXT", engine_test::TextData(100000));
    engine::PackRequest pack;
    pack.archive = "C:\\ARCHIV.HBX";
    pack.files = {"A.TXT"};
    ASSERT_EQ(engine::AddFiles(pack, {}).outcome, Outcome::Done);
    // Readable by the group, and so different from the private mode: the last check fails if the
    // rebuild keeps its temporary mode.
    const fs::perms kShared = fs::perms(0640);
    fs::permissions(C("ARCHIV.HBX"), kShared);
    TemporaryModes report(C(""));
    ASSERT_EQ(engine::AddFiles(pack, {&report, nullptr}).outcome, Outcome::Done);
    // Without a recorded mode the loop below would pass with nothing checked.
    ASSERT_FALSE(report.seen.empty());
    for (const fs::perms seen : report.seen) {
        EXPECT_EQ(seen, fs::perms::owner_read | fs::perms::owner_write);
    }
    EXPECT_EQ(fs::status(C("ARCHIV.HBX")).permissions(), kShared);
}

TEST_F(Library, VolumesOfAGivenSizeAreWrittenBesideEachOtherAndReadBack) {
    const std::vector<std::uint8_t> noise = engine_test::NoiseData(100000, 11);
    Write("SRC/GROSS.BIN", noise);
    Write("SRC/KLEIN.TXT", engine_test::TextData(3000));
    engine::PackRequest pack;
    pack.archive = "C:\\SET\\DATEN.HBX";
    pack.files = {"SRC\\GROSS.BIN", "SRC\\KLEIN.TXT"};
    // Two volumes hold at most 80000 bytes, too few for 100000 bytes of noise that hardly pack, so
    // a third is needed.
    pack.volumeSize = 40000;
    fs::create_directories(C("SET"));
    const engine::Result made = engine::MakeVolumes(pack, {});
    ASSERT_FALSE(made.fatal);
    EXPECT_EQ(made.outcome, Outcome::Done);
    for (const char* volume : {"DATEN.HBX", "DATEN.001", "DATEN.002"}) {
        // file_size throws for a missing file, so this also proves that all three volumes were
        // written.
        EXPECT_LE(fs::file_size(C("SET") / volume), 40000u) << volume;
    }
    const engine::Listing first = engine::ListArchive("C:\\SET\\DATEN.HBX");
    // The listing of one volume gives the full DOS path of the next, which is how a reader gets
    // from one to the other.
    EXPECT_EQ(first.nextVolume, "C:\\SET\\DATEN.001");

    engine::UnpackRequest request;
    request.archive = "C:\\SET\\DATEN.HBX";
    request.targetDir = "C:\\OUT";
    // Only the first volume is named; the others are found from it, and an entry spread over
    // several is still reported once.
    EXPECT_THAT(Statuses(engine::TestEntries(request, {})),
                ElementsAre(EntryStatus::Tested, EntryStatus::Tested));
    EXPECT_THAT(Statuses(engine::ExtractEntries(request, {})),
                ElementsAre(EntryStatus::Extracted, EntryStatus::Extracted));
    EXPECT_TRUE(SameBytes(C("OUT/SRC/GROSS.BIN"), noise));

    // A volume that is not there ends the walk as given up.
    fs::remove(C("SET/DATEN.002"));
    EXPECT_EQ(engine::TestEntries(request, {}).outcome, Outcome::Abandoned);
}

}  // namespace
