// Decoding of the bytes a VT100/xterm-compatible terminal sends for keys and the mouse
// (SGR mouse reports) into console events: a pure function, used by the ANSI back end.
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

// Decodes the first key or mouse report in bytes (not empty). final: no more bytes will
// follow soon, so a lone ESC is the Esc key and a cut sequence is dropped. heldButtons is
// the mouse button state, updated by press and release reports.
VtDecoded DecodeVtInput(std::string_view bytes, bool final, uint8_t& heldButtons);

}  // namespace console
