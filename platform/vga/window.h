// The SDL2 window that shows the virtual VGA's picture; the only file that knows SDL.
//
// The picture is stretched over the whole window (nearest neighbour), which opens at twice
// 720 x 400 or as large as the screen allows. Keys become BIOS key words: Esc, Enter, Tab,
// Backspace, the cursor block and F1..F12 with their scan codes (Shift, Ctrl and Alt forms
// as the BIOS gives them), Ctrl and Alt with letters, and typed characters as their code page
// 437 code (scan code 0; the programs compare the character only).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/console/console.h"
#include "platform/vga/render.h"

union SDL_Event;

namespace vga {

class Window {
public:
    using KeySink = std::function<void(console::KeyCode)>;

    // Opens the window; null with `error` set when there is no display or SDL fails.
    static std::unique_ptr<Window> Open(const std::string& title, KeySink onKey,
                                        std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Microseconds since the window opened.
    std::uint64_t now() const;
    void Show(const Picture& picture);
    // Handles the events that are waiting.
    void PumpEvents();
    // Sleeps until `time`, handling events as they come; returns early when the window is
    // closed.
    void WaitUntil(std::uint64_t time);
    bool closed() const { return closed_; }

private:
    struct Sdl;
    explicit Window(std::unique_ptr<Sdl> sdl, KeySink onKey);
    void Handle(const SDL_Event& event);

    std::unique_ptr<Sdl> sdl_;
    KeySink onKey_;
    bool closed_ = false;
};

}  // namespace vga
