/*
 * Writes the seed inputs of two fuzz targets, the archive window and the text viewer. The helpers
 * build archives as plain bytes: listings with chosen header fields from TestArchive, packed
 * entries from ArchiveBuilder, and damaged files made from either a sound archive with a bad tail
 * or one cut short. The two Write functions join such files with key sequences, and for the
 * archive window with sort, column and focus settings, then encode each input and store it under
 * its name, stopping at the first failure.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/seeds.h"
#include "fuzz/shell_input.h"
#include "shell/shell_app.h"
#include "tests/engine/archive_builder.h"
#include "tests/engine/volume_sets.h"
#include "tests/shell/archive_fixture.h"
#include "tv/memory.h"

namespace fuzz {
namespace {

using shell::testing::TestArchive;
using Bytes = std::vector<std::uint8_t>;

Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The archive of the shell's archive tests: an archive comment, a stored path and a password,
// a skipped entry, a continuation entry and an entry comment.
TestArchive ListedArchive() {
    TestArchive archive(std::string(100, 'c'));
    archive.Add({.name = "BRIEF.TXT", .fileSize = 600, .compressed = 48});
    archive.Add({.name = "BILD.PCX",
                 .fileSize = 1500,
                 .compressed = 1000,
                 .flags = formats::efPassword,
                 .path = "BILDER\\"});
    archive.Add({.name = "ALT.DOC", .fileSize = 777, .compressed = 5, .status = 0x80});
    archive.Add({.name = "TEIL.DAT",
                 .fileSize = 9000,
                 .compressed = 300,
                 .flags = formats::efContinuation});
    archive.Add({.name = "NOTIZ.TXT", .fileSize = 10, .compressed = 10, .comment = "x"});
    return archive;
}

// Entries enough to scroll a page and more, each key of the sort different from the next.
TestArchive ManyEntries() {
    TestArchive archive;
    for (int i = 0; i < 40; ++i) {
        // As 7 and 40 share no factor, i * 7 % 40 gives each number from 0 to 39 once and out of
        // order: 0, 7, 14, 21, 28, 35, 2, ... The names are therefore distinct and unsorted.
        const std::string number = std::to_string(i * 7 % 40);
        // The fields repeat at different paces: extensions after 5 entries, packed sizes after 9,
        // the read-only bit after 2. The date has the DOS layout, with the years since 1980 from
        // bit 25, January 1, and i as the minutes. Entry 31 is dated 1991, 00:31; entries 30 to 39
        // repeat the years of entries 0 to 9 and differ from them in the minutes.
        archive.Add({.name = "D" + number + "." + std::string(1, static_cast<char>('A' + i % 5)),
                     .fileSize = (i * 977) % 5000,
                     .compressed = i % 9,
                     .attributes = static_cast<std::uint8_t>(i % 2 != 0 ? 0x21 : 0x20),
                     .dateTime = static_cast<std::uint32_t>(((10u + i % 30) << 25) | (1u << 21) |
                                                            (1u << 16) | (unsigned(i) << 5))});
    }
    return archive;
}

// Sizes at the ends of their fields, a date no calendar has, names of control bytes.
TestArchive ExtremeFields() {
    TestArchive archive;
    // Sizes are signed 32-bit values: this is the largest, and the next entry has a negative one.
    archive.Add({.name = "GROSS.DAT", .fileSize = INT32_MAX, .compressed = 2});
    archive.Add({.name = "NEGATIV.DAT", .fileSize = -1, .compressed = 1});
    // With all bits set the DOS date reads month 15 and hour 31. The name holds both line end
    // characters and an escape byte.
    archive.Add(
        {.name = "\x01\x0A\x0D.\x1B", .fileSize = 3, .compressed = 3, .dateTime = 0xFFFFFFFF});
    // Eight and three bytes of 0xFF fill a DOS name to its full length.
    archive.Add({.name = "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF.\xFF\xFF\xFF", .fileSize = 0});
    return archive;
}

// Archives of packed entries (the engine tests' builder), one of them continued in a volume.
Bytes PackedArchive() {
    engine_test::ArchiveBuilder builder("Archivkommentar");
    engine_test::ArchiveMember brief = engine_test::MakeEntry(
        "BRIEF", engine_test::TextData(900), engine_test::Writer::Greedy, "DATEN\\");
    brief.comment = "Dateikommentar";
    builder.Add(brief);
    engine_test::ArchiveMember locked =
        engine_test::MakeEntry("GEHEIM", engine_test::TextData(200), engine_test::Writer::Stored);
    locked.password = "Kennwort";
    builder.Add(locked);
    return builder.bytes();
}

// An archive whose last entry is incomplete. LANG is built in an archive of its own, from which
// just the entry is taken; CutEntry then sets it behind the two whole entries of PackedArchive and
// cuts it after 1000 data bytes.
Bytes ContinuedVolumes() {
    const Bytes before = PackedArchive();
    engine_test::ArchiveBuilder one;
    const std::uint32_t at = one.Add(
        engine_test::MakeEntry("LANG", engine_test::TextData(3000), engine_test::Writer::Stored));
    const std::vector<Bytes> parts =
        engine_test::CutEntry(before, engine_test::EntryAt(one.bytes(), at), {1000});
    return parts.front();  // the first volume: its last entry goes on in the next
}

// A sound archive of one entry with `tail` where the next entry header would begin, so a reader
// gets through A.TXT before it meets the damage. The tail may be shorter than a header.
Bytes DamagedArchive(const Bytes& tail) {
    TestArchive archive;
    archive.Add({.name = "A.TXT", .fileSize = 3, .compressed = 3});
    std::string bytes = archive.bytes();
    bytes.append(tail.begin(), tail.end());
    return BytesOf(bytes);
}

// The second entry claims a length of 0. A reader that moves on by totalLength alone would stay at
// this header forever.
Bytes ZeroLength() {
    formats::EntryHeader endless = shell::testing::TestEntryHeader({.name = "NULL.LEN"});
    endless.totalLength = 0;
    const formats::EntryHeaderBytes header = formats::WriteEntryHeader(endless);
    return DamagedArchive(Bytes(header.begin(), header.end()));
}

Bytes PastTheEnd() {
    Bytes bytes = BytesOf(ListedArchive().bytes());
    bytes.pop_back();  // the last entry's totalLength points one byte past the end
    return bytes;
}

// Encodes with the archive window's key table, as ViewerKeys does with the viewer's. A key list
// must go to the target whose table it was made with.
Bytes ArchiveKeys(std::initializer_list<std::string_view> keys) {
    return KeyBytes(kArchiveWindowKeys, keys);
}

Bytes ViewerKeys(std::initializer_list<std::string_view> keys) {
    return KeyBytes(kTextViewerKeys, keys);
}

}  // namespace

bool WriteArchiveWindowSeeds(const std::filesystem::path& dir) {
    const Bytes listed = BytesOf(ListedArchive().bytes());
    const Bytes many = BytesOf(ManyEntries().bytes());
    const Bytes extreme = BytesOf(ExtremeFields().bytes());
    const Bytes packed = PackedArchive();
    const Bytes continued = ContinuedVolumes();
    const Bytes zeroLength = ZeroLength();
    // Parentheses matter here: 40 bytes of 0x41, not the two bytes 40 and 0x41 that braces would
    // give.
    const Bytes wrongMagic = DamagedArchive(Bytes(40, 0x41));
    // Three bytes are too few for an entry header, so the file ends inside it.
    const Bytes shortHeader = DamagedArchive({0x94, 0x1C, 0x30});
    const Bytes pastTheEnd = PastTheEnd();
    const Bytes newer = BytesOf(TestArchive({}, 0x23).bytes());
    // An archive header with no entry behind it, unlike the seed "nothing", whose file has no
    // bytes at all.
    const Bytes empty = BytesOf(TestArchive().bytes());
    const Bytes text = BytesOf("Lieber Leser\r\n");
    const Bytes markAndExtract = ArchiveKeys({"Down", "Space", "End", "Space", "F6"});
    const Bytes markAll = ArchiveKeys({"F9", "Shift-F5", "Alt-F9", "Shift-F6", "Alt-F6"});
    const Bytes scroll = ArchiveKeys({"PgDn", "PgDn", "End", "Shift-F4", "Home", "Enter", "F7"});
    // Shared by sound and damaged files alike, so the same keys run over packed entries, a wrong
    // magic, a short header and an empty file.
    const Bytes reopen = ArchiveKeys({"Shift-Ins", "Ins", "Space", "Ctrl-F5"});
    // Fields that a seed leaves out keep the defaults of ArchiveWindowInput. Those it names must
    // stand in the order of their declaration, as C++20 demands of designated initializers.
    const struct {
        const char* name;
        ArchiveWindowInput input;
    } seeds[] = {
        {"listed", {.keys = markAndExtract, .archive = listed}},
        {"listed_two_columns_by_size",
         {.sortKey = 3,
          .descending = true,
          .twoColumns = true,
          .focus = 3,
          .keys = markAll,
          .archive = listed}},
        {"many_by_name", {.sortKey = 1, .keys = scroll, .archive = many}},
        {"many_by_date_two_columns",
         {.sortKey = 5, .twoColumns = true, .focus = 30, .keys = scroll, .archive = many}},
        {"many_unknown_sort", {.sortKey = 7, .descending = true, .keys = markAll, .archive = many}},
        {"extreme_fields", {.sortKey = 2, .keys = markAll, .archive = extreme}},
        {"packed", {.keys = reopen, .archive = packed}},
        {"continued", {.sortKey = 4, .keys = markAll, .archive = continued}},
        {"zero_length", {.keys = markAndExtract, .archive = zeroLength}},
        {"wrong_magic", {.keys = reopen, .archive = wrongMagic}},
        {"short_header", {.keys = reopen, .archive = shortHeader}},
        {"past_the_end", {.keys = reopen, .archive = pastTheEnd}},
        {"newer_version", {.keys = reopen, .archive = newer}},
        {"no_entries", {.keys = markAll, .archive = empty}},
        {"not_an_archive", {.keys = reopen, .archive = text}},
        {"nothing", {.keys = reopen, .archive = {}}},
    };
    for (const auto& seed : seeds) {
        if (!WriteSeed(dir, seed.name, MakeArchiveWindowInput(seed.input))) return false;
    }
    return true;
}

bool WriteTextViewerSeeds(const std::filesystem::path& dir) {
    // Must be constructed before heapLimitBytes is read below, since the seeds at the limit take
    // their sizes from that value.
    const shell::FrameworkSettings settings;  // the shell's heap limit
    const std::size_t heap = tv::heapLimitBytes();
    std::string controls;
    for (int c = 0; c < 256; ++c) {
        // 0x1A is the DOS end-of-text character. It is left out so that the other 255 values do
        // not end up behind an end of text; end_of_text_inside has it in a seed of its own.
        if (c != 0x1A) controls += static_cast<char>(c);
    }
    const std::string help = "Hilfe zur Shell\r\n\r\nF1 zeigt diese Hilfe.\r\n";
    // Two lines far wider than a screen, then a short one without a line end.
    std::string longLines = std::string(300, 'x') + "\r\n" + std::string(1000, 'y') + "\r\nkurz";
    const Bytes scrollBoth = ViewerKeys({"End", "Right", "Right", "Ctrl-End", "PgDn", "Ctrl-PgDn",
                                         "Left", "Ctrl-Right", "Home", "Ctrl-Home"});
    const Bytes scrollDown = ViewerKeys({"PgDn", "PgDn", "Down", "Ctrl-PgDn", "Up", "PgUp"});
    const Bytes window = ViewerKeys({"Ctrl-F5 Right Down Enter", "F5", "Tab", "End"});
    // In end_of_text_inside the literal is split after \x1A because a hex escape takes in all hex
    // digits that follow, and the "da" of "dahinter" would join it. The heap_limit seeds have one
    // byte less than the limit, exactly the limit and one byte more; heap_limit_of_lines has the
    // same size as heap_limit, but each of its bytes ends a line.
    const struct {
        const char* name;
        std::string file;
        Bytes keys;
    } seeds[] = {
        {"help", help, scrollDown},
        {"long_lines", longLines, scrollBoth},
        {"control_bytes", controls + "\r\n" + controls, scrollBoth},
        {"end_of_text_inside",
         "vor\r\nEnde\x1A"
         "dahinter\r\n",
         {}},
        {"line_ends_mixed", "eins\rzwei\r\n\r\ndrei\n\n\r\r\nvier", scrollDown},
        {"no_line_end", "Hilfe ohne Zeilenende", window},
        {"nothing", "", scrollBoth},
        {"many_lines", std::string(3000, '\n'), scrollDown},
        {"heap_limit_less_one", std::string(heap - 1, 'h'), scrollBoth},
        {"heap_limit", std::string(heap, 'h'), {}},
        {"heap_limit_more_one", std::string(heap + 1, 'h'), {}},
        {"heap_limit_of_lines", std::string(heap, '\n'), {}},
    };
    for (const auto& seed : seeds) {
        // The files are kept as std::string up to this point, so the zero byte that begins
        // `controls` counts as text and does not end it.
        if (!WriteSeed(dir, seed.name, MakeTextViewerInput(seed.keys, BytesOf(seed.file))))
            return false;
    }
    return true;
}

}  // namespace fuzz
