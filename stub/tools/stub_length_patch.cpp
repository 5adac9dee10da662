// stub_length_patch FILE: writes FILE's size, little-endian, into the four bytes after the one
// StubLength marker in FILE (the step after linking XSTUB.OVL). Fails when the marker is not
// there exactly once, so that a stub can never carry a wrong length.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "stub/stub_length.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: stub_length_patch FILE\n", stderr);
        return 2;
    }
    std::fstream file(argv[1], std::ios::binary | std::ios::in | std::ios::out);
    if (!file) {
        std::fprintf(stderr, "stub_length_patch: cannot open %s\n", argv[1]);
        return 1;
    }
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), {}};
    const auto& marker = stub::kStubLengthMarker;
    const auto first = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end());
    const bool once = first != bytes.end() && std::search(first + 1, bytes.end(), marker.begin(),
                                                          marker.end()) == bytes.end();
    if (!once || bytes.end() - first < static_cast<long>(stub::kStubLengthRecordSize) ||
        bytes.size() > 0xFFFFFFFFu) {
        std::fprintf(stderr, "stub_length_patch: no single StubLength record in %s\n", argv[1]);
        return 1;
    }
    const auto size = static_cast<std::uint32_t>(bytes.size());
    const char value[4] = {char(size), char(size >> 8), char(size >> 16), char(size >> 24)};
    file.clear();
    file.seekp((first - bytes.begin()) + static_cast<long>(marker.size()));
    file.write(value, sizeof value);
    file.flush();
    if (!file) {
        std::fprintf(stderr, "stub_length_patch: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
