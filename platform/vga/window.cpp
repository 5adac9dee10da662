/*
 * Opens an SDL window, draws finished pictures into it and turns its events into BIOS key words.
 * Open builds the SDL objects step by step and hands them to a Window, whose Show uploads a
 * picture to a texture and presents it. PumpEvents and WaitUntil pass events to Handle, which
 * calls the key sink directly, so keys arrive only while one of the two runs. A close request just
 * sets closed_, which cuts a wait short; the window stays up until the Window is destroyed.
 */
#include "platform/vga/window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

namespace vga {

struct Window::Sdl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int textureWidth = 0, textureHeight = 0;
    std::chrono::steady_clock::time_point opened = std::chrono::steady_clock::now();

    // The texture belongs to the renderer and the renderer to the window, so they go in that
    // order. Handles may still be null when Open gives up halfway.
    ~Sdl() {
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

namespace {

constexpr int kDefaultScale = 2;

struct SpecialKey {
    SDL_Keycode sym;
    console::KeyCode plain, ctrl;
};

// Shift plays no part here, and Esc, Up and Down give the same word with Ctrl.
constexpr SpecialKey kSpecialKeys[] = {
    {SDLK_ESCAPE, console::kbEsc, console::kbEsc},
    {SDLK_RETURN, console::kbEnter, console::kbCtrlEnter},
    {SDLK_KP_ENTER, console::kbEnter, console::kbCtrlEnter},
    {SDLK_BACKSPACE, console::kbBack, console::kbCtrlBack},
    {SDLK_UP, console::kbUp, console::kbUp},
    {SDLK_DOWN, console::kbDown, console::kbDown},
    {SDLK_LEFT, console::kbLeft, console::kbCtrlLeft},
    {SDLK_RIGHT, console::kbRight, console::kbCtrlRight},
    {SDLK_HOME, console::kbHome, console::kbCtrlHome},
    {SDLK_END, console::kbEnd, console::kbCtrlEnd},
    {SDLK_PAGEUP, console::kbPgUp, console::kbCtrlPgUp},
    {SDLK_PAGEDOWN, console::kbPgDn, console::kbCtrlPgDn},
    {SDLK_INSERT, console::kbIns, console::kbCtrlIns},
    {SDLK_DELETE, console::kbDel, console::kbCtrlDel},
};

// The BIOS key word of a key press that is not plain typing; nullopt for those.
std::optional<console::KeyCode> BiosKeyOf(const SDL_Keysym& key) {
    // When several modifiers are held with a function key, Alt wins over Ctrl and Ctrl over Shift.
    const bool shift = key.mod & KMOD_SHIFT, ctrl = key.mod & KMOD_CTRL, alt = key.mod & KMOD_ALT;
    if (key.sym >= SDLK_F1 && key.sym <= SDLK_F12) {
        const int n = static_cast<int>(key.sym - SDLK_F1) + 1;
        return alt     ? console::AltFunctionKey(n)
               : ctrl  ? console::CtrlFunctionKey(n)
               : shift ? console::ShiftFunctionKey(n)
                       : console::FunctionKey(n);
    }
    if (key.sym == SDLK_TAB) return shift ? console::kbShiftTab : console::kbTab;
    for (const SpecialKey& special : kSpecialKeys) {
        if (special.sym == key.sym) return ctrl ? special.ctrl : special.plain;
    }
    // SDL's codes for letters and digits are their ASCII values, the letters in lower case even
    // with Shift held.
    const bool letter = key.sym >= SDLK_a && key.sym <= SDLK_z;
    const bool digit = key.sym >= SDLK_0 && key.sym <= SDLK_9;
    if (alt && (letter || digit)) {
        const console::KeyCode code = console::AltKey(static_cast<char>(key.sym));
        if (code != 0) return code;
    }
    // Ctrl+C gives 'c' - 'a' + 1 = 3, the ASCII control code.
    if (ctrl && letter) return static_cast<console::KeyCode>(key.sym - SDLK_a + 1);
    return std::nullopt;
}

}  // namespace

std::unique_ptr<Window> Window::Open(const std::string& title, KeySink onKey, std::string& error) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        error =
            "no display for the VGA window (neither DISPLAY nor WAYLAND_DISPLAY is set); "
            "HBX_VGA=headless runs without a window";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open the VGA window: ") + SDL_GetError();
        return nullptr;
    }
    // From here on an early return destroys this object, which also shuts SDL down.
    auto sdl = std::make_unique<Sdl>();
    int width = 720 * kDefaultScale, height = 400 * kDefaultScale;
    SDL_Rect usable;
    // The double size is 1440 x 800, so a usable area of 1366 x 768 gets 720 x 400. If the bounds
    // cannot be read, the double size stays.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && (usable.w < width || usable.h < height)) {
        width = 720;
        height = 400;
    }
    sdl->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   width, height, SDL_WINDOW_RESIZABLE);
    if (sdl->window) sdl->renderer = SDL_CreateRenderer(sdl->window, -1, 0);
    // The renderer is null too when the window failed, so one test covers both.
    if (!sdl->renderer) {
        error = std::string("cannot open the VGA window: ") + SDL_GetError();
        return nullptr;
    }
    // SDL reads this hint when a texture is created, so it must be set before the first Show.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_StartTextInput();
    return std::unique_ptr<Window>(new Window(std::move(sdl), std::move(onKey)));
}

Window::Window(std::unique_ptr<Sdl> sdl, KeySink onKey)
    : sdl_(std::move(sdl)), onKey_(std::move(onKey)) {}

Window::~Window() = default;

std::uint64_t Window::now() const {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                          std::chrono::steady_clock::now() - sdl_->opened)
                                          .count());
}

void Window::Show(const Picture& picture) {
    // The texture is kept while the picture size stays the same and replaced when it changes.
    if (!sdl_->texture || sdl_->textureWidth != picture.width ||
        sdl_->textureHeight != picture.height) {
        if (sdl_->texture) SDL_DestroyTexture(sdl_->texture);
        sdl_->texture =
            SDL_CreateTexture(sdl_->renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                              picture.width, picture.height);
        sdl_->textureWidth = picture.width;
        sdl_->textureHeight = picture.height;
        if (!sdl_->texture) return;
    }
    // The pitch is three bytes per pixel without padding: 2160 bytes for a row of 720.
    SDL_UpdateTexture(sdl_->texture, nullptr, picture.rgb.data(), picture.width * 3);
    SDL_RenderClear(sdl_->renderer);
    SDL_RenderCopy(sdl_->renderer, sdl_->texture, nullptr, nullptr);
    SDL_RenderPresent(sdl_->renderer);
}

void Window::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: closed_ = true; break;
        case SDL_KEYDOWN:
            if (const auto key = BiosKeyOf(event.key.keysym)) onKey_(*key);
            break;
        case SDL_TEXTINPUT: {
            // Typed characters; Ctrl and Alt combinations arrive as key presses above (AltGr,
            // which types characters, is not Alt).
            if (SDL_GetModState() & (KMOD_CTRL | KMOD_LALT)) break;
            // One event can carry several characters. The cast keeps codes from 0x80 up positive
            // where char is signed.
            for (const char ch : console::Utf8ToCp437(event.text.text)) {
                onKey_(static_cast<std::uint8_t>(ch));
            }
            break;
        }
        default: break;
    }
}

void Window::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(event);
}

void Window::WaitUntil(std::uint64_t time) {
    // Coarse sleeps in the event wait, the last few hundred microseconds precise.
    for (;;) {
        // Events are handled before the time is checked, so even a time already past gets one
        // round.
        PumpEvents();
        const std::uint64_t current = now();
        if (closed_ || current >= time) return;
        const std::uint64_t remaining = time - current;
        if (remaining > 2000) {
            SDL_Event event;
            // With 14000 us left this waits up to 13 ms, keeping about 1 ms for the finer steps.
            // An event ends the wait sooner, and the loop works out the rest anew.
            if (SDL_WaitEventTimeout(&event, static_cast<int>((remaining - 1000) / 1000)))
                Handle(event);
        } else if (remaining > 300) {
            // Stops 200 us short, since a sleep may overrun; yielding covers the rest.
            std::this_thread::sleep_for(std::chrono::microseconds(remaining - 200));
        } else {
            std::this_thread::yield();
        }
    }
}

}  // namespace vga
