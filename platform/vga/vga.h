// The virtual VGA machine of hbxinfo: the card, its BIOS, the keyboard and the clock.
//
// A program drives it as a DOS program drives a PC with a VGA: port I/O, bytes in the video
// memory windows, the video BIOS (mode set, cursor, attribute registers, the 8 x 8 font),
// the BIOS keyboard and Delay. The picture goes to one of two presenters:
//   window    an SDL2 window, refreshed 70 times a second in real time; its keys go into
//             the BIOS keyboard buffer (auto-repeat included); closing it ends the program.
//   headless  no window; time is virtual, so runs are fast and always the same.
// Options come from the environment (OptionsFromEnvironment):
//   HBX_VGA=headless   the headless presenter (any other value: the window; unset: the
//                      window, or headless when there is no display but HBX_FRAMES is set)
//   HBX_KEYS=SCRIPT    keys typed by script (keyboard.h); in headless runs, a program that
//                      looks for a key after the script has ended is ended with exit code 3
//                      and "no more keys"; a bad script ends it at once with exit code 3
//   HBX_FRAMES=DIR     DIR/frame-0001.png, ...: the displayed picture just before each
//                      scripted key is typed, and once when the program ends
//
// Time. Virtual time moves by 1 us per port access or keyboard call (about an ISA bus cycle)
// and by the length of each Delay. A program that polls input status and keeps reading the
// same value, or keeps finding no key, is waiting: after a few such polls the machine lets
// time pass at once to the next change (the next retrace edge, the next scripted key). In a
// window the same rule sleeps instead of spinning, and shows the picture while it waits.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/console/console.h"
#include "platform/vga/adapter.h"
#include "platform/vga/bios.h"
#include "platform/vga/keyboard.h"

namespace vga {

struct MachineOptions {
    bool headless = false;
    std::string keyScript;           // HBX_KEYS; empty: no script
    std::filesystem::path frameDir;  // HBX_FRAMES; empty: no frames
    std::filesystem::path fontDir = kConsoleFontDir;
    std::string title = "hbxinfo";  // window title and prefix of messages
};

MachineOptions OptionsFromEnvironment(std::string title);

class Window;

class Machine {
public:
    struct Started {
        std::unique_ptr<Machine> machine;  // null when the machine could not start
        int exitCode = 0;                  // then: 1 (no display, window, frames) or 3 (script)
        std::string error;
    };
    // Powers the machine on: text mode 3 with a blank screen, cursor at the top left.
    static Started Start(const MachineOptions& options);
    ~Machine();

    // Port I/O.
    std::uint8_t In(std::uint16_t port);
    void Out(std::uint16_t port, std::uint8_t value);
    void OutWord(std::uint16_t port, std::uint16_t value);

    // Video memory through the CPU windows.
    void WriteMemory(std::uint16_t segment, std::uint16_t offset, std::uint8_t value);

    // Video BIOS (bios.h).
    bool SetVideoMode(std::uint8_t mode);
    void SetCursorShape(std::uint16_t shape);
    std::uint16_t cursorShape();
    void SetAttributeRegister(std::uint8_t index, std::uint8_t value);
    std::span<const std::uint8_t, 256 * 8> graphicsFont() const { return bios_.graphicsFont(); }
    void Write(std::string_view cp437, std::uint8_t attr);  // at the cursor, CRT style
    std::uint16_t biosDataWord(std::uint16_t offset) const { return bios_.dataWord(offset); }

    // BIOS keyboard: a key word waiting (INT 16h AH=01h), the next key word, waiting for it
    // (AH=00h).
    bool KeyWaiting();
    console::KeyCode ReadKeyWord();
    // CRT style: one code at a time; an extended key gives 0 and then its scan code.
    bool KeyCodeWaiting();
    std::uint8_t ReadKeyCode();

    void Delay(unsigned milliseconds);
    // Microseconds since power-on (virtual in headless runs): the clock programs seed from.
    std::uint64_t clockMicros();

    // Ends the run normally: the last frame is written, the window closed. Returns the exit
    // code to leave main with (1 when the last frame could not be written).
    int Finish(int exitCode);

    const Adapter& adapter() const { return adapter_; }

private:
    Machine(const MachineOptions& options, BiosFonts fonts);

    enum class PollKind { None, Port, Key };
    // Keeps count of identical polls; true when the program is evidently waiting.
    bool PollIsIdle(PollKind kind, std::uint16_t port, std::uint8_t value);
    void OtherActivity() {
        pollStreak_ = 0;
        pollKind_ = PollKind::None;
    }
    void Spend(std::uint64_t micros);
    void PassTimeUntil(std::uint64_t time);
    void OfferScriptedKeys();
    bool WriteFrame(std::string& error);
    void RecordFrame();
    [[noreturn]] void EndRun(int exitCode, std::string_view message, bool lastFrame = true);

    MachineOptions options_;
    Adapter adapter_;
    VideoBios bios_;
    BiosKeyBuffer keys_;
    std::optional<ScriptedKeys> script_;
    std::unique_ptr<Window> window_;  // null: headless
    std::uint64_t virtualNow_ = 0;
    std::uint64_t shownFrame_ = ~std::uint64_t{0};
    std::uint64_t showMicros_ = 0;  // how long showing the last frame took
    std::uint64_t shownAt_ = 0;
    std::optional<std::uint8_t> pendingScanCode_;
    PollKind pollKind_ = PollKind::None;
    std::uint16_t pollPort_ = 0;
    std::uint8_t pollValue_ = 0;
    int pollStreak_ = 0;
    unsigned framesWritten_ = 0;
};

}  // namespace vga
