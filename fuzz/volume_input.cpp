/*
 * Converts between the flat bytes of a volume input and a set of disks, each with a volume number
 * and its bytes. A layout byte and a byte with key count and password flag come first, then the
 * keys, then every disk as a little-endian length and its data. ParseVolumeInput and
 * MakeVolumeInput must keep to the same layout.
 */
#include "fuzz/volume_input.h"

#include <algorithm>
#include <cstdio>

namespace fuzz {
namespace {

constexpr std::uint8_t kKeyCountMask = 0x3F;
constexpr std::uint8_t kPasswordBit = 0x40;

}  // namespace

std::string VolumeName(unsigned volume) {
    if (volume == 0) return "DATEN.HBX";
    char name[24];  // room for any unsigned number
    std::snprintf(name, sizeof name, "DATEN.%03u", volume);
    return name;
}

VolumeSet ParseVolumeInput(std::span<const std::uint8_t> input) {
    VolumeSet set;
    if (input.size() < 2) return set;
    // A count of 0 is read as 1, so a set has two to four disks.
    const unsigned further = std::max(1u, input[0] & 3u);
    const std::size_t keys = std::min<std::size_t>(input[1] & kKeyCountMask, input.size() - 2);
    set.password = (input[1] & kPasswordBit) != 0;
    set.keys.assign(input.begin() + 2, input.begin() + 2 + static_cast<std::ptrdiff_t>(keys));
    std::span<const std::uint8_t> rest = input.subspan(2 + keys);
    for (unsigned disk = 1; disk <= further + 1; ++disk) {
        VolumeDisk volume;
        if (disk > 1) {
            // Two bits per further disk, 0 standing for its natural number. Layout 0x0E gives
            // three disks: the second holds volume 3, the third volume 2.
            const unsigned named = (input[0] >> (2 * (disk - 1))) & 3u;
            volume.volume = named == 0 ? disk - 1 : named;
        }
        std::size_t length = 0;
        // Input that runs out is no error: a missing length counts as 0 and a too long one is cut,
        // so the remaining disks are short or empty.
        if (rest.size() >= 2) length = rest[0] | (rest[1] << 8);
        rest = rest.subspan(std::min<std::size_t>(2, rest.size()));
        length = std::min(length, rest.size());
        volume.bytes.assign(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(length));
        rest = rest.subspan(length);
        set.disks.push_back(std::move(volume));
    }
    return set;
}

// Reads back unchanged for two to four disks, further volumes numbered 1 to 3, at most 63 keys and
// at most 65535 bytes per disk. The first disk's number is not stored; parsing leaves it at its
// default.
std::vector<std::uint8_t> MakeVolumeInput(const VolumeSet& set) {
    std::uint8_t layout = static_cast<std::uint8_t>(set.disks.size() - 1);
    for (std::size_t disk = 2; disk <= set.disks.size(); ++disk) {
        const unsigned volume = set.disks[disk - 1].volume;
        const unsigned field = volume == disk - 1 ? 0 : volume;
        layout = static_cast<std::uint8_t>(layout | field << (2 * (disk - 1)));
    }
    std::vector<std::uint8_t> input = {
        layout, static_cast<std::uint8_t>(set.keys.size() | (set.password ? kPasswordBit : 0))};
    input.insert(input.end(), set.keys.begin(), set.keys.end());
    for (const VolumeDisk& disk : set.disks) {
        input.push_back(static_cast<std::uint8_t>(disk.bytes.size()));
        input.push_back(static_cast<std::uint8_t>(disk.bytes.size() >> 8));
        input.insert(input.end(), disk.bytes.begin(), disk.bytes.end());
    }
    return input;
}

}  // namespace fuzz
