// The directories the launcher hands the shell, and the files the shell keeps in them.
#pragma once

#include <string>

namespace shell {

// Arguments 1 to 3: the initial target directory, the work and the program directory (both
// ending in "\"), kept exactly as passed (cut to 79 characters). The file names are the
// directories with the name appended.
struct ShellPaths {
    static ShellPaths FromArguments(const char* const* argv);

    std::string startDir;
    std::string workDir;
    std::string programDir;

    std::string RequestFile() const;
    std::string TempArchiveFile() const;  // tmpaHBX.&&&: the archive the shell rebuilds
    std::string CommentFile() const;      // COMMENT.&&&: the comment a window or printout shows
    std::string ConfigFile() const;
    std::string HelpFile() const;
};

}  // namespace shell
