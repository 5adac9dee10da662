/*
 * Turns stored names, paths, dates and attributes into text for the screen. Text goes byte by
 * byte: a control byte becomes a \xNN escape, the rest passes through console::Cp437ToUtf8. Stored
 * paths are first cut at "\", so that a separator can be told from the same character inside a
 * name. No state is kept between calls.
 */
#include "cli/display.h"

#include <cstdio>
#include <vector>

#include "platform/console/console.h"
#include "platform/dos/dos.h"

namespace cli {
namespace {

// Takes an unsigned byte because a signed char of 0x80 or above would be negative and pass the <
// 0x20 test.
bool IsControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

std::string Escaped(unsigned char byte) {
    char text[8];
    std::snprintf(text, sizeof text, "\\x%02X", byte);
    return text;
}

// One name: control bytes and the separators escaped, the rest as UTF-8.
std::string ShownName(std::string_view cp437) {
    std::string shown;
    for (const char c : cp437) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsControl(byte) || c == '/' || c == '\\' || c == ':') {
            shown += Escaped(byte);
        } else {
            shown += console::Cp437ToUtf8(std::string_view(&c, 1));
        }
    }
    return shown;
}

// Empty parts are kept: "A\B\" gives "A", "B" and "", and empty text gives one empty part, so
// back() may be called on the result.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

}  // namespace

std::string ShownText(std::string_view cp437) {
    std::string shown;
    for (const char c : cp437) {
        const auto byte = static_cast<unsigned char>(c);
        shown += IsControl(byte) ? Escaped(byte) : console::Cp437ToUtf8(std::string_view(&c, 1));
    }
    return shown;
}

std::string ShownPath(std::string_view storedPath, std::string_view fileName) {
    std::string shown;
    if (!storedPath.empty()) {
        // The stored path ends in "\": every part before it is a directory.
        std::vector<std::string_view> parts = Split(storedPath, '\\');
        // A path stored without the final "\" keeps its last directory.
        if (parts.back().empty()) parts.pop_back();
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const std::string_view part = parts[i];
            if (part == "..") {
                shown += Escaped('.') + Escaped('.');
            } else if (i == 0 && part.empty()) {
                // "\A\" splits into "", "A" and "" and is shown as "\x5CA/"; skipping the "/"
                // below keeps the result from starting like an absolute path.
                shown += Escaped('\\');  // a path that starts at a root
                continue;
            } else {
                shown += ShownName(part);
            }
            shown += '/';
        }
    }
    return shown + (fileName == ".." ? Escaped('.') + Escaped('.') : ShownName(fileName));
}

std::string ShownPath(const formats::EntryHeader& header, std::string_view storedPath) {
    return ShownPath(storedPath, formats::EntryFileName(header));
}

std::string ShownDosPath(std::string_view dosPath) {
    std::string host(dosPath);
    // Separators are turned first because ShownText leaves "/" and ":" as they are.
    for (char& c : host) {
        if (c == '\\') c = '/';
    }
    return ShownText(host);
}

std::string IsoDateTime(std::uint32_t packed) {
    const dos::DateTime dt = dos::UnpackDateTime(packed);
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u", unsigned{dt.year},
                  unsigned{dt.month}, unsigned{dt.day}, unsigned{dt.hour}, unsigned{dt.minute},
                  unsigned{dt.second});
    return text;
}

std::string AttributeLetters(std::uint8_t attributes) {
    // Each letter has its fixed place: read-only with archive gives "R..A".
    std::string letters = "....";
    if (attributes & dos::faReadOnly) letters[0] = 'R';
    if (attributes & dos::faHidden) letters[1] = 'H';
    if (attributes & dos::faSysFile) letters[2] = 'S';
    if (attributes & dos::faArchive) letters[3] = 'A';
    return letters;
}

}  // namespace cli
