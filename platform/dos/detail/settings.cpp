/*
 * Finds out which host directories stand behind the drive letters and keeps the answer for the
 * process. The first GetSettings call runs Load, which takes the drives from a table file through
 * ParseDriveTable or, without one, from BuiltInDrives; later calls and FindDrive share that one
 * object. ForgetSettings drops it, so the next call reads the environment and the table afresh,
 * and references or Drive pointers handed out before must not be used any more.
 */
#include "platform/dos/detail/settings.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace dos::detail {
namespace {

std::unique_ptr<Settings> settings;

std::string EnvOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    // A variable set to an empty string counts as unset.
    return value && *value ? std::string(value) : fallback;
}

std::string HomeDir() { return EnvOr("HOME", "/"); }

std::string TrimSlashes(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

bool ReadWholeFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

std::vector<Drive> BuiltInDrives() {
    const std::string data = EnvOr("XDG_DATA_HOME", HomeDir() + "/.local/share") + "/hyperbale";
    return {
        {'A', data + "/A", true, kFloppyCapacity, false},
        {'B', data + "/B", true, kFloppyCapacity, false},
        {'C', "/", false, 0, false},
    };
}

// Splits a line into words; a word in double quotes may hold blanks.
std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        // A carriage return counts as a blank, so a table with CR LF line ends reads the same.
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        std::string word;
        if (line[i] == '"') {
            auto end = line.find('"', i + 1);
            // Without a closing quote the word runs to the end of the line. A quote matters only
            // at the start of a word; further in it is an ordinary character.
            if (end == std::string_view::npos) end = line.size();
            word = line.substr(i + 1, end - i - 1);
            i = end + 1;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                word += line[i++];
        }
        words.push_back(std::move(word));
    }
    return words;
}

std::unique_ptr<Settings> Load() {
    auto loaded = std::make_unique<Settings>();
    loaded->machineFile = EnvOr("HBX_MACHINE", "");
    loaded->lowerCaseNewNames = EnvOr("HBX_NEW_NAMES", "") == "lower";
    std::string tablePath = EnvOr("HBX_DRIVES", "");
    if (tablePath.empty()) {
        const std::string user =
            EnvOr("XDG_CONFIG_HOME", HomeDir() + "/.config") + "/hyperbale/drives";
        // The user's table is taken only if it opens. A path from HBX_DRIVES skips this test, so a
        // wrong one ends in no drives, not in the built-in ones.
        if (std::ifstream(user)) tablePath = user;
    }
    if (tablePath.empty()) {
        loaded->drives = BuiltInDrives();
        // Lets DriveRoot make a missing disk directory of the built-in drives instead of reporting
        // the drive as not ready.
        loaded->createDisks = true;
        return loaded;
    }
    // A table that cannot be read gives no drives rather than the host's whole file system.
    std::string text, problems;
    if (!ReadWholeFile(tablePath, text)) {
        std::fprintf(stderr, "%s: cannot be read; no drives\n", tablePath.c_str());
        return loaded;
    }
    loaded->drives = ParseDriveTable(text, problems);
    // The format has no newline because each problem brings its own. The lines without problems
    // stay in force.
    if (!problems.empty()) std::fprintf(stderr, "%s: %s", tablePath.c_str(), problems.c_str());
    return loaded;
}

}  // namespace

std::vector<Drive> ParseDriveTable(std::string_view text, std::string& problems) {
    std::vector<Drive> drives;
    std::istringstream lines{std::string(text)};
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::vector<std::string> words = Words(line);
        // "#" starts a comment only at the beginning of the first word; after the directory it
        // would be an unknown option and cost the whole line.
        if (words.empty() || words[0][0] == '#') continue;
        auto problem = [&](const std::string& what) {
            problems += "line " + std::to_string(number) + " ignored: " + what + "\n";
        };
        const std::string& letter = words[0];
        if (letter.size() != 2 || letter[1] != ':' ||
            !std::isalpha(static_cast<unsigned char>(letter[0]))) {
            problem("a drive letter such as C: comes first");
            continue;
        }
        if (words.size() < 2 || words[1].empty() || words[1][0] != '/') {
            problem("an absolute host directory follows the letter");
            continue;
        }
        Drive drive;
        // Stored in upper case, as FindDrive compares letters exactly and Expand produces
        // upper-case ones.
        drive.letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter[0])));
        drive.hostDir = TrimSlashes(words[1]);
        bool good = true;
        for (std::size_t i = 2; i < words.size() && good; ++i) {
            const std::string& option = words[i];
            if (option == "removable") {
                drive.removable = true;
            } else if (option == "writeprotected") {
                drive.writeProtected = true;
            } else if (option.rfind("capacity=", 0) == 0) {
                char* end = nullptr;
                const unsigned long long value = std::strtoull(option.c_str() + 9, &end, 10);
                // The number must reach the end of the word, so "512k" fails at the k. An empty
                // number reads as 0 and an overflowing one as the largest value; the range refuses
                // both.
                good = end && *end == '\0' && value > 0 && value <= 0x7FFFFFFFull;
                drive.capacity = static_cast<std::uint32_t>(value);
                if (!good) problem("capacity must be a number of bytes up to 2147483647");
            } else {
                problem("unknown option " + option);
                good = false;
            }
        }
        // One bad option drops the whole line, so a misspelt "writeprotected" does not leave the
        // drive writable under that line. An earlier good line for the same letter stays in force.
        if (!good) continue;
        // Settled after the loop because the options may come in any order. A capacity given for a
        // fixed drive is dropped.
        if (drive.removable && drive.capacity == 0) drive.capacity = kFloppyCapacity;
        if (!drive.removable) drive.capacity = 0;
        // The last good line for a letter wins, and each letter stays unique, as FindDrive returns
        // the first match.
        std::erase_if(drives, [&](const Drive& d) { return d.letter == drive.letter; });
        drives.push_back(std::move(drive));
    }
    // HostToDos keeps the first of two drives with the same root, so this order makes it the one
    // with the lower letter.
    std::sort(drives.begin(), drives.end(),
              [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
    return drives;
}

const Settings& GetSettings() {
    if (!settings) settings = Load();
    return *settings;
}

void ForgetSettings() { settings.reset(); }

const Drive* FindDrive(char letter) {
    for (const Drive& drive : GetSettings().drives)
        if (drive.letter == letter) return &drive;
    return nullptr;
}

}  // namespace dos::detail
