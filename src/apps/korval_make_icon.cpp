// Writes the game's icon as a PNG at build time: korval-make-icon OUTPUT.png SIZE [--maskable]
// --maskable draws it for a home screen that crops icons to its own shape: the board fills the
// square and the shells keep inside the middle circle of 80 % of its width, which every crop
// leaves whole.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "backends/common/shell_icon.h"
#include "platform/standard_streams.h"

int main(int argc, char** argv) {
    PrepareStandardStreams();
    const bool maskable = argc == 4 && std::string_view(argv[3]) == "--maskable";
    if (argc != 3 && !maskable) {
        std::fprintf(stderr, "usage: korval-make-icon OUTPUT.png SIZE [--maskable]\n");
        return 2;
    }
    const int size = std::atoi(argv[2]);
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "korval-make-icon: size must be 16 to 1024\n");
        return 2;
    }
    std::vector<uint32_t> argb = DrawShellIcon(size);
    if (maskable) {
        // The shells' corners lie at 53 % of the icon's width from its middle: drawn at 70 %,
        // at 37 %, inside the 40 % circle.
        const int inner = size * 7 / 10;
        const int offset = (size - inner) / 2;
        const std::vector<uint32_t> shells = DrawShellIcon(inner);
        argb.assign(argb.size(), shells.front()); // the board, as at the icon's corner
        for (int y = 0; y < inner; ++y)
            for (int x = 0; x < inner; ++x)
                argb[static_cast<std::size_t>(y + offset) * size + x + offset] =
                    shells[static_cast<std::size_t>(y) * inner + x];
    }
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
