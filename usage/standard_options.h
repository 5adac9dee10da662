// --help and --version: every program of the package answers them alike, on standard output
// with exit code 0, before it looks at its arguments in any other way.
#pragma once

#include <optional>
#include <string_view>

namespace usage {

// The version of the package, the same for all its programs ("2.0.0").
extern const char kPackageVersion[];

// What --help tells about one program.
struct ProgramHelp {
    std::string_view name;     // the program's name; empty: the last part of argv[0]
    std::string_view usage;    // the arguments of each way to call it, one a line
    std::string_view summary;  // what the program is, a line or two
    std::string_view details;  // the arguments explained, a few lines (may be empty)
};

// For the call `program --help` or `program --version` (that one argument alone), prints the
// help or the line "NAME (Hyperbale) VERSION" and returns the exit code: 0, or 1 when standard
// output cannot be written. For any other call prints nothing and returns nothing.
std::optional<int> AnswerStandardOption(int argc, char** argv, const ProgramHelp& help);

}  // namespace usage
