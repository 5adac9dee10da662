// Whole runs of the viewer on the headless machine: the frames it leaves are compared with a
// checksum of the picture and with a golden PNG under fixtures/. HBX_UPDATE_GOLDEN=1 writes
// the golden files anew and prints the checksums to put here.
#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "info/info.h"
#include "platform/vga/font.h"
#include "platform/vga/png.h"
#include "tests/kit/kit.h"

namespace info {
namespace {

namespace fs = std::filesystem;

std::optional<vga::Picture> ReadPng(const fs::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
    image.format = PNG_FORMAT_RGB;
    vga::Picture picture{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    const bool read = png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    if (!read) return std::nullopt;
    return picture;
}

// FNV-1a over the size and the pixels.
std::uint64_t Checksum(const vga::Picture& picture) {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    auto add = [&hash](std::uint8_t byte) { hash = (hash ^ byte) * 0x100000001B3ull; };
    for (int v : {picture.width, picture.height}) {
        for (int shift = 0; shift < 32; shift += 8) add(static_cast<std::uint8_t>(v >> shift));
    }
    for (std::uint8_t byte : picture.rgb) add(byte);
    return hash;
}

// The program itself: how it ends without a display and when the script runs out.
int RunProgram(const std::string& environment) {
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u HBX_VGA -u HBX_KEYS -u HBX_FRAMES " + environment +
        " " + HBXINFO_PROGRAM + " 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class Frames : public ::testing::Test {
protected:
    // Runs the whole program in this process with `keys`; the script must end it with Esc.
    void RunViewer(const std::string& keys) {
        vga::MachineOptions options;
        options.headless = true;
        options.keyScript = keys;
        options.frameDir = dir.path();
        vga::Machine::Started started = vga::Machine::Start(options);
        ASSERT_TRUE(started.machine) << started.error;
        EXPECT_EQ(started.machine->Finish(info::Run(*started.machine)), 0);
    }
    vga::Picture Frame(int number) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%04d.png", number);
        const auto picture = ReadPng(dir / name);
        EXPECT_TRUE(picture) << name;
        return picture.value_or(vga::Picture{});
    }
    void ExpectGolden(const vga::Picture& picture, const std::string& golden,
                      std::uint64_t checksum) {
        const fs::path path = fs::path(HBX_INFO_FIXTURES) / golden;
        if (std::getenv("HBX_UPDATE_GOLDEN")) {
            std::string error;
            ASSERT_TRUE(vga::WritePng(path, picture, error)) << error;
            std::printf("%s: 0x%016llXull\n", golden.c_str(),
                        static_cast<unsigned long long>(Checksum(picture)));
            return;
        }
        EXPECT_EQ(Checksum(picture), checksum) << golden << ": 0x" << std::hex << Checksum(picture);
        const auto expected = ReadPng(path);
        ASSERT_TRUE(expected) << path;
        EXPECT_EQ(picture.width, expected->width);
        EXPECT_EQ(picture.height, expected->height);
        EXPECT_TRUE(picture.rgb == expected->rgb) << golden << " differs from the golden picture";
    }
    static bool SystemFontsComplete() {
        return vga::LoadBiosFonts(vga::kConsoleFontDir).warning.empty();
    }

    testkit::TempDir dir{"hbx-info-frames"};
};

// The page comes up after the progress bar and the fades (about 3.2 s of virtual time); the
// first key is typed once the page is polling for keys.
constexpr const char* kPageUp = "wait:3000";

TEST_F(Frames, PageAtTheTop) {
    if (!SystemFontsComplete()) GTEST_SKIP() << "console fonts incomplete; pictures would differ";
    RunViewer(std::string(kPageUp) + " Esc");
    ExpectGolden(Frame(1), "page-top.png", 0x280A11290411F8CAull);
}

TEST_F(Frames, PageInTheMiddleOfACharacterRow) {
    if (!SystemFontsComplete()) GTEST_SKIP() << "console fonts incomplete; pictures would differ";
    // Two pages of 400 scan lines, then eight single lines (the arrows step by 1 again after
    // a page key): the table's title row at the top, its upper half cut off by the preset row
    // scan.
    RunViewer(std::string(kPageUp) + " PgDn PgDn Down Down Down Down Down Down Down Down Esc");
    ExpectGolden(Frame(11), "page-mid-row.png", 0x59F656E474453AE2ull);
}

TEST_F(Frames, RotatingDots) {
    RunViewer(std::string(kPageUp) + " F1 wait:1000 Esc wait:100 Esc");
    ExpectGolden(Frame(2), "dots.png", 0xB6CE5341501DB4E1ull);
}

TEST_F(Frames, TextScroller) {
    if (!SystemFontsComplete()) GTEST_SKIP() << "console fonts incomplete; pictures would differ";
    RunViewer(std::string(kPageUp) + " F2 wait:3000 Esc wait:100 Esc");
    ExpectGolden(Frame(2), "scroller.png", 0xA3DE783B10ED4F70ull);
}

TEST_F(Frames, MovingFloor) {
    RunViewer(std::string(kPageUp) + " F3 wait:1500 Esc wait:100 Esc");
    ExpectGolden(Frame(2), "floor.png", 0xBAA6EC38C32CD0F1ull);
}

TEST_F(Frames, AFunctionKeyEndingTheScrollerStartsItAgainButNotTheFloor) {
    // F2 ends the scroller with its scan code left waiting: the page starts the scroller.
    // (Each wait outlasts the fade-out before the demonstration.)
    RunViewer(std::string(kPageUp) + " F2 wait:1500 F2 wait:1500 Esc wait:100 Esc");
    EXPECT_EQ(Frame(3).width, 320);
    fs::remove_all(dir.path());
    // The floor discards what is waiting: the page stays.
    RunViewer(std::string(kPageUp) + " F3 wait:1500 F3 wait:1500 Esc");
    EXPECT_EQ(Frame(3).width, 720);
}

TEST_F(Frames, WithoutADisplayItEndsWithOneUnlessAskedForFrames) {
    EXPECT_EQ(RunProgram(""), 1);
    EXPECT_EQ(RunProgram("HBX_FRAMES=" + dir.path().string() + " 'HBX_KEYS=wait:3000 Esc'"), 0);
    EXPECT_EQ(Frame(1).width, 720);
}

TEST(Program, HeadlessItEndsWithThreeWhenTheKeysRunOut) {
    EXPECT_EQ(RunProgram("HBX_VGA=headless HBX_KEYS=wait:3000"), 3);
    EXPECT_EQ(RunProgram("HBX_VGA=headless 'HBX_KEYS=wait:3000 Esc'"), 0);
    EXPECT_EQ(RunProgram("HBX_VGA=headless HBX_KEYS=Bogus"), 3);
}

}  // namespace
}  // namespace info
