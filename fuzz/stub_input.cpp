/*
 * Converts between the flat bytes of a self_extractor input and the program image the target runs.
 * ParseStubInput builds NAME.EXE from generated code and the archive part, and moves what lies
 * behind the cut into NAME.001. MakeStubInput writes the same fields in the same order, so a
 * change to one needs the other.
 */
#include "fuzz/stub_input.h"

#include <algorithm>

namespace fuzz {
namespace {

// Two words, the flag byte, the cut word and the key count: 2 + 2 + 1 + 2 + 1.
constexpr std::size_t kFixedFields = 8;
constexpr std::uint8_t kTargetGiven = 2;
constexpr std::uint8_t kKeyCountMask = 15;

// The caller makes sure that at + 1 is inside bytes.
std::uint16_t Word(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

void PutWord(std::vector<std::uint8_t>& bytes, std::uint16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

}  // namespace

bool ParseStubInput(std::span<const std::uint8_t> input, StubImage& image) {
    if (input.size() < kFixedFields) return false;
    image.lengthField = Word(input, 0);
    image.codeBytes = Word(input, 2);
    image.targetGiven = (input[4] & kTargetGiven) != 0;
    const std::size_t cut = Word(input, 5);
    const std::size_t keys =
        std::min<std::size_t>(input[7] & kKeyCountMask, input.size() - kFixedFields);
    image.keys.assign(input.begin() + kFixedFields,
                      input.begin() + static_cast<std::ptrdiff_t>(kFixedFields + keys));
    std::span<const std::uint8_t> archive = input.subspan(kFixedFields + keys);
    // The code: bytes that no archive reader takes for its own ("MZ" and zeros).
    image.program.assign(image.codeBytes, 0);
    if (image.codeBytes >= 2) image.program[0] = 'M', image.program[1] = 'Z';
    // The cut counts from the start of the archive part, not of the program: with 100 archive
    // bytes, a cut of 30 leaves 30 in the program and 70 in nextVolume. Without a cut nextVolume
    // is not touched, so image should come in fresh.
    if (cut != 0 && cut < archive.size()) {
        image.nextVolume.assign(archive.begin() + static_cast<std::ptrdiff_t>(cut), archive.end());
        archive = archive.first(cut);
    }
    image.program.insert(image.program.end(), archive.begin(), archive.end());
    return true;
}

// Takes the archive from its own parameter and ignores image.program and image.nextVolume. At most
// 15 keys survive the way back, as a count of 16 would be read as 0.
std::vector<std::uint8_t> MakeStubInput(const StubImage& image,
                                        std::span<const std::uint8_t> archive, std::uint16_t cut) {
    std::vector<std::uint8_t> input;
    PutWord(input, image.lengthField);
    PutWord(input, image.codeBytes);
    input.push_back(image.targetGiven ? kTargetGiven : 0);
    PutWord(input, cut);
    input.push_back(static_cast<std::uint8_t>(image.keys.size()));
    input.insert(input.end(), image.keys.begin(), image.keys.end());
    input.insert(input.end(), archive.begin(), archive.end());
    return input;
}

}  // namespace fuzz
