// The layout of an extract_volumes input, so that the target and the seed maker agree:
//   byte 0     bits 0-1: how many disks follow the first (0 or 1: one, 2: two, 3: three);
//              bits 2-3, 4-5, 6-7: the volume disk 2, 3, 4 holds: 0 the one in turn (disk n
//              holds DATEN.00(n-1)), 1 to 3 DATEN.001 to DATEN.003 (two disks can hold a
//              volume of the same name)
//   byte 1     bits 0-5: how many key bytes follow; bit 6: the request gives the password
//   keys       one byte each, a key of kVolumeKeys
//   each disk  its volume's length in two bytes (little-endian), then its bytes (disk 1:
//              DATEN.HBX); where the input ends first, the volume is cut there
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// The keys at the disk prompts and questions of extractmva, and the closing answers.
inline constexpr std::string_view kVolumeKeys[] = {"Ctrl-F4 Enter", "Enter", "Esc",
                                                   "Ctrl-F4",       "W",     "A"};
inline constexpr std::string_view kVolumeClosing = "Esc A";
inline constexpr std::string_view kVolumePassword = "Kennwort";

struct VolumeDisk {
    unsigned volume = 0;  // 0: DATEN.HBX, n: DATEN.00n
    std::vector<std::uint8_t> bytes;
};

struct VolumeSet {
    std::vector<VolumeDisk> disks;  // disk 1 first; volume 0 on disk 1
    std::vector<std::uint8_t> keys;
    bool password = false;
};

// The volume's file name: "DATEN.HBX", "DATEN.001", ...
std::string VolumeName(unsigned volume);

VolumeSet ParseVolumeInput(std::span<const std::uint8_t> input);
// The input of a set: up to four disks, disks 2 to 4 holding volumes 1 to 3, at most 63 keys.
std::vector<std::uint8_t> MakeVolumeInput(const VolumeSet& set);

}  // namespace fuzz
