/*
 * Runs a program against the adapter, BIOS and keyboard, either in a window on its real clock or
 * headless on a virtual one. Start builds the machine; from then on the program's port, memory and
 * key calls drive everything. Repeated identical polls are taken as waiting, and PassTimeUntil
 * then moves time on, showing frames if there is a window. Keys from the window or the script meet
 * in keys_. A run ends through Finish, which returns an exit code, or through EndRun, which leaves
 * the process.
 */
#include "platform/vga/vga.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "platform/vga/png.h"
#include "platform/vga/render.h"
#include "platform/vga/timing.h"
#include "platform/vga/window.h"

namespace vga {
namespace {

constexpr int kIdlePolls = 4;           // identical polls in a row that mean "waiting"
constexpr std::uint64_t kIoMicros = 1;  // virtual cost of a port access or keyboard call
constexpr std::uint64_t kShowMargin = 1000;
constexpr std::uint64_t kLongestUnshown = 100'000;
constexpr std::uint16_t kMonoInputStatusPort = 0x3BA;

}  // namespace

MachineOptions OptionsFromEnvironment(std::string title) {
    MachineOptions options;
    options.title = std::move(title);
    if (const char* keys = std::getenv("HBX_KEYS")) options.keyScript = keys;
    if (const char* frames = std::getenv("HBX_FRAMES")) options.frameDir = frames;
    const char* presenter = std::getenv("HBX_VGA");
    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    // HBX_VGA decides alone when it is set, and any value but "headless" asks for a window.
    // Without it, a run is headless only if there is no display and frames are wanted; with
    // neither, Start tries the window and reports its error.
    options.headless = presenter ? std::string_view(presenter) == "headless"
                                 : !display && !options.frameDir.empty();
    return options;
}

Machine::Machine(const MachineOptions& options, BiosFonts fonts)
    : options_(options), bios_(adapter_, fonts) {}

Machine::~Machine() = default;

// On failure the machine is null and the result carries the exit code and message. The script is
// parsed first, so a bad one is reported before a directory is made or a window opened.
Machine::Started Machine::Start(const MachineOptions& options) {
    std::optional<ScriptedKeys> script;
    if (!options.keyScript.empty()) {
        console::KeyScript parsed = console::ParseKeyScript(options.keyScript);
        if (!parsed.error.empty()) return {nullptr, 3, "HBX_KEYS: " + parsed.error};
        script.emplace(std::move(parsed.items));
    } else if (options.headless) {
        // An empty script is not the same as none: it has no keys left and is due at 0, so the
        // first keyboard query ends the run instead of waiting forever.
        script.emplace(std::vector<console::ScriptItem>{});  // nobody types
    }
    if (!options.frameDir.empty()) {
        std::error_code error;
        std::filesystem::create_directories(options.frameDir, error);
        if (error) {
            return {
                nullptr, 1,
                "HBX_FRAMES: cannot create " + options.frameDir.string() + ": " + error.message()};
        }
    }
    BiosFonts fonts = LoadBiosFonts(options.fontDir);
    if (!fonts.warning.empty()) {
        std::fprintf(stderr, "%s: %s\n", options.title.c_str(), fonts.warning.c_str());
    }
    // The window's callback keeps a raw pointer to the machine, which must therefore stay at one
    // heap address while the unique_ptr is handed on.
    std::unique_ptr<Machine> machine(new Machine(options, std::move(fonts)));
    if (!options.headless) {
        std::string error;
        Machine* self = machine.get();
        machine->window_ = Window::Open(
            options.title, [self](console::KeyCode key) { self->keys_.Push(key); }, error);
        if (!machine->window_) return {nullptr, 1, error};
    }
    machine->script_ = std::move(script);
    machine->bios_.SetVideoMode(kTextMode);
    return {std::move(machine), 0, {}};
}

// ---- Time ------------------------------------------------------------------------------------

std::uint64_t Machine::clockMicros() { return window_ ? window_->now() : virtualNow_; }

// Headless time moves only here and in PassTimeUntil, so each polling call has to cost something
// or a loop on the clock would never end. A window's clock runs by itself.
void Machine::Spend(std::uint64_t micros) {
    if (!window_) virtualNow_ += micros;
}

void Machine::PassTimeUntil(std::uint64_t time) {
    if (!window_) {
        // A time already past leaves the clock alone, so virtual time never runs backwards.
        virtualNow_ = std::max(virtualNow_, time);
        return;
    }
    for (;;) {
        const std::uint64_t now = window_->now();
        if (now >= time) return;
        const std::uint64_t frame = FrameAt(now);
        // Show the frame while the program waits, when the wait is long enough for it; a
        // machine too slow for that shows a frame now and then all the same.
        const bool waitLongEnough = time - now > showMicros_ + kShowMargin;
        // A frame number is shown at most once. If the last showing took 3000 µs, the remaining
        // wait must exceed 4000 µs, unless nothing has been shown for 100 ms.
        if (frame != shownFrame_ && (waitLongEnough || now - shownAt_ > kLongestUnshown)) {
            shownAt_ = now;
            window_->Show(DisplayedPicture(adapter_, frame));
            shownFrame_ = frame;
            showMicros_ = window_->now() - now;
            // Showing took time, so the clock is read again before deciding whether to wait.
            continue;
        }
        // Sleeps no further than the next frame, so a long delay still refreshes the picture and
        // notices a closed window.
        window_->WaitUntil(std::min(time, FrameStart(frame + 1)));
        if (window_->closed()) EndRun(0, {});
    }
}

void Machine::Delay(unsigned milliseconds) {
    OtherActivity();
    PassTimeUntil(clockMicros() + std::uint64_t{milliseconds} * 1000);
}

// True on the fourth identical poll in a row; the count then restarts, so the next true takes four
// more. A different kind, port or value begins a new run at 1, which keeps a loop that sees
// changes from being delayed.
bool Machine::PollIsIdle(PollKind kind, std::uint16_t port, std::uint8_t value) {
    if (pollKind_ == kind && pollPort_ == port && pollValue_ == value) {
        if (++pollStreak_ < kIdlePolls) return false;
        pollStreak_ = 0;
        return true;
    }
    pollKind_ = kind;
    pollPort_ = port;
    pollValue_ = value;
    pollStreak_ = 1;
    return false;
}

// ---- Ports, memory, BIOS --------------------------------------------------------------------

std::uint8_t Machine::In(std::uint16_t port) {
    Spend(kIoMicros);
    // The adapter is told the retrace state before the read, since the status value depends on the
    // time of this very access.
    adapter_.SetVerticalRetrace(InVerticalRetrace(clockMicros()));
    std::uint8_t value = adapter_.In(port);
    // Only input status changes by itself, with the retrace; other ports are not waited on
    // (and some, like the DAC's data port, move on with every read).
    const bool status = port == kInputStatusPort || port == kMonoInputStatusPort;
    if (status && PollIsIdle(PollKind::Port, port, value)) {
        // The program waits for the bit to change, and a program that polls without pause
        // sees every change. The read after the wait therefore shows the bit as it is just
        // after the edge, even when this process woke too late (a loaded machine) to catch
        // the 64 µs retrace on the clock: otherwise a wait for the retrace could miss it
        // frame after frame.
        const std::uint64_t edge = NextRetraceEdge(clockMicros());
        PassTimeUntil(edge);
        adapter_.SetVerticalRetrace(InVerticalRetrace(edge));
        value = adapter_.In(port);
    }
    return value;
}

void Machine::Out(std::uint16_t port, std::uint8_t value) {
    Spend(kIoMicros);
    OtherActivity();
    adapter_.Out(port, value);
}

// The low byte goes first because index and data ports sit side by side: 0x0F02 to port 0x3C4
// selects register 2, then writes 0x0F to it through 0x3C5.
void Machine::OutWord(std::uint16_t port, std::uint16_t value) {
    Out(port, static_cast<std::uint8_t>(value & 0xFF));
    Out(static_cast<std::uint16_t>(port + 1), static_cast<std::uint8_t>(value >> 8));
}

void Machine::WriteMemory(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
    OtherActivity();
    adapter_.WriteMemory(segment, offset, value);
}

bool Machine::SetVideoMode(std::uint8_t mode) {
    OtherActivity();
    return bios_.SetVideoMode(mode);
}

void Machine::SetCursorShape(std::uint16_t shape) {
    OtherActivity();
    bios_.SetCursorShape(shape);
}

std::uint16_t Machine::cursorShape() { return bios_.cursorShape(); }

void Machine::SetAttributeRegister(std::uint8_t index, std::uint8_t value) {
    OtherActivity();
    bios_.SetAttributeRegister(index, value);
}

void Machine::Write(std::string_view cp437, std::uint8_t attr) {
    OtherActivity();
    for (const char ch : cp437) bios_.WriteCharacter(static_cast<std::uint8_t>(ch), attr);
}

// ---- Keyboard --------------------------------------------------------------------------------

void Machine::OfferScriptedKeys() {
    // Offering keys only to an empty buffer is what makes each scripted key wait until the program
    // has taken those before it.
    if (!script_ || !keys_.empty()) return;
    const std::uint64_t now = clockMicros();
    if (script_->keysLeft()) {
        if (now < script_->nextTime()) return;
        for (const console::KeyCode key : script_->Take()) {
            // The frame is written before the key is pushed, so it shows what the program had
            // drawn when the key arrived. Keys typed ahead get a frame each as well.
            RecordFrame();
            keys_.Push(key);
        }
    } else if (!window_ && now >= script_->nextTime()) {
        EndRun(3, "no more keys");
    }
}

bool Machine::KeyWaiting() {
    Spend(kIoMicros);
    if (window_) window_->PumpEvents();
    OfferScriptedKeys();
    // The idle count only advances while the buffer is empty, because a waiting key returns before
    // PollIsIdle is called.
    if (!keys_.empty() || !PollIsIdle(PollKind::Key, 0, 0)) return !keys_.empty();
    // Nothing typed and the program keeps asking: let time pass until something can come.
    const std::uint64_t now = clockMicros();
    std::uint64_t until = now;
    if (window_) {
        // A person may type at any moment, so a window waits one frame at most, or less if a
        // scripted key is due sooner. The next frame start is later than now, which keeps the
        // clamp bounds in order.
        until = FrameStart(FrameAt(now) + 1);
        if (script_ && script_->keysLeft()) until = std::clamp(script_->nextTime(), now, until);
    } else if (script_) {
        // Nothing can arrive before the script's due time, so virtual time jumps straight to it
        // and a long wait costs no real time.
        until = std::max(now, script_->nextTime());
    }
    PassTimeUntil(until);
    if (window_) window_->PumpEvents();
    // The time just passed may have made a key due, or brought a headless script to its end, in
    // which case this call does not return.
    OfferScriptedKeys();
    return !keys_.empty();
}

console::KeyCode Machine::ReadKeyWord() {
    while (!KeyWaiting()) {}
    // KeyWaiting returned true, so the buffer holds a key and Pop has a value.
    const console::KeyCode key = *keys_.Pop();
    // The next scripted wait is counted from this moment, so it must be noted for every key taken.
    if (script_) script_->KeyRead(clockMicros());
    OtherActivity();
    return key;
}

bool Machine::KeyCodeWaiting() { return pendingScanCode_.has_value() || KeyWaiting(); }

// A key without a character takes two calls: with scan code 0x48 the first returns 0 and the
// second 0x48. KeyCodeWaiting reports the pending half, so a caller that checks first still
// collects it.
std::uint8_t Machine::ReadKeyCode() {
    if (pendingScanCode_) {
        const std::uint8_t scan = *pendingScanCode_;
        pendingScanCode_.reset();
        return scan;
    }
    const console::KeyCode key = ReadKeyWord();
    if (console::AsciiOf(key) == 0) pendingScanCode_ = console::ScanOf(key);
    return console::AsciiOf(key);
}

// ---- Frames and the end of a run -------------------------------------------------------------

bool Machine::WriteFrame(std::string& error) {
    if (options_.frameDir.empty()) return true;
    char name[32];
    std::snprintf(name, sizeof name, "frame-%04u.png", ++framesWritten_);
    return WritePng(options_.frameDir / name, DisplayedPicture(adapter_, FrameAt(clockMicros())),
                    error);
}

void Machine::RecordFrame() {
    std::string error;
    // Passes false for the last frame, since Finish would try to write to the same directory again
    // and report a second error.
    if (!WriteFrame(error)) EndRun(1, options_.title + ": HBX_FRAMES: " + error, false);
}

int Machine::Finish(int exitCode) {
    std::string error;
    // A last frame that cannot be written turns even a successful exit code into 1.
    if (!WriteFrame(error)) {
        std::fprintf(stderr, "%s: HBX_FRAMES: %s\n", options_.title.c_str(), error.c_str());
        exitCode = 1;
    }
    // Closed only after the frame is written, because clockMicros reads the window's clock as long
    // as there is one.
    window_.reset();
    return exitCode;
}

void Machine::EndRun(int exitCode, std::string_view message, bool lastFrame) {
    if (lastFrame) exitCode = Finish(exitCode);
    // std::exit does not destroy the caller's local objects, so the window is closed here; after
    // Finish this does nothing.
    window_.reset();
    if (!message.empty()) {
        // A string_view need not end in a null character, so the length is passed along.
        std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
    }
    std::fflush(nullptr);
    std::exit(exitCode);
}

}  // namespace vga
