// Decoding of the bytes a VT100/xterm-compatible terminal sends for keys and the mouse
// (SGR mouse reports) into console events: a pure function, used by the ANSI back end and
// for the sequences ncurses does not know.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/console/console.h"

namespace console {

struct VtDecoded {
    size_t consumed = 0;         // 0: the bytes begin a sequence that is not complete yet
    std::optional<Event> event;  // none for sequences that mean no key (unknown, wheel)
};

// What decoding carries from one sequence to the next.
struct VtState {
    uint8_t heldButtons = 0;  // updated by mouse press and release reports
    // Alt sets the eighth bit of the character (xterm's default "meta" form: Alt+Q is "ñ")
    // instead of sending ESC first. Learnt from the terminal's answer to the question which
    // form it sends (kAltKeysAsEscape), which says so only when it has refused ESC.
    bool altSetsEighthBit = false;
};

// Decodes the first key or mouse report in bytes (not empty). final: no more bytes will
// follow soon, so a lone ESC is the Esc key and a cut sequence is dropped. Alt keys arrive in
// both forms: ESC and the key, and the key's character with the eighth bit set while
// state.altSetsEighthBit holds.
VtDecoded DecodeVtInput(std::string_view bytes, bool final, VtState& state);

}  // namespace console
