// Measures, on a screenshot of the window or screen, how the game's picture was drawn there: the
// rectangle it fills and the width and height of each game pixel in device pixels, found from
// the picture's own edges rather than from the fit the game computes.
// Usage: korval-fit-measure PICTURE.ppm SHOT.ppm (binary PPM, as `convert x.png ppm:-` writes)
// Prints "rect X Y WIDTH HEIGHT", then "columns MEASURED MIN MAX BLUR" and the same for rows:
// how many game pixels had both edges seen, the least and greatest size among them, and the most
// device pixels at one edge that show neither game pixel's colour alone. Exit 1
// with a line on standard error when the shot shows no picture or an edge lies where it cannot.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Image {
    int width{0};
    int height{0};
    std::vector<unsigned char> rgb;
    // A pixel's colour as 0xRRGGBB; `across` swaps the axes, so rows are measured as columns.
    int At(int x, int y, bool across) const {
        if (across) std::swap(x, y);
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2];
    }
    int Width(bool across) const { return across ? height : width; }
    int Height(bool across) const { return across ? width : height; }
};

[[noreturn]] void Fail(const std::string& why) {
    std::cerr << "korval-fit-measure: " << why << "\n";
    std::exit(1);
}

int HeaderNumber(std::istream& in) {
    in >> std::ws;
    while (in.peek() == '#') {
        std::string comment;
        std::getline(in, comment);
        in >> std::ws;
    }
    int n = 0;
    if (!(in >> n)) Fail("not a binary PPM");
    return n;
}

Image ReadPpm(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail(std::string("cannot read ") + path);
    std::string magic;
    in >> magic;
    if (magic != "P6") Fail(std::string(path) + " is not a binary PPM");
    Image image;
    image.width = HeaderNumber(in);
    image.height = HeaderNumber(in);
    if (HeaderNumber(in) != 255 || image.width <= 0 || image.height <= 0)
        Fail(std::string(path) + ": only 8-bit pictures");
    in.get();
    image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
    if (!in.read(reinterpret_cast<char*>(image.rgb.data()),
                 static_cast<std::streamsize>(image.rgb.size())))
        Fail(std::string(path) + " is cut short");
    return image;
}

int Distance(int a, int b) {
    int sum = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int d = (a >> shift & 0xFF) - (b >> shift & 0xFF);
        sum += d * d;
    }
    return sum;
}

// How far a colour lies from `first` towards `second`, 0 to 1: the second's share in a blend.
double ShareOfSecond(int colour, int first, int second) {
    double along = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int step = (second >> shift & 0xFF) - (first >> shift & 0xFF);
        along += static_cast<double>((colour >> shift & 0xFF) - (first >> shift & 0xFF)) * step;
    }
    return along / Distance(first, second);
}

struct Rect {
    int x, y, width, height;
};

// The picture is everything that is not black: the game's screens have no black edge.
Rect NonBlack(const Image& shot) {
    int left = shot.width, right = -1, top = shot.height, bottom = -1;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            if (shot.At(x, y, false) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0) Fail("the shot is all black");
    return {left, top, right - left + 1, bottom - top + 1};
}

struct Sizes {
    int measured{0};
    int least{0};
    int most{0};
    int blurred{0}; // the most device pixels of neither colour at one edge
};

// Along one axis: the device position of every game edge c (between game pixels c - 1 and c)
// that is seen cleanly, i.e. the three game lines across are alike there, so the device line
// through the middle one is not blended across. The edge lies at the first device pixel, from
// the one in the middle of game pixel c - 1, nearer the second colour than the first: where the
// second game pixel becomes the one mostly shown. A picture shrunk below the game's size shows
// some game pixels on no device pixel of their own, so there only its rectangle is measured.
Sizes MeasureAxis(const Image& picture, const Image& shot, const Rect& rect, bool across) {
    const int length = picture.Width(across), lines = picture.Height(across);
    const int start = across ? rect.y : rect.x, extent = across ? rect.height : rect.width;
    const int lineStart = across ? rect.x : rect.y, lineExtent = across ? rect.width : rect.height;
    Sizes sizes;
    if (extent < length) return sizes;
    std::vector<int> edge(static_cast<std::size_t>(length) + 1, -1);
    std::vector<double> edgeSureness(edge.size(), 0.0);
    edge[0] = start;
    edge[static_cast<std::size_t>(length)] = start + extent;
    for (int line = 1; line + 1 < lines; ++line) {
        const int device =
            lineStart + static_cast<int>((2L * line + 1) * lineExtent / (2L * lines));
        for (int c = 1; c < length; ++c) {
            const int first = picture.At(c - 1, line, across);
            const int second = picture.At(c, line, across);
            if (first == second) continue;
            bool clean = true;
            for (int l = line - 1; l <= line + 1 && clean; ++l)
                clean = picture.At(c - 1, l, across) == first && picture.At(c, l, across) == second;
            if (!clean) continue;
            // Between the middles of game pixels c - 1 and c, wherever the fit put them.
            const int from = start + static_cast<int>((2L * (c - 1) + 1) * extent / (2L * length));
            const int to = start + static_cast<int>((2L * c + 1) * extent / (2L * length));
            // A device pixel shown half and half is rounded one way or the other by its colours,
            // so of the lines that see an edge the surest (the share farthest from a half on
            // both sides of it) places it.
            int at = -1;
            double sureness = 0.5;
            for (int d = from; d <= to && at < 0; ++d) {
                const double share = ShareOfSecond(shot.At(d, device, across), first, second);
                if (share > 0.5) {
                    at = d;
                    sureness = std::min(sureness, share - 0.5);
                } else {
                    sureness = std::min(sureness, 0.5 - share);
                }
            }
            // Where two game pixels of one colour meet two of another, the blend between them
            // is all there is to see of the scaling down: one device pixel at most.
            bool wide = c >= 2 && c + 1 < length;
            for (int l = line - 1; l <= line + 1 && wide; ++l)
                wide =
                    picture.At(c - 2, l, across) == first && picture.At(c + 1, l, across) == second;
            if (wide) {
                const int wideFrom =
                    start + static_cast<int>((2L * (c - 2) + 1) * extent / (2L * length));
                const int wideTo =
                    start + static_cast<int>((2L * (c + 1) + 1) * extent / (2L * length));
                int mixed = 0;
                for (int d = wideFrom; d <= wideTo; ++d) {
                    const int colour = shot.At(d, device, across);
                    if (colour != first && colour != second) ++mixed;
                }
                sizes.blurred = std::max(sizes.blurred, mixed);
            }
            if (at < 0) Fail("an edge not found in the shot");
            int& known = edge[static_cast<std::size_t>(c)];
            double& knownSureness = edgeSureness[static_cast<std::size_t>(c)];
            if (known >= 0 && std::abs(known - at) > 1)
                Fail(std::string(across ? "row" : "column") + " edge " + std::to_string(c) +
                     " at device " + std::to_string(known) + " and " + std::to_string(at));
            if (known < 0 || sureness > knownSureness) {
                known = at;
                knownSureness = sureness;
            }
        }
    }
    for (int c = 0; c < length; ++c) {
        const int a = edge[static_cast<std::size_t>(c)], b = edge[static_cast<std::size_t>(c) + 1];
        if (a < 0 || b < 0) continue;
        const int size = b - a;
        sizes.least = sizes.measured == 0 ? size : std::min(sizes.least, size);
        sizes.most = sizes.measured == 0 ? size : std::max(sizes.most, size);
        ++sizes.measured;
    }
    return sizes;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: korval-fit-measure PICTURE.ppm SHOT.ppm\n";
        return 64;
    }
    const Image picture = ReadPpm(argv[1]);
    const Image shot = ReadPpm(argv[2]);
    const Rect rect = NonBlack(shot);
    std::cout << "rect " << rect.x << ' ' << rect.y << ' ' << rect.width << ' ' << rect.height
              << "\n";
    for (const bool across : {false, true}) {
        const Sizes sizes = MeasureAxis(picture, shot, rect, across);
        std::cout << (across ? "rows " : "columns ") << sizes.measured << ' ' << sizes.least << ' '
                  << sizes.most << ' ' << sizes.blurred << "\n";
    }
    return 0;
}
