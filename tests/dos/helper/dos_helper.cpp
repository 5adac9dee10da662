// The second process of the DOS layer tests: runs one DOS call from the command line and
// prints its result, so that a test can compare what another process sees.
//   dos_helper list PATTERN     the names FindFirst/FindNext return (all attributes)
//   dos_helper cwd              the current drive's current directory
//   dos_helper cd PATH          changes the current directory
//   dos_helper disk LETTER      the disk in a removable drive
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/dos/dos.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string command = argv[1];
    if (command == "list" && argc == 3) {
        dos::SearchRec rec;
        for (dos::Error err = dos::FindFirst(argv[2], dos::faAnyFile, rec); err == dos::errNone;
             err = dos::FindNext(rec))
            std::printf("%s\n", rec.name.c_str());
        return 0;
    }
    if (command == "cwd" && argc == 2) {
        std::string path;
        if (dos::GetCurrentDirectory(0, path) != dos::errNone) return 1;
        std::printf("%s\n", path.c_str());
        return 0;
    }
    if (command == "cd" && argc == 3) return dos::ChangeDirectory(argv[2]) == dos::errNone ? 0 : 1;
    if (command == "disk" && argc == 3) {
        std::printf("%d\n", dos::CurrentDisk(argv[2][0]));
        return 0;
    }
    return 2;
}
