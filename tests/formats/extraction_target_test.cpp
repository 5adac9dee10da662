// The one rule for where an entry may be extracted to.
#include <gtest/gtest.h>

#include "formats/archive_format.h"

namespace formats {
namespace {

struct Case {
    const char* what;
    // A std::string rather than a C string, because one case holds a zero byte that would
    // otherwise end the text early; that case passes its length of 4 explicitly.
    std::string storedPath;
    std::string name;
    std::string extension;
    bool flat;
    const char* target;  // nullptr: refused
};

// Unlike StoredPath, which repairs a path, this rule refuses the whole entry when any part is bad.
// The stored path is checked even when flat leaves it out of the result.
TEST(ExtractionTarget, FormsThePathOrRefusesTheEntry) {
    // Bad names stay within eight characters and bad extensions within three, since NewEntryHeader
    // would cut off the rest. Name and extension must also be judged together: "A." and ".B" join
    // to "A...B", which contains "..".
    const Case cases[] = {
        {"plain", "", "README", "TXT", false, "C:\\OUT\\README.TXT"},
        {"stored path", "A\\B\\", "NAME", "EXT", false, "C:\\OUT\\A\\B\\NAME.EXT"},
        {"path without final backslash", "A\\B", "NAME", "EXT", false, "C:\\OUT\\A\\B\\NAME.EXT"},
        {"flat drops the path", "A\\B\\", "NAME", "EXT", true, "C:\\OUT\\NAME.EXT"},
        {"no extension, no dot", "", "NAME", "", false, "C:\\OUT\\NAME"},
        {"code page 437 letters", "\x8E\x99\\", "\x81\x94\xE1", "", false,
         "C:\\OUT\\\x8E\x99\\\x81\x94\xE1"},
        {"dots inside a name", "V1.0\\", "A", "B", false, "C:\\OUT\\V1.0\\A.B"},
        {"parent in the path", "..\\", "EVIL", "", false, nullptr},
        {"parent deeper", "A\\..\\..\\", "EVIL", "", false, nullptr},
        {"parent hidden in a name", "", "..", "", false, nullptr},
        {"backslash in the name", "", "..\\EVIL", "", false, nullptr},
        {"backslash in a name without dots", "", "A\\B", "", false, nullptr},
        {"backslash in the extension", "", "A", "\\B", false, nullptr},
        {"a dot for a name: the directory itself", "", ".", "", false, nullptr},
        {"dots that join to a parent", "", "A.", ".B", false, nullptr},
        {"drive letter", "C:\\", "EVIL", "", false, nullptr},
        {"colon in the name", "", "C:EVIL", "", false, nullptr},
        {"leading backslash", "\\ETC\\", "EVIL", "", false, nullptr},
        {"leading slash", "/ETC\\", "EVIL", "", false, nullptr},
        {"slash inside", "A/B\\", "EVIL", "", false, nullptr},
        {"empty directory name", "A\\\\B\\", "EVIL", "", false, nullptr},
        {"question mark", "", "WHO?", "", false, nullptr},
        {"star", "", "A", "*", false, nullptr},
        {"control character", "", "A\x07", "", false, nullptr},
        {"escape", "", "A\x1B[2J", "", false, nullptr},
        {"delete character", "", "A", "\x7F", false, nullptr},
        {"zero byte in the path", std::string("A\0B\\", 4), "EVIL", "", false, nullptr},
        {"empty name", "", "", "TXT", false, nullptr},
        {"hostile path even when flat", "..\\", "EVIL", "", true, nullptr},
    };
    for (const Case& c : cases) {
        const auto target =
            ExtractionTarget("C:\\OUT", c.storedPath, NewEntryHeader(c.name, c.extension), c.flat);
        if (c.target == nullptr) {
            // The message is evaluated only when the check fails, which means a target exists, so
            // dereferencing it here is valid.
            EXPECT_FALSE(target) << c.what << ": " << *target;
        } else {
            // A wrongly refused entry shows up as "(refused)" in the failure message instead of
            // dereferencing an empty result.
            EXPECT_EQ(target.value_or("(refused)"), c.target) << c.what;
        }
    }
}

// The longest target allowed is 79 characters: 7 for the directory, 59 for the path, 1 for the
// backslash added after it and 12 for the file name. The directory already ends in a backslash, so
// it gets no second one.
TEST(ExtractionTarget, LongTargetsAreRefusedNotCut) {
    const EntryHeader header = NewEntryHeader("ABCDEFGH", "XYZ");  // 12 characters
    const std::string targetDir = "C:\\OUT\\";                     // 7 characters
    const std::string fits(79 - 7 - 12 - 1, 'P');
    EXPECT_EQ(ExtractionTarget(targetDir, fits, header, false)->size(), 79u);
    EXPECT_FALSE(ExtractionTarget(targetDir, fits + "P", header, false));
    // The same 60-character path is accepted when flat, because only what enters the target
    // counts: 7 + 12 = 19.
    EXPECT_TRUE(ExtractionTarget(targetDir, fits + "P", header, true));
}

}  // namespace
}  // namespace formats
