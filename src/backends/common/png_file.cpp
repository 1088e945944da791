/*
 * Saves a frame of colour indices as an 8-bit palette PNG and loads one back, both through libpng.
 * Writing by path opens the file and hands it to the stream version, which does the encoding and
 * leaves the stream open. libpng reports an error by jumping back to the setjmp in the function
 * that called it, where its structs are freed and false is returned.
 */
#include "backends/common/png_file.h"

#include <png.h>

#include <cstdio>

#include "platform/graphics.h"

namespace {
// Closes the stream on every way out of a function; a null f means there is nothing to close.
struct File {
    std::FILE* f;
    ~File() {
        if (f != nullptr) std::fclose(f);
    }
};
} // namespace

bool WriteScreenPng(const std::string& path, const uint8_t* frame, int width, int height) {
    File file{std::fopen(path.c_str(), "wb")};
    if (file.f == nullptr) return false;
    const bool written = WriteScreenPng(file.f, frame, width, height);
    // Closed by hand because the destructor can't report a failed close. f is then nulled so the
    // destructor doesn't close it a second time.
    const bool closed = std::fclose(file.f) == 0;
    file.f = nullptr;
    return written && closed;
}

bool WriteScreenPng(std::FILE* file, const uint8_t* frame, int width, int height) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // The null test comes first, since png_jmpbuf needs a png struct that exists. Any later libpng
    // error lands here as well.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Palette entries hold red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0xAA5500
    // gives AA, 55, 00.
    png_color colours[16];
    for (int i = 0; i < 16; ++i) {
        colours[i].red = static_cast<png_byte>(Palette[i] >> 16);
        colours[i].green = static_cast<png_byte>(Palette[i] >> 8);
        colours[i].blue = static_cast<png_byte>(Palette[i]);
    }
    png_set_PLTE(png, info, colours, 16);
    png_write_info(png, info);
    // Rows lie in frame without padding, so it must hold width * height bytes.
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(frame + static_cast<std::ptrdiff_t>(y) * width));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // A full disk shows only when the buffered end of the file is written out.
    return std::fflush(file) == 0 && std::ferror(file) == 0;
}

// On a damaged picture the jump can come after width, height and frame were set, so after false
// they may hold a partial result.
bool ReadScreenPng(const std::string& path, std::vector<uint8_t>& frame, int& width, int& height) {
    File file{std::fopen(path.c_str(), "rb")};
    if (file.f == nullptr) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file.f);
    png_read_info(png, info);
    // The rows below are read at one byte per pixel into width bytes each; a format with more
    // bytes per pixel would run past its row.
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE ||
        png_get_bit_depth(png, info) != 8) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    width = static_cast<int>(png_get_image_width(png, info));
    height = static_cast<int>(png_get_image_height(png, info));
    frame.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y)
        png_read_row(png, frame.data() + static_cast<std::ptrdiff_t>(y) * width, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}
