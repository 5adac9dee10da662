/*
 * Prints the contents of one or more listed archive volumes, either as a table for reading or as a
 * JSON document. Both printers walk the volumes in the given order, derive the columns from each
 * entry header with the same small helpers, and feed each entry to a Totals object for the closing
 * sums. A file split over volumes appears once per part but counts as one file.
 */
#include "cli/listing.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "cli/display.h"

namespace cli {
namespace {

// What remains of the entry's total length after its fixed part; inconsistent lengths can make it
// negative, which Totals allows for.
std::int64_t PackedSize(const formats::EntryHeader& header) {
    return header.totalLength - header.fixedLength();
}

// Packed over original, so 250 bytes from 1000 give 0.250, and a value above 1 means the data
// grew. The zero test avoids dividing by the size of an empty file.
double Ratio(std::int64_t packed, std::int64_t size) {
    return size == 0 ? 0.0 : static_cast<double>(packed) / static_cast<double>(size);
}

// Each flag has a fixed position, so a commented entry that continues in the next volume reads
// "C.>.".
std::string Flags(const engine::ListedEntry& entry) {
    std::string flags = "....";
    if (!entry.comment.empty()) flags[0] = 'C';
    if (entry.header.hasFlag(formats::efPassword)) flags[1] = 'P';
    if (entry.header.hasFlag(formats::efContinues)) flags[2] = '>';
    if (entry.header.hasFlag(formats::efContinuation)) flags[3] = '<';
    return flags;
}

// Whether extraction would refuse the entry's name.
bool Unsafe(const engine::ListedEntry& entry) {
    // The path itself is not used, only whether ExtractionTarget returns one for this name.
    return !formats::ExtractionTarget("C:\\", entry.storedPath, entry.header, false);
}

// A 1000-byte file stored as parts of 300 and 200 packed bytes adds 1 file, size 1000 and packed
// 500.
struct Totals {
    std::uint64_t files = 0, size = 0, packed = 0;
    void Add(const engine::ListedEntry& entry) {
        // Clamped at zero first, since a negative value would turn into a huge unsigned one.
        packed += static_cast<std::uint64_t>(std::max<std::int64_t>(0, PackedSize(entry.header)));
        if (entry.header.hasFlag(formats::efContinuation)) return;  // counted with its first part
        ++files;
        // Going through 32 bits unsigned prevents sign extension: a size field of -1 adds
        // 4,294,967,295, not nearly 2^64.
        size += static_cast<std::uint32_t>(entry.header.fileSize);
    }
};

}  // namespace

// The order of the tests decides: an empty entry with fixed codes is "superfast", not "empty", and
// a continuation gets "-" before firstBlockStored is consulted.
std::string MethodText(const engine::ListedEntry& entry) {
    if (entry.header.hasFlag(formats::efFixedCodes)) return "superfast";
    if (entry.header.fileSize == 0) return "empty";
    if (entry.header.hasFlag(formats::efContinuation)) return "-";
    return entry.firstBlockStored ? "stored" : "dynamic";
}

void PrintTable(const std::vector<ListedVolume>& volumes, bool comments) {
    Totals totals;
    std::printf("%10s %10s %6s %-9s %-19s %-4s %-5s %s\n", "Size", "Packed", "Ratio", "Method",
                "Date", "Attr", "Flags", "Name");
    for (const ListedVolume& volume : volumes) {
        if (volumes.size() > 1) std::printf("-- %s\n", volume.hostPath.c_str());
        for (const engine::ListedEntry& entry : volume.listing.entries) {
            const formats::EntryHeader& header = entry.header;
            std::string date = IsoDateTime(static_cast<std::uint32_t>(header.dateTime));
            // Position 10 is the separator between date and time in the ISO form; a blank there
            // reads better and keeps the width of 19.
            date[10] = ' ';
            std::printf("%10d %10lld %6.3f %-9s %-19s %-4s %-5s %s\n", header.fileSize,
                        static_cast<long long>(PackedSize(header)),
                        Ratio(PackedSize(header), header.fileSize), MethodText(entry).c_str(),
                        date.c_str(), AttributeLetters(header.attributes).c_str(),
                        Flags(entry).c_str(), ShownPath(header, entry.storedPath).c_str());
            if (comments && !entry.comment.empty())
                std::printf("    %s\n", ShownText(entry.comment).c_str());
            totals.Add(entry);
        }
    }
    // The closing ratio comes from the sums, so large files weigh more than in an average of the
    // lines.
    std::printf(
        "%10llu %10llu %6.3f %llu file%s\n", static_cast<unsigned long long>(totals.size),
        static_cast<unsigned long long>(totals.packed),
        Ratio(static_cast<std::int64_t>(totals.packed), static_cast<std::int64_t>(totals.size)),
        static_cast<unsigned long long>(totals.files), totals.files == 1 ? "" : "s");
}

// Needs at least one volume, because the archive's name and comment are taken from the first. The
// ordered JSON type writes the keys in the order they are set here.
void PrintJson(const std::vector<ListedVolume>& volumes) {
    nlohmann::ordered_json document;
    document["archive"] = volumes.front().hostPath;
    document["comment"] = ShownText(volumes.front().listing.comment);
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    Totals totals;
    bool damaged = false;
    for (const ListedVolume& volume : volumes) {
        // One damaged volume marks the whole document.
        damaged = damaged || volume.listing.damageAt.has_value();
        for (std::size_t i = 0; i < volume.listing.entries.size(); ++i) {
            const engine::ListedEntry& entry = volume.listing.entries[i];
            const formats::EntryHeader& header = entry.header;
            nlohmann::ordered_json item;
            item["path"] = ShownPath(header, entry.storedPath);
            item["size"] = header.fileSize;
            item["packed"] = PackedSize(header);
            item["method"] = MethodText(entry);
            // checkOk may be shorter than the entry list; an entry without a result gets null,
            // which keeps "not checked" apart from a failed check (false).
            const std::optional<bool> checked =
                i < volume.checkOk.size() ? volume.checkOk[i] : std::nullopt;
            item["crc-ok"] = checked ? nlohmann::ordered_json(*checked) : nullptr;
            item["date"] = IsoDateTime(static_cast<std::uint32_t>(header.dateTime));
            item["attributes"] = AttributeLetters(header.attributes);
            item["comment"] = ShownText(entry.comment);
            item["password"] = header.hasFlag(formats::efPassword);
            item["continues"] = header.hasFlag(formats::efContinues);
            item["continuation"] = header.hasFlag(formats::efContinuation);
            item["offset"] = entry.offset;
            item["volume"] = volume.hostPath;
            item["unsafe"] = Unsafe(entry);
            item["after-damage"] = entry.afterDamage;
            entries.push_back(std::move(item));
            totals.Add(entry);
        }
    }
    document["entries"] = std::move(entries);
    document["damaged"] = damaged;
    // A list made up only of pairs that start with a string becomes a JSON object, not an array.
    document["totals"] = {
        {"files", totals.files},
        {"size", totals.size},
        {"packed", totals.packed},
        {"ratio",
         Ratio(static_cast<std::int64_t>(totals.packed), static_cast<std::int64_t>(totals.size))},
    };
    std::printf("%s\n", document.dump(2).c_str());
}

}  // namespace cli
