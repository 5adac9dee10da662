// hbxtestarchive: writes an archive of host files with the test archive builder, for tests and
// scripts that need an archive made without the engine.
//
//   hbxtestarchive ARCHIVE METHOD FILE...     METHOD: s f l n m (the codec's packer)
//
// Each file is stored under its host name in upper case, cut to 8.3, without a path.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/engine/archive_builder.h"
#include "usage/standard_options.h"

namespace {

constexpr usage::ProgramHelp kHelp{
    "hbxtestarchive", "ARCHIVE s|f|l|n|m FILE...",
    "Writes ARCHIVE of host files without the engine, packed with the method given,\n"
    "for tests and scripts. Each file is stored under its host name in upper case,\n"
    "cut to 8.3.",
    ""};

}  // namespace

int main(int argc, char** argv) {
    if (auto answered = usage::AnswerStandardOption(argc, argv, kHelp)) return *answered;
    if (argc < 4 || std::string("sflnm").find(argv[2][0]) == std::string::npos) {
        std::fprintf(stderr, "usage: hbxtestarchive ARCHIVE s|f|l|n|m FILE...\n");
        return 2;
    }
    const auto method = static_cast<int>(std::string("sflnm").find(argv[2][0]));
    engine_test::ArchiveBuilder builder;
    for (int i = 3; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "hbxtestarchive: cannot read %s\n", argv[i]);
            return 1;
        }
        engine_test::ArchiveMember member;
        member.data.assign(std::istreambuf_iterator<char>(in), {});
        std::string name = std::string(argv[i]).substr(std::string(argv[i]).find_last_of('/') + 1);
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const std::size_t dot = name.rfind('.');
        member.name = name.substr(0, std::min<std::size_t>(dot, 8));
        member.extension = dot == std::string::npos ? "" : name.substr(dot + 1, 3);
        member.writer = static_cast<engine_test::Writer>(
            static_cast<int>(engine_test::Writer::SuperFast) + method);
        builder.Add(member);
    }
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(builder.bytes().data()),
              static_cast<std::streamsize>(builder.bytes().size()));
    return out.good() ? 0 : 1;
}
