#include "dos_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace dos::testing {

void DosMachine::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "hbx-dos-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    MakeHostDir("c");
    MakeHostDir("a/1");
    MakeHostDir("b/1");
    setenv("HBX_MACHINE", Host("machine").c_str(), 1);
    unsetenv("HBX_MEMORY");
    UseDriveTable(DefaultTable());
    ASSERT_EQ(ChangeDirectory("C:\\"), errNone);
}

void DosMachine::TearDown() {
    SetCriticalHandler({});
    unsetenv("HBX_DRIVES");
    unsetenv("HBX_MACHINE");
    ReloadConfiguration();
    std::filesystem::remove_all(root_);
}

std::string DosMachine::DefaultTable() const {
    return "C: " + Host("c") + "\n" + "A: " + Host("a") +
           " removable capacity=" + std::to_string(kSmallDisk) + "\n" + "B: " + Host("b") +
           " removable\n";
}

void DosMachine::UseDriveTable(const std::string& table) {
    std::ofstream(Host("drives")) << table;
    setenv("HBX_DRIVES", Host("drives").c_str(), 1);
    ReloadConfiguration();
}

void DosMachine::MakeHostDir(const std::string& relative) const {
    std::filesystem::create_directories(Host(relative));
}

void DosMachine::MakeHostFile(const std::string& relative, const std::string& content) const {
    std::ofstream(Host(relative), std::ios::binary) << content;
}

std::string DosMachine::ReadHostFile(const std::string& relative) const {
    std::ifstream in(Host(relative), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool DosMachine::HostExists(const std::string& relative) const {
    struct stat st;
    return lstat(Host(relative).c_str(), &st) == 0;
}

std::vector<std::string> DosMachine::Names(const std::string& pattern,
                                           std::uint8_t attributes) const {
    std::vector<std::string> names;
    SearchRec rec;
    for (Error err = FindFirst(pattern, attributes, rec); err == errNone; err = FindNext(rec))
        names.push_back(rec.name);
    return names;
}

std::string DosMachine::RunHelper(const std::string& arguments) const {
    std::string output;
    FILE* pipe = popen((std::string(DOS_HELPER) + " " + arguments).c_str(), "r");
    if (!pipe) return output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    pclose(pipe);
    return output;
}

}  // namespace dos::testing
