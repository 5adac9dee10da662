// Scan-out: the picture the adapter's registers and memory give, as a VGA monitor shows it.
//
// Text mode: 400 scan lines; the row of character cells and the line inside the glyph come
// from the start address, the preset row scan (which shifts the first row up by that many
// lines) and the character height; the cells are 8 or 9 dots wide as the sequencer's
// clocking mode says, and horizontal panning shifts the picture left by dots (in 9-dot cells
// the values 8, 0..7 mean 0..8 dots). The ninth dot repeats the eighth for the line-drawing
// characters 0xC0..0xDF and is background otherwise. Attributes go through the attribute
// controller's palette and colour select to the DAC and the pixel mask. Blinking text and the
// cursor follow the frame count (16 and 8 frames per phase). Graphics mode: mode 13h's 320 x
// 200 pixels, each byte through the pixel mask to the DAC. With the palette address source
// cleared the picture is the overscan colour.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/vga/adapter.h"

namespace vga {

// 8-bit RGB pixels, row by row.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // width * height * 3
};

// The raster as the dot clock produces it: 640 or 720 x 400 in text mode, 320 x 200 in
// mode 13h (each line of which the monitor shows twice).
Picture ScanOut(const Adapter& adapter, std::uint64_t frame);

// What the monitor shows, at a fixed size per mode: text 720 x 400 (an 8-dot raster is
// stretched by 9/8, as the monitor keeps the picture's width), mode 13h 320 x 200.
Picture DisplayedPicture(const Adapter& adapter, std::uint64_t frame);

}  // namespace vga
