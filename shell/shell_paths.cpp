/*
 * Builds the full paths of the shell's own files by appending each fixed name to the work or
 * program directory as it stands, so a directory without its closing backslash would run into the
 * name.
 */
#include "shell/shell_paths.h"

#include "formats/request_file.h"
#include "shell/shell_state.h"

namespace shell {

ShellPaths ShellPaths::FromArguments(const char* const* argv) {
    // Reads argv[1] to argv[3] unchecked, so the caller must have made sure that three arguments
    // are there.
    return {Cut(argv[1], kPathLimit), Cut(argv[2], kPathLimit), Cut(argv[3], kPathLimit)};
}

std::string ShellPaths::RequestFile() const {
    return workDir + std::string(formats::kRequestFileName);
}
std::string ShellPaths::TempArchiveFile() const {
    return workDir + std::string(formats::kTempArchiveName);
}
std::string ShellPaths::CommentFile() const {
    return workDir + std::string(formats::kCommentWorkFileName);
}
std::string ShellPaths::ConfigFile() const { return programDir + "HBX.CFG"; }
std::string ShellPaths::HelpFile() const { return programDir + "HBX.HLP"; }

}  // namespace shell
