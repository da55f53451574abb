/*
 * Converts between packed 0xAARRGGBB pixels and PNG files through libpng's simplified API. Both
 * functions return false and set `error` on failure.
 */
#include "engine/sdl/Png.h"

#include <png.h>

#include <cstring>

namespace engine::sdl {

// Alpha is not stored, so 0x80102030 reads back as 0xFF102030. Pixels beyond w * h are ignored.
bool WritePng(const std::string& path, int w, int h, const std::vector<uint32_t>& argb, std::string& error) {
    if (w <= 0 || h <= 0 || argb.size() < static_cast<size_t>(w) * h) {
        error = "no pixels to write";
        return false;
    }
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
        rgb[i * 3] = static_cast<uint8_t>(argb[i] >> 16);
        rgb[i * 3 + 1] = static_cast<uint8_t>(argb[i] >> 8);
        rgb[i * 3 + 2] = static_cast<uint8_t>(argb[i]);
    }
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(w);
    img.height = static_cast<png_uint_32>(h);
    img.format = PNG_FORMAT_RGB;
    // The stride is w * 3 because the rows are packed without padding.
    if (!png_image_write_to_file(&img, path.c_str(), 0, rgb.data(), w * 3, nullptr)) {
        error = path + ": " + img.message;
        return false;
    }
    return true;
}

// The size and pixels are assigned only after a full decode, so a failed read leaves them as they
// were.
bool ReadPng(const std::string& path, int& w, int& h, std::vector<uint32_t>& argb, std::string& error) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) {
        error = path + ": " + img.message;
        return false;
    }
    // Asking for RGBA makes libpng convert whatever the file holds, so the loop below needs just
    // one layout.
    img.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, rgba.data(), 0, nullptr)) {
        error = path + ": " + img.message;
        png_image_free(&img);
        return false;
    }
    w = static_cast<int>(img.width);
    h = static_cast<int>(img.height);
    argb.resize(static_cast<size_t>(w) * h);
    // Bytes 10 20 30 FF (hex) become 0xFF102030.
    for (size_t i = 0; i < argb.size(); ++i)
        argb[i] = (static_cast<uint32_t>(rgba[i * 4 + 3]) << 24) | (static_cast<uint32_t>(rgba[i * 4]) << 16) |
                  (static_cast<uint32_t>(rgba[i * 4 + 1]) << 8) | rgba[i * 4 + 2];
    return true;
}

}  // namespace engine::sdl
