// What an extraction of the self-extractor came to, counted from its reports, and the one
// summary line the user reads at its end: the files unpacked, those skipped and why, and the
// target directory.
#pragma once

#include <string>
#include <string_view>

#include "engine/archiver.h"

namespace stub {

struct Tally {
    unsigned unpacked = 0;
    unsigned badCheck = 0;    // the check value failed (damaged data, a password)
    unsigned refused = 0;     // a name that would write outside the target
    bool incomplete = false;  // the archive ended early: entries behind are missing
    bool noMemory = false;    // nothing could be unpacked
    bool abandoned = false;   // Esc, or an interrupt

    void Take(const engine::EntryReport& entry);
    void Take(const engine::Message& notice);
    // Something the user asked for was not unpacked, and not by the user's choice.
    bool Failed() const;
};

// "3 Datei(en) entpackt nach C:\OUT\, 2 übersprungen (Bad CRC: 1, unzulässiger Name: 1),
// Archiv unvollständig" (code page 437).
std::string SummaryLine(const Tally& tally, std::string_view targetDir);

}  // namespace stub
