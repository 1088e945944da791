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
// Two 32-bit colours mixed channel by channel; weight is the second's share in 256ths. A weight
// of 0 gives the first colour exactly, so the rows' loop mixes without a branch, four pixels at
// a time in vector registers.
inline uint32_t Mix(uint32_t a, uint32_t b, uint32_t weight) {
    const uint32_t v = 256 - weight;
    const uint32_t redBlue = (((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * weight) >> 8) & 0xFF00FFu;
    const uint32_t alphaGreen =
        ((((a >> 8) & 0xFF00FFu) * v + ((b >> 8) & 0xFF00FFu) * weight) >> 8) & 0xFF00FFu;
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

// The box around two rectangles, the second not empty.
PixelRect Around(const PixelRect& a, const PixelRect& b) {
    if (a.width <= 0 || a.height <= 0) return b;
    const int right = std::max(a.right(), b.right()), bottom = std::max(a.bottom(), b.bottom());
    const int x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return {x, y, right - x, bottom - y};
}

// One game row mixed across for device columns [0, count) of the taps given. Most columns lie
// inside one game pixel (a weight of 0) and take its colour as it is: fetching two colours
// from their indices costs too much to vectorise, so those skip the second and the mix.
void MixAcross(const uint8_t* row, const AxisTap* columns, int count, const uint32_t* colourOf,
               uint32_t* out) {
    for (int i = 0; i < count; ++i) {
        const AxisTap& tap = columns[i];
        const uint32_t first = colourOf[row[tap.first]];
        out[i] = tap.weight == 0
                     ? first
                     : Mix(first, colourOf[row[tap.second]], static_cast<uint32_t>(tap.weight));
    }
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
    // Each game row is mixed across once, into one of two lines, and each device row mixes two
    // lines down: the rows' taps only grow, so the lower line of a row is often the next one's
    // upper.
    const int across = right - left;
    const AxisTap* columns = taps.columns.data() + (left - fit.rect.x);
    std::vector<uint32_t> lines(2 * static_cast<std::size_t>(across));
    uint32_t* line[2] = {lines.data(), lines.data() + across};
    int lineRow[2] = {-1, -1};
    const auto mixed = [&](int gameRow) -> const uint32_t* {
        for (int i = 0; i < 2; ++i)
            if (lineRow[i] == gameRow) return line[i];
        // Replace the line that is not the upper one in use.
        const int i = lineRow[0] < lineRow[1] ? 0 : 1;
        lineRow[i] = gameRow;
        MixAcross(picture + static_cast<long>(gameRow) * pictureWidth, columns, across, colourOf,
                  line[i]);
        return line[i];
    };
    for (int y = top; y < bottom; ++y) {
        const AxisTap& row = taps.rows[static_cast<std::size_t>(y - fit.rect.y)];
        uint32_t* out = target.pixels + static_cast<long>(y) * target.pitch + left;
        const uint32_t* above = mixed(row.first);
        if (row.weight == 0) {
            std::copy(above, above + across, out);
            continue;
        }
        const uint32_t* below = mixed(row.second);
        const uint32_t weight = static_cast<uint32_t>(row.weight);
        for (int i = 0; i < across; ++i) out[i] = Mix(above[i], below[i], weight);
    }
    return {left, top, right - left, bottom - top};
}

uint8_t* FittedCopy::source(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width != pictureWidth_ || height != pictureHeight_) {
        pictureWidth_ = width;
        pictureHeight_ = height;
        picture_.assign(static_cast<std::size_t>(width) * height, 0);
        width_ = height_ = 0; // the taps are made again at the next draw
        pending_.clear();
    }
    return picture_.data();
}

void FittedCopy::changed(const PixelRect& part) {
    if (width_ == 0) return; // all of it is drawn at the next draw anyway
    if (pending_.size() < ManyParts) {
        pending_.push_back(part);
        return;
    }
    PixelRect box = part;
    for (const PixelRect& p : pending_) box = Around(box, p);
    pending_.assign(1, box);
}

PixelRect FittedCopy::draw(int width, int height, bool whole) {
    if (width <= 0 || height <= 0 || pictureWidth_ == 0 || pictureHeight_ == 0) return {};
    if (width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        pixels_.assign(static_cast<std::size_t>(width) * height, 0);
        // The whole area is the picture: enlarged by the next whole scale across, brought down.
        fit_.rect = {0, 0, width, height};
        fit_.wholeScale = std::max(1, (width + pictureWidth_ - 1) / pictureWidth_);
        fit_.exact = false;
        taps_ = TapsForFit(fit_, pictureWidth_, pictureHeight_);
        whole = true;
    }
    if (whole) pending_.assign(1, {0, 0, pictureWidth_, pictureHeight_});
    const PixelTarget target{pixels_.data(), width_, height_, width_};
    PixelRect box;
    drawn_.clear();
    for (const PixelRect& part : pending_) {
        const PixelRect drawn = DrawFitted(picture_.data(), pictureWidth_, pictureHeight_, part,
                                           fit_, taps_, colourOf_, target);
        if (drawn.width <= 0 || drawn.height <= 0) continue;
        box = Around(box, drawn);
        drawn_.push_back(drawn);
    }
    pending_.clear();
    // Two whose box holds at most JoinSlack pixels more than both become that box, until no two
    // do.
    for (std::size_t i = 0; i < drawn_.size(); ++i) {
        for (std::size_t j = i + 1; j < drawn_.size(); ++j) {
            const PixelRect joined = Around(drawn_[i], drawn_[j]);
            if (joined.area() > drawn_[i].area() + drawn_[j].area() + JoinSlack) continue;
            drawn_[i] = joined;
            drawn_.erase(drawn_.begin() + static_cast<long>(j));
            j = i; // the grown box may now reach the ones before
        }
    }
    return box;
}

bool PicturePointAt(const PictureFit& fit, int pictureWidth, int pictureHeight, int areaX,
                    int areaY, int& x, int& y) {
    const int64_t dx = areaX - fit.rect.x, dy = areaY - fit.rect.y;
    if (dx < 0 || dy < 0 || dx >= fit.rect.width || dy >= fit.rect.height) return false;
    x = static_cast<int>(dx * pictureWidth / fit.rect.width);
    y = static_cast<int>(dy * pictureHeight / fit.rect.height);
    return true;
}
