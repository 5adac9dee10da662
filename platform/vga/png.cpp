/*
 * Hands a picture to libpng's simplified write API after checking its dimensions, and turns
 * libpng's message into the caller's error text.
 */
#include "platform/vga/png.h"

#include <png.h>

namespace vga {

bool WritePng(const std::filesystem::path& path, const Picture& picture, std::string& error) {
    // libpng gets a bare pointer and reads height rows of width * 3 bytes, so a shorter vector
    // would be read past its end.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgb.size() != std::size_t(picture.width) * picture.height * 3) {
        error = "no picture to write";
        return false;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGB;
    const bool written = png_image_write_to_file(&image, path.c_str(), 0, picture.rgb.data(),
                                                 picture.width * 3, nullptr) != 0;
    if (!written) error = path.string() + ": " + image.message;
    png_image_free(&image);
    return written;
}

}  // namespace vga
