// The machine the engine targets run the engine on, and the files it finds there, built with
// the engine tests' archive and volume builders:
//
//   C:\ARCHIV.HBX          an archive with a comment and entries of every kind: a stored path,
//                          a password ("Kennwort"), an entry comment, a dropped entry, an
//                          empty one; DATEN\BRIEF.TXT and DATEN\NOTIZ.TXT have files below
//   C:\DATEN\BRIEF.TXT ... files to pack (BRIEF.TXT, NOTIZ.TXT, SUB\LISTE.DAT)
//   C:\KOMMENT.TXT         a comment file
//   C:\NAME.EXE            a program file for "SEA" to complete
//   C:\OUT\                an empty target directory
//   A:\DATEN.HBX           disk 1 of a removable drive of 60000 bytes a disk, with DATEN.001
//                          on disk 2: a set of two volumes
// The work directory is C:\WORK\; the engine's arguments are "C:\", "C:\WORK\", "C:\WORK\".
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/startup.h"
#include "formats/request_file.h"
#include "fuzz/harness.h"

namespace fuzz {

inline constexpr std::uint32_t kFixtureDiskCapacity = 60000;

// The keys of an engine run: what its questions and prompts take (Ctrl-F4 opens the disk
// prompt, where Enter puts the next disk in; "ahead:Esc" is typed during the work, where the
// engine looks for Esc), and the closing answers that end every question, disk prompt,
// critical-error prompt and box.
inline constexpr std::string_view kEngineKeys[] = {"Enter", "Esc", "J",       "N", "A",
                                                   "W",     "j",   "Ctrl-F4", "x", "ahead:Esc"};
inline constexpr std::string_view kEngineClosing = "Esc A";

// The bytes of C:\ARCHIV.HBX and the offsets of its entries; the files to pack.
const std::vector<std::uint8_t>& FixtureArchive();
const std::vector<std::uint32_t>& FixtureOffsets();
const std::vector<std::string>& FixtureSources();

// The request of an engine_rebuild input, from its first byte: bits 0-1 the operation (add,
// update, freshen into C:\ARCHIV.HBX; 3: add into A:\ARCHIV.HBX, on the small disk), bit 2
// delete-after, bit 3 the comment file, bit 4 the password, bits 5-7 the method (5 to 7: the
// default). The work list is the fixture's three files.
formats::Request RebuildRequest(std::uint8_t choice);

class EngineMachine {
public:
    EngineMachine();

    // Before an input: the machine with the files above, the request file and the keys of the
    // run; StartEmpty makes only the request file and C:\OUT. Write puts another file there (or
    // replaces one), WriteOnDisk one on disk `disk` of A:.
    void Start(std::span<const std::uint8_t> requestFile, const std::string& keys);
    void StartEmpty(std::span<const std::uint8_t> requestFile, const std::string& keys);
    void Write(std::string_view dosPath, std::span<const std::uint8_t> bytes) const {
        machine_.Write(dosPath, bytes);
    }
    void WriteOnDisk(int disk, const std::string& name, std::span<const std::uint8_t> bytes) const;
    // The engine on the request file, as hbxengine runs it: the critical-error prompt
    // installed, RunRequest, the box of a fatal end answered (common::FatalEnd); then the
    // machine's check of the file handles.
    engine::RunResult Run();

private:
    testkit::ScopedEnv threads_;  // two packing threads: the side-by-side path, little cost
    FuzzMachine machine_;
};

}  // namespace fuzz
