/*
 * Answers a lone --help or --version by building the whole text in memory, writing it to standard
 * output and turning the result into an exit code. Any other command line yields an empty
 * optional, so the caller carries on with its own arguments.
 */
#include "usage/standard_options.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace usage {
namespace {

std::string_view BaseName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// "Usage: NAME ARGUMENTS" for the first way to call the program and "       NAME ARGUMENTS" for
// each further one, the standard options last; then the summary and the details.
std::string HelpText(std::string_view name, const ProgramHelp& help) {
    std::string text;
    std::string_view lead = "Usage: ";
    const auto addCall = [&](std::string_view arguments) {
        text.append(lead).append(name);
        if (!arguments.empty()) text.append(" ").append(arguments);
        text += '\n';
        lead = "       ";
    };
    // The <= lets an empty usage still produce one line with the bare name. For "a\nb" the passes
    // start at 0 and 2, then start becomes 4, past the size of 3, and the loop ends.
    for (std::size_t start = 0; start <= help.usage.size();) {
        const std::size_t end = std::min(help.usage.find('\n', start), help.usage.size());
        addCall(help.usage.substr(start, end - start));
        start = end + 1;
    }
    addCall("--help | --version");
    text.append(help.summary).append("\n");
    if (!help.details.empty()) text.append("\n").append(help.details).append("\n");
    text.append("\n  --help     show this help and exit\n  --version  show the version and exit\n");
    return text;
}

}  // namespace

std::optional<int> AnswerStandardOption(int argc, char** argv, const ProgramHelp& help) {
    if (argc != 2) return std::nullopt;
    const std::string_view option = argv[1];
    if (option != "--help" && option != "--version") return std::nullopt;
    const std::string_view name = help.name.empty() ? BaseName(argv[0]) : help.name;
    const std::string text = option == "--help"
                                 ? HelpText(name, help)
                                 : std::string(name) + " (Hyperbale) " + kPackageVersion + "\n";
    std::fputs(text.c_str(), stdout);
    // Output may sit in the buffer until the flush, so a full disk can show up only here; ferror
    // also catches a failure already met by fputs.
    return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 1;
}

}  // namespace usage
