// XSTUB.OVL, the self-extractor: run as NAME.EXE [directory], it finds the archive behind its
// own code (at StubLength), shows the banners, the archive comment and the counts, asks
// "Entpacken starten (J/n): " and unpacks every entry with its stored path into the directory
// given (the current one when none is given). A directory given that cannot be entered is
// refused ("Zielverzeichnis nicht gefunden"), so that no file lands where the user did not ask.
//
// It unpacks as the engine does, with the engine's decoder, screen and extraction: every entry
// is decoded into a temporary file beside its target and renamed into place only when its
// check value is right, names that could write outside the target are refused one by one, an
// existing file is replaced without a question, an entry comment is passed over unseen. It has
// no password. A continued entry goes on in NAME.001, NAME.002, ... as in a multi-volume
// archive. An archive cut short is reported as damaged. On a terminal everything reaches the
// screen through the console layer as code page 437 glyphs; without one it runs in plain lines
// (dialogue.h). After an extraction one line sums it up: the files unpacked, those skipped
// and why, the target directory.
#pragma once

#include <cstdint>
#include <string_view>

namespace stub {

// The whole run; returns the exit code: 0, also when the user declines or the file holds no
// archive; 1 when an entry was skipped (a bad check value, a refused name), the archive was
// incomplete or memory too little, when the target directory does not exist, and after a
// fatal I/O error or a full disk, whose box it shows first; after the user broke it off, as
// Dialogue::AbandonedExitCode says.
int RunSelfExtractor();

// The same run on the self-extracting file at the DOS path `program` (empty: the program's own
// file), whose archive begins at `archiveStart`: for callers that hand it a file of their own,
// the fuzz target of the self-extractor.
int RunSelfExtractor(std::string_view program, std::uint32_t archiveStart);

}  // namespace stub
