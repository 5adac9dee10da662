// The colours of the framework: the application palette and the blocks views map into.
//
// Our own classic scheme: a blue desktop, grey menus and status line, blue windows, grey
// dialogs with green buttons and cyan clusters.
#pragma once

#include "tv/view.h"

namespace tv {

// Indexes of the application palette (1-based) where each block starts.
enum : std::uint8_t {
    apBackground = 1,
    apMenu = 2,        // 6 entries: normal, disabled, hot key, selected, sel. disabled, sel. hot
    apBlueWindow = 8,  // 8 entries each, see window.h
    apCyanWindow = 16,
    apGrayWindow = 24,
    apDialog = 32,  // 32 entries, see below
};

// Dialog palette (1-based, mapped to apDialog..apDialog+31):
//  1 frame passive   2 frame active    3 frame icons      4 scroll bar page  5 scroll controls
//  6 static text     7 label normal    8 label light      9 label hot key    10 button normal
// 11 button default 12 button focused 13 button disabled 14 button hot key  15 button shadow
// 16 cluster normal 17 cluster focused 18 cluster hot key 19 input normal   20 input focused
// 21 input selected 22 input arrows    23 history button 24 history sides    25 list page
// 26 list controls  27 list normal     28 list focused   29 list selected    30 list divider
// 31 info pane      32 cluster disabled
TPalette applicationPalette();

}  // namespace tv
