#include "backends/common/picture_fit.h"

#include <algorithm>
#include <cmath>

PictureFit FitPicture(int pictureWidth, int pictureHeight, int referenceWidth, int referenceHeight,
                      int areaWidth, int areaHeight, ScaleRule rule) {
    PictureFit fit;
    if (pictureWidth <= 0 || pictureHeight <= 0 || referenceWidth <= 0 || referenceHeight <= 0)
        return fit;
    areaWidth = std::max(areaWidth, 1);
    areaHeight = std::max(areaHeight, 1);
    // The reference's largest size: the limiting side filled, the other in proportion.
    const bool widthLimits =
        int64_t{areaWidth} * referenceHeight <= int64_t{areaHeight} * referenceWidth;
    const int64_t num = widthLimits ? areaWidth : areaHeight;
    const int64_t den = widthLimits ? referenceWidth : referenceHeight;
    const int64_t whole = num / den;
    if (whole >= 1 && (num % den == 0 || rule == ScaleRule::WholeScalesOnly)) {
        fit.wholeScale = static_cast<int>(whole);
        fit.exact = true;
        fit.rect.width = pictureWidth * fit.wholeScale;
        fit.rect.height = pictureHeight * fit.wholeScale;
    } else {
        fit.wholeScale = static_cast<int>(whole + 1);
        fit.exact = false;
        fit.rect.width = static_cast<int>(std::max<int64_t>(1, pictureWidth * num / den));
        fit.rect.height = static_cast<int>(std::max<int64_t>(1, pictureHeight * num / den));
    }
    fit.rect.x = (areaWidth - fit.rect.width) / 2;
    fit.rect.y = (areaHeight - fit.rect.height) / 2;
    return fit;
}

std::vector<AxisTap> AxisTaps(int sourceLength, int targetLength, int wholeScale) {
    std::vector<AxisTap> taps(static_cast<std::size_t>(std::max(targetLength, 0)));
    const int64_t enlarged = int64_t{sourceLength} * wholeScale;
    for (int i = 0; i < targetLength; ++i) {
        // The device pixel's centre on the enlarged picture, in 256ths of its pixels.
        const int64_t at = ((2 * i + 1) * enlarged * 256 / targetLength - 256) / 2;
        const int64_t clamped = std::clamp<int64_t>(at, 0, (enlarged - 1) * 256);
        const int64_t left = clamped / 256;
        const int64_t right = std::min(left + 1, enlarged - 1);
        AxisTap& tap = taps[static_cast<std::size_t>(i)];
        tap.first = static_cast<int>(left / wholeScale);
        tap.second = static_cast<int>(right / wholeScale);
        tap.weight = tap.first == tap.second ? 0 : static_cast<int>(clamped % 256);
    }
    return taps;
}

std::vector<int> GamePixelWidths(const std::vector<AxisTap>& taps, int sourceLength) {
    std::vector<int> widths(static_cast<std::size_t>(sourceLength), 0);
    for (const AxisTap& tap : taps)
        ++widths[static_cast<std::size_t>(tap.weight > 128 ? tap.second : tap.first)];
    return widths;
}

FittedTaps TapsForFit(const PictureFit& fit, int pictureWidth, int pictureHeight) {
    return {AxisTaps(pictureWidth, fit.rect.width, fit.wholeScale),
            AxisTaps(pictureHeight, fit.rect.height, fit.wholeScale)};
}

namespace {
// Two 32-bit colours mixed channel by channel; weight is the second's share in 256ths.
uint32_t Mix(uint32_t a, uint32_t b, int weight) {
    if (weight == 0 || a == b) return a;
    const uint32_t w = static_cast<uint32_t>(weight), v = 256 - w;
    const uint32_t redBlue = (((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * w) >> 8) & 0xFF00FFu;
    const uint32_t alphaGreen =
        ((((a >> 8) & 0xFF00FFu) * v + ((b >> 8) & 0xFF00FFu) * w) >> 8) & 0xFF00FFu;
    return redBlue | alphaGreen << 8;
}

// The first device pixel, from begin on, whose taps reach game pixel `from` or beyond, and the
// first past `to` whose taps all lie beyond `to`; taps only grow along an axis.
void DeviceSpan(const std::vector<AxisTap>& taps, int from, int to, int& begin, int& end) {
    const auto first = std::partition_point(taps.begin(), taps.end(),
                                            [from](const AxisTap& t) { return t.second < from; });
    const auto last =
        std::partition_point(first, taps.end(), [to](const AxisTap& t) { return t.first <= to; });
    begin = static_cast<int>(first - taps.begin());
    end = static_cast<int>(last - taps.begin());
}
} // namespace

PixelRect DrawFitted(const uint8_t* picture, int pictureWidth, int pictureHeight,
                     const PixelRect& part, const PictureFit& fit, const FittedTaps& taps,
                     const uint32_t* colourOf, const PixelTarget& target) {
    if (fit.exact)
        return DrawScaled(picture, pictureWidth, part, {fit.wholeScale, fit.rect}, colourOf,
                          target);
    if (part.width <= 0 || part.height <= 0 || pictureHeight <= 0) return {};
    int columnBegin = 0, columnEnd = 0, rowBegin = 0, rowEnd = 0;
    DeviceSpan(taps.columns, part.x, part.right() - 1, columnBegin, columnEnd);
    DeviceSpan(taps.rows, part.y, part.bottom() - 1, rowBegin, rowEnd);
    const int left = std::max(fit.rect.x + columnBegin, 0);
    const int right = std::min(fit.rect.x + columnEnd, target.width);
    const int top = std::max(fit.rect.y + rowBegin, 0);
    const int bottom = std::min(fit.rect.y + rowEnd, target.height);
    if (left >= right || top >= bottom) return {};
    for (int y = top; y < bottom; ++y) {
        const AxisTap& row = taps.rows[static_cast<std::size_t>(y - fit.rect.y)];
        const uint8_t* upper = picture + static_cast<long>(row.first) * pictureWidth;
        const uint8_t* lower = picture + static_cast<long>(row.second) * pictureWidth;
        uint32_t* out = target.pixels + static_cast<long>(y) * target.pitch;
        for (int x = left; x < right; ++x) {
            const AxisTap& column = taps.columns[static_cast<std::size_t>(x - fit.rect.x)];
            const uint32_t above =
                Mix(colourOf[upper[column.first]], colourOf[upper[column.second]], column.weight);
            const uint32_t below = row.weight == 0
                                       ? above
                                       : Mix(colourOf[lower[column.first]],
                                             colourOf[lower[column.second]], column.weight);
            out[x] = Mix(above, below, row.weight);
        }
    }
    return {left, top, right - left, bottom - top};
}

bool PicturePointAt(const PictureFit& fit, int pictureWidth, int pictureHeight, int areaX,
                    int areaY, int& x, int& y) {
    const int64_t dx = areaX - fit.rect.x, dy = areaY - fit.rect.y;
    if (dx < 0 || dy < 0 || dx >= fit.rect.width || dy >= fit.rect.height) return false;
    x = static_cast<int>(dx * pictureWidth / fit.rect.width);
    y = static_cast<int>(dy * pictureHeight / fit.rect.height);
    return true;
}
