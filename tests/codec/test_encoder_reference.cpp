// The packer against the slow reference packer: identical bytes for every
// method on many seeded inputs of every kind.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/codec/pack_helpers.h"
#include "tests/codec/reference_packer.h"
#include "tests/codec/sample_data.h"

namespace {

const char* const kMethodNames[] = {"SuperFast", "Fast", "LessMem", "Normal", "Max"};

struct InputKind {
    const char* name;
    std::function<std::vector<uint8_t>(size_t, uint64_t)> make;
};

const InputKind kKinds[] = {
    {"random", sample::randomBytes},
    {"alphabet2", [](size_t n, uint64_t s) { return sample::smallAlphabet(n, s, 2); }},
    {"textCrLf",
     [](size_t n, uint64_t s) { return sample::text(n, s, sample::LineEnd::CrLf, false); }},
    {"textHigh",
     [](size_t n, uint64_t s) { return sample::text(n, s, sample::LineEnd::CrLf, true); }},
    {"textLoneCr",
     [](size_t n, uint64_t s) {
         return sample::text(n, s, sample::LineEnd::CrLfWithLoneCr, true);
     }},
    {"textLf", [](size_t n, uint64_t s) { return sample::text(n, s, sample::LineEnd::Lf, false); }},
    {"runs", sample::runs},
    {"records", sample::records},
    {"mixture", sample::mixture},
    {"shortMatches", sample::shortMatches},
    // A stored folded chunk, then a copy of it that the next block matches
    // against the raw bytes in the window, then text.
    {"storedFoldedRepeat",
     [](size_t n, uint64_t s) {
         std::vector<uint8_t> out = sample::crLfNoise(32000, s);
         out.insert(out.end(), out.begin(), out.begin() + 20000);
         const std::vector<uint8_t> text = sample::text(n, s, sample::LineEnd::CrLf, true);
         out.insert(out.end(), text.begin(), text.end());
         return out;
     }},
};

void expectSameAsReference(int method, const std::vector<uint8_t>& file, const std::string& what) {
    const packtest::Packed fast = packtest::pack(method, file);
    const reference::PackedFile slow = reference::pack(file, method);
    ASSERT_EQ(fast.result.status, codec::PackStatus::Done) << what;
    EXPECT_EQ(fast.result.fileSize, file.size()) << what;
    EXPECT_EQ(fast.result.checkValue, slow.checkValue) << what;
    ASSERT_EQ(fast.blocks.size(), slow.blocks.size()) << what;
    // Report the first differing byte rather than two long dumps.
    const auto diff = std::mismatch(fast.blocks.begin(), fast.blocks.end(), slow.blocks.begin());
    EXPECT_TRUE(diff.first == fast.blocks.end())
        << what << ": first difference at byte " << (diff.first - fast.blocks.begin());
}

// One test per method and input kind, so that each stays short.
class SeededAgreement : public testing::TestWithParam<std::tuple<int, size_t>> {};

TEST_P(SeededAgreement, SameBytesAsTheReference) {
    const auto [method, kindIndex] = GetParam();
    const InputKind& kind = kKinds[kindIndex];
    // Max walks up to 3000 candidates per search in the reference: smaller inputs.
    const size_t largest = method == 4 ? 40000 : 100000;
    for (uint64_t seed = 1; seed <= 3; ++seed) {
        const size_t size = largest * seed / 3 - seed * 1234;
        const std::string what = std::string(kMethodNames[method]) + " " + kind.name + " seed " +
                                 std::to_string(seed) + " size " + std::to_string(size);
        expectSameAsReference(method, kind.make(size, seed), what);
    }
}

INSTANTIATE_TEST_SUITE_P(MethodsAndKinds, SeededAgreement,
                         testing::Combine(testing::Range(0, 5),
                                          testing::Range(size_t{0}, std::size(kKinds))),
                         [](const testing::TestParamInfo<std::tuple<int, size_t>>& info) {
                             return std::string(kMethodNames[std::get<0>(info.param)]) + "_" +
                                    kKinds[std::get<1>(info.param)].name;
                         });

class ReferenceAgreement : public testing::TestWithParam<int> {};

TEST_P(ReferenceAgreement, SmallAndBoundaryInputs) {
    const int method = GetParam();
    for (size_t size : {0, 1, 2, 3, 4, 5, 17, 31999, 32000, 32001, 64006, 64007}) {
        expectSameAsReference(method, sample::mixture(size, size),
                              "mixture size " + std::to_string(size));
        expectSameAsReference(method, std::vector<uint8_t>(size, 0),
                              "zeros size " + std::to_string(size));
    }
}

// The chain limits are exact: one candidate more or less changes the result.
TEST_P(ReferenceAgreement, ChainLimitBoundary) {
    const int method = GetParam();
    for (uint32_t between : {48u, 49u, 50u, 2998u, 2999u, 3000u})
        expectSameAsReference(method, sample::farMatchBehindChain(between, between),
                              "far match behind " + std::to_string(between) + " candidates");
}

INSTANTIATE_TEST_SUITE_P(Methods, ReferenceAgreement, testing::Range(0, 5),
                         [](const testing::TestParamInfo<int>& info) {
                             return kMethodNames[info.param];
                         });

}  // namespace
