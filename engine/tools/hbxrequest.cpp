// hbxrequest: writes a request file for hbxengine, for scripts and tests.
//
//   hbxrequest FILE word=WORD [archive=PATH] [target=DIR] [method=s|f|l|n|m] [ask=0|1]
//              [delete=0|1] [password=TEXT] [comment=FILE] [count=N] [bytes=N] [hidden=0|1]
//              [file=NAME]... [offset=N]... [offsets-of=HOSTARCHIVE]
//
// file= adds a work-list file name, offset= an entry offset, offsets-of= the offsets of every
// entry of an archive on the host (in archive order). The file is created with mode 0600: it
// holds the password.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "formats/archive_format.h"
#include "formats/request_file.h"
#include "usage/standard_options.h"

namespace {

// The words listed here are help text: main stores whatever follows word= without checking it.
constexpr usage::ProgramHelp kHelp{
    "hbxrequest", "FILE word=WORD [key=value]...",
    "Writes the request file FILE (mode 0600) for hbxengine, for scripts and tests.",
    "  word=WORD           add, freshen, update, extract, extractpath, test, MVA,\n"
    "                      extractmva, SEA; another word makes the engine do nothing\n"
    "  archive=PATH target=DIR method=s|f|l|n|m ask=0|1 delete=0|1 password=TEXT\n"
    "  comment=FILE count=N bytes=N hidden=0|1\n"
    "                      the other records of the request (paths are DOS paths)\n"
    "  file=NAME offset=N  one work-list record each\n"
    "  offsets-of=ARCHIVE  the offsets of every entry of a host archive, in order"};

// Every failure ends here, also one of writing the file; the value returned is the exit code, so
// main can end with `return Usage(...)`.
int Usage(const char* why) {
    std::fprintf(stderr, "hbxrequest: %s\nusage: hbxrequest FILE word=WORD [key=value]...\n", why);
    return 2;
}

// Reads the whole archive into memory and steps from entry to entry, adding the offset where each
// wanted one starts. False when the file cannot be opened, is shorter than an archive header, or
// holds something other than an entry before its end. Records added up to then stay in `request`,
// but main gives the request up.
bool AddOffsetsOf(const std::string& hostArchive, formats::Request& request) {
    std::ifstream in(hostArchive, std::ios::binary);
    if (!in) return false;
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    if (bytes.size() < formats::kArchiveHeaderSize) return false;
    const auto header =
        formats::ReadArchiveHeader(std::span(bytes).first<formats::kArchiveHeaderSize>());
    const auto size = static_cast<std::int64_t>(bytes.size());
    formats::ArchiveWalk walk(header, size, true);
    formats::EntryHeader entry;
    while (true) {
        // Taken before Step moves the walk on: the record must name the start of this entry, not
        // of the next.
        const std::int64_t at = walk.position();
        if (at >= size) return true;
        const auto start = static_cast<std::size_t>(at);
        // Near the end of the file fewer bytes than an entry header may be left; the span is cut
        // to them so that it stays inside the buffer.
        const auto available = std::min(bytes.size() - start, formats::kEntryHeaderSize);
        if (walk.Step(std::span(bytes).subspan(start, available), entry) !=
            formats::WalkStep::Entry) {
            return false;
        }
        // Entries marked as skipped and the continued parts of an entry begun on an earlier volume
        // get no record, though the walk still steps over them.
        if (!entry.skipped() && !entry.hasFlag(formats::efContinuation)) {
            request.workList.push_back(formats::FormatOffsetRecord(static_cast<std::uint32_t>(at)));
        }
    }
}

// Exactly "1" is on; "yes", "01" or an empty value is off.
bool Flag(std::string_view value) { return value == "1"; }

// Takes the leading decimal digits: "12x" gives 12, and a text without digits gives 0 instead of
// an error.
std::uint32_t Number(const std::string& value) {
    return static_cast<std::uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
}

}  // namespace

int main(int argc, char** argv) {
    if (auto answered = usage::AnswerStandardOption(argc, argv, kHelp)) return *answered;
    if (argc < 3) return Usage("too few arguments");
    formats::Request request;
    // argv[1] is the file to write, so the pairs start at 2. They apply in order: a repeated key
    // such as word= keeps its last value, while file=, offset= and offsets-of= append to one work
    // list in the order given.
    for (int i = 2; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // The first "=" divides, so a value may contain more of them: "password=a=b" sets the
        // password "a=b".
        const std::size_t equals = argument.find('=');
        if (equals == std::string_view::npos) return Usage("an argument is not key=value");
        const std::string_view key = argument.substr(0, equals);
        const std::string value(argument.substr(equals + 1));
        if (key == "word") request.word = value;
        else if (key == "archive") request.archivePath = value;
        else if (key == "target") request.targetDir = value;
        else if (key == "method") request.options.method = formats::ParseOptionRecord(value).method;
        else if (key == "ask") request.options.askOverwrite = Flag(value);
        else if (key == "delete") request.options.deleteAfter = Flag(value);
        else if (key == "password") request.password = value;
        else if (key == "comment") request.commentFile = value;
        else if (key == "count")
            request.numbers.selectedCount = static_cast<std::uint16_t>(Number(value));
        else if (key == "bytes") request.numbers.selectedBytes = Number(value);
        else if (key == "hidden")
            request.numbers.fileTypeFlags = Flag(value) ? formats::kIncludeHiddenSystem : 0;
        else if (key == "file") request.workList.push_back(value);
        else if (key == "offset")
            request.workList.push_back(formats::FormatOffsetRecord(Number(value)));
        else if (key == "offsets-of") {
            if (!AddOffsetsOf(value, request)) return Usage("cannot walk the archive");
        } else {
            return Usage("unknown key");
        }
    }
    // Encoded after all arguments have been accepted, so a bad one ends the run before an existing
    // file is emptied by O_TRUNC.
    const std::vector<std::uint8_t> bytes = formats::EncodeRequestFile(request);
    const int fd = ::open(argv[1], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return Usage("cannot create the request file");
    // The mode given to open counts only for a file it creates; one that already existed with 0644
    // would keep that. fchmod therefore comes before the write, and if it fails nothing is
    // written, so the password never lands in a file others may read.
    const bool written = ::fchmod(fd, 0600) == 0 && ::write(fd, bytes.data(), bytes.size()) ==
                                                        static_cast<ssize_t>(bytes.size());
    // close stands first so that it runs even after a failed write, and its own error also counts
    // as a failure.
    return ::close(fd) == 0 && written ? 0 : Usage("cannot write the request file");
}
