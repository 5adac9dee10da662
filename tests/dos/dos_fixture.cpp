/*
 * Gives the DOS tests a host-side view of the temporary machine, so that they can set up files and
 * check results without the DOS calls under test. It also gathers a DOS search into a list and
 * runs a helper program as a second process.
 */
#include "dos_fixture.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

namespace dos::testing {

void DosTest::MakeHostDir(const std::string& relative) const {
    std::filesystem::create_directories(Host(relative));
}

void DosTest::MakeHostFile(const std::string& relative, const std::string& content) const {
    testkit::WriteHostFile(Host(relative), content);
}

std::string DosTest::ReadHostFile(const std::string& relative) const {
    return testkit::ReadHostFile(Host(relative));
}

bool DosTest::HostExists(const std::string& relative) const {
    struct stat st;
    // lstat does not follow links, so a dangling symbolic link still counts as existing.
    return lstat(Host(relative).c_str(), &st) == 0;
}

std::vector<std::string> DosTest::Names(const std::string& pattern, std::uint8_t attributes) const {
    std::vector<std::string> names;
    SearchRec rec;
    // Any error ends the list, so a failed search and one without matches both give an empty
    // vector.
    for (Error err = FindFirst(pattern, attributes, rec); err == errNone; err = FindNext(rec))
        names.push_back(rec.name);
    return names;
}

std::string DosTest::RunHelper(const std::string& arguments) const {
    std::string output;
    FILE* pipe = popen((std::string(DOS_HELPER) + " " + arguments).c_str(), "r");
    if (!pipe) return output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    pclose(pipe);
    return output;
}

}  // namespace dos::testing
