#include "tv/palette.h"

namespace tv {
namespace {

constexpr char palette[] =
    // background
    "\x17"
    // menus and status line
    "\x70\x78\x74\x20\x28\x24"
    // blue window: frame passive, active, icons, scroll page, scroll controls, text, highlight
    "\x17\x1F\x1A\x31\x31\x1E\x30\x00"
    // cyan window
    "\x37\x3F\x3A\x13\x13\x3E\x21\x00"
    // grey window
    "\x70\x7F\x7A\x13\x13\x70\x7F\x00"
    // dialog
    "\x70\x7F\x7A\x13\x13\x70\x70\x7F\x7E\x20\x2B\x2F\x78\x2E\x70"
    "\x30\x3F\x3E\x1F\x1F\x2F\x1A\x20\x72\x31\x31\x30\x2F\x3E\x31\x13\x38";

}  // namespace

TPalette applicationPalette() { return {palette, sizeof palette - 1}; }

}  // namespace tv
