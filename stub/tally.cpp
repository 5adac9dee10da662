/*
 * Sorts the reports of an extraction into counters and flags, then turns them into a closing line
 * and a verdict. The two Take overloads fill the tally as reports arrive; Failed and SummaryLine
 * only read it, so they belong after the last report.
 */
#include "stub/tally.h"

#include "common/screen.h"

namespace stub {

// A status that passes none of the three tests is counted nowhere, so the counters need not add up
// to the number of entries.
void Tally::Take(const engine::EntryReport& entry) {
    if (entry.status == engine::EntryStatus::Extracted) {
        ++unpacked;
    } else if (entry.status == engine::EntryStatus::Refused) {
        ++refused;
    } else if (engine::FailedCheck(entry.status)) {
        ++badCheck;
    }
}

void Tally::Take(const engine::Message& notice) {
    if (notice.kind == engine::MessageKind::DamagedArchive ||
        notice.kind == engine::MessageKind::DamagedVolume) {
        incomplete = true;
    }
}

bool Tally::Failed() const { return badCheck != 0 || refused != 0 || incomplete || noMemory; }

std::string SummaryLine(const Tally& tally, std::string_view targetDir) {
    std::string line =
        std::to_string(tally.unpacked) + " Datei(en) entpackt nach " + std::string(targetDir);
    if (const unsigned skipped = tally.badCheck + tally.refused) {
        std::string why;
        if (tally.badCheck != 0) why = "Bad CRC: " + std::to_string(tally.badCheck);
        if (tally.refused != 0) {
            // The comma goes in only when a check count stands before it.
            why += (why.empty() ? "" : ", ") + common::Cp437("unzulässiger Name: ") +
                   std::to_string(tally.refused);
        }
        line += ", " + std::to_string(skipped) + common::Cp437(" übersprungen (") + why + ")";
    }
    if (tally.incomplete) line += common::Cp437(", Archiv unvollständig");
    if (tally.noMemory) line += common::Cp437(", nicht genügend Speicher");
    if (tally.abandoned) line += ", abgebrochen";
    return line;
}

}  // namespace stub
