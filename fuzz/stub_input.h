// The layout of a self_extractor input, so that the target and the seed maker agree:
//   bytes 0-1  the stub's length field: where the self-extractor looks for the archive
//   bytes 2-3  how many bytes of program code stand in front of the archive in the image
//   byte 4     bit 1: the program is called with the target directory C:\OUT (else none:
//              the current directory)
//   bytes 5-6  where the archive part is cut: the bytes behind that (when it lies inside it)
//              are NAME.001 beside the program, the volume a continued entry goes on in
//   byte 7     how many key bytes follow (at most 15), each a key of kStubKeys: the answer
//              to "Entpacken starten (J/n): " first, then those of the disk prompts
//   the rest   the archive part
// All numbers little-endian.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace fuzz {

// The keys of a self-extractor run (answers, the disk prompt of a continued entry) and the
// closing ones: they end a disk prompt (Esc), a box, the last "press a key" and a line being
// typed (Enter).
inline constexpr std::string_view kStubKeys[] = {"Enter", "n Enter",       "j Enter", "Esc",
                                                 "x",     "Ctrl-F4 Enter", "A"};
inline constexpr std::string_view kStubClosing = "Esc A Enter";

struct StubImage {
    std::uint16_t lengthField = 0;
    std::uint16_t codeBytes = 0;
    bool targetGiven = true;
    std::vector<std::uint8_t> keys;
    std::vector<std::uint8_t> program;     // NAME.EXE: the code, then the archive part
    std::vector<std::uint8_t> nextVolume;  // NAME.001, when the archive part was cut
};

// Nothing (false) for an input shorter than its fixed fields.
bool ParseStubInput(std::span<const std::uint8_t> input, StubImage& image);
// The input of a program with `codeBytes` of code, its length field, the archive and where it
// is cut into NAME.EXE and NAME.001 (0: not cut).
std::vector<std::uint8_t> MakeStubInput(const StubImage& image,
                                        std::span<const std::uint8_t> archive,
                                        std::uint16_t cut = 0);

}  // namespace fuzz
