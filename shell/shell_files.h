// The shell's own files: the request file it writes for the engine and reads back at its next
// start, and HBX.CFG. Paths are DOS paths. I/O errors are fatal ends (common::CheckIO), which
// end the shell with exit code 1; a missing HBX.CFG simply leaves the defaults.
#pragma once

#include <optional>
#include <string>

#include "formats/request_file.h"
#include "shell/shell_state.h"

namespace shell {

bool FileExists(const std::string& path);

// Creates or truncates the request file, readable and writable by the user only (it can
// hold the password), and writes the whole request.
void WriteRequestFile(const std::string& path, const formats::Request& request);
// Reads an existing request file: records 0 to 7 and the work list. Nothing when it holds
// fewer than 8 records, as a write cut short by a full disk leaves it.
std::optional<formats::Request> ReadRequestFile(const std::string& path);

// Applies the settings of HBX.CFG when it can be opened; otherwise nothing changes.
void LoadConfig(const std::string& path, ShellState& state);
void SaveConfig(const std::string& path, const ShellState& state);

}  // namespace shell
