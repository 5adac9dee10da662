// A slow packer written straight from the rules of the format, for the tests:
// byte-at-a-time compares, linear two-byte scans, chain links in two byte planes,
// a linked-list Huffman builder, canonical codes sent most significant bit first
// one bit at a time, and a framing that re-reads a stored chunk from the source.
// Nothing of the production packer is used, so the two can be compared on any
// input.
#pragma once

#include <cstdint>
#include <vector>

namespace reference {

struct PackedFile {
    std::vector<uint8_t> blocks;  // the entry's data: every block, header included
    uint32_t checkValue = 0;
};

// method: SuperFast 0, Fast 1, LessMem 2, Normal 3, Max 4.
PackedFile pack(const std::vector<uint8_t>& file, int method);

// Huffman code lengths by the sorted-list rule: the used symbols enter a linked
// list in alphabet order (ascending, else descending), each in front of the first
// of equal or greater frequency; the first two are joined, and the join enters
// the list by the same rule, until one node is left.
std::vector<int> buildCodeLengths(const std::vector<uint32_t>& freq, bool ascending);

}  // namespace reference
