// PNG files of pictures (libpng): the frames that headless runs leave for tests.
#pragma once

#include <filesystem>
#include <string>

#include "platform/vga/render.h"

namespace vga {

// Writes `picture` as an 8-bit RGB PNG; on failure returns false and says why in `error`.
bool WritePng(const std::filesystem::path& path, const Picture& picture, std::string& error);

}  // namespace vga
