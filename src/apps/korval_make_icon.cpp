// Writes the game's icon as a PNG at build time: korval-make-icon OUTPUT.png SIZE
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "backends/common/shell_icon.h"
#include "platform/standard_streams.h"

int main(int argc, char** argv) {
    PrepareStandardStreams();
    if (argc != 3) {
        std::fprintf(stderr, "usage: korval-make-icon OUTPUT.png SIZE\n");
        return 2;
    }
    const int size = std::atoi(argv[2]);
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "korval-make-icon: size must be 16 to 1024\n");
        return 2;
    }
    std::vector<uint32_t> argb = DrawShellIcon(size);
    std::vector<png_byte> rgba(argb.size() * 4);
    for (std::size_t i = 0; i < argb.size(); ++i) {
        rgba[4 * i] = static_cast<png_byte>(argb[i] >> 16);
        rgba[4 * i + 1] = static_cast<png_byte>(argb[i] >> 8);
        rgba[4 * i + 2] = static_cast<png_byte>(argb[i]);
        rgba[4 * i + 3] = static_cast<png_byte>(argb[i] >> 24);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, argv[1], 0, rgba.data(), 0, nullptr)) {
        std::fprintf(stderr, "korval-make-icon: %s: %s\n", argv[1], image.message);
        return 1;
    }
    return 0;
}
