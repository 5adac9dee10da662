// The layouts of the archive_window and text_viewer inputs, so that the targets and the seed
// maker agree.
//
// archive_window:
//   byte 0     bits 0-2: the sort key (7 is none the shell knows); bit 3: sorted descending;
//              bit 4: the archive window in two columns
//   byte 1     the archive window's focus line
//   byte 2     how many key bytes follow (at most 31), each a key of kArchiveWindowKeys
//   the rest   the archive C:\START\ARCHIV.HBX, whose window the shell restores at its start
// text_viewer:
//   byte 0     how many key bytes follow (at most 15), each a key of kTextViewerKeys, pressed
//              in the help window that F1 opens
//   the rest   the help file C:\PROG\HBX.HLP
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace fuzz {

// The keys of an archive window: moving, marking (also by date and position), closing and
// opening it again, and the commands that hand the marked entries to the engine.
inline constexpr std::string_view kArchiveWindowKeys[] = {
    "Down",   "Up",       "PgDn",    "PgUp", "Home",  "End",    "Space",    "Enter",    "F9",
    "Alt-F9", "Shift-F9", "Ctrl-F9", "Esc",  "Gray+", "Gray-",  "Shift-F4", "Shift-F5", "Shift-F6",
    "Ins",    "Tab",      "F6",      "F7",   "F8",    "Alt-F6", "Ctrl-F5",  "Shift-Ins"};
// The keys of the help window: scrolling both ways, and the window's own commands.
inline constexpr std::string_view kTextViewerKeys[] = {
    "Down",     "Up",        "PgDn",      "PgUp",       "Home",
    "End",      "Left",      "Right",     "Ctrl-PgDn",  "Ctrl-PgUp",
    "Ctrl-End", "Ctrl-Home", "Ctrl-Left", "Ctrl-Right", "Ctrl-F5 Right Down Enter",
    "F5",       "Tab"};

struct ArchiveWindowInput {
    std::uint8_t sortKey = 0;
    bool descending = false;
    bool twoColumns = false;
    std::uint8_t focus = 0;
    std::span<const std::uint8_t> keys;
    std::span<const std::uint8_t> archive;
};

struct TextViewerInput {
    std::span<const std::uint8_t> keys;
    std::span<const std::uint8_t> file;
};

inline constexpr std::size_t kArchiveWindowHeader = 3;
inline constexpr std::size_t kMaxArchiveWindowKeys = 31;
inline constexpr std::size_t kMaxTextViewerKeys = 15;

// Nothing (false) for an input shorter than its fixed fields; key counts past the end are cut.
inline bool ParseArchiveWindowInput(std::span<const std::uint8_t> bytes,
                                    ArchiveWindowInput& input) {
    if (bytes.size() < kArchiveWindowHeader) return false;
    input.sortKey = bytes[0] & 7;
    input.descending = (bytes[0] & 8) != 0;
    input.twoColumns = (bytes[0] & 16) != 0;
    input.focus = bytes[1];
    const std::span<const std::uint8_t> rest = bytes.subspan(kArchiveWindowHeader);
    const std::size_t keys = std::min<std::size_t>(bytes[2] & kMaxArchiveWindowKeys, rest.size());
    input.keys = rest.first(keys);
    input.archive = rest.subspan(keys);
    return true;
}

inline bool ParseTextViewerInput(std::span<const std::uint8_t> bytes, TextViewerInput& input) {
    if (bytes.empty()) return false;
    const std::span<const std::uint8_t> rest = bytes.subspan(1);
    const std::size_t keys = std::min<std::size_t>(bytes[0] & kMaxTextViewerKeys, rest.size());
    input.keys = rest.first(keys);
    input.file = rest.subspan(keys);
    return true;
}

inline std::vector<std::uint8_t> MakeArchiveWindowInput(const ArchiveWindowInput& input) {
    std::vector<std::uint8_t> bytes = {
        static_cast<std::uint8_t>((input.sortKey & 7) | (input.descending ? 8 : 0) |
                                  (input.twoColumns ? 16 : 0)),
        input.focus, static_cast<std::uint8_t>(input.keys.size())};
    bytes.insert(bytes.end(), input.keys.begin(), input.keys.end());
    bytes.insert(bytes.end(), input.archive.begin(), input.archive.end());
    return bytes;
}

inline std::vector<std::uint8_t> MakeTextViewerInput(std::span<const std::uint8_t> keys,
                                                     std::span<const std::uint8_t> file) {
    std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(keys.size())};
    bytes.insert(bytes.end(), keys.begin(), keys.end());
    bytes.insert(bytes.end(), file.begin(), file.end());
    return bytes;
}

}  // namespace fuzz
