/*
 * Compares each picture with a kept copy of the last one and turns the differences into at most
 * eight rectangles that do not overlap. Each changed row gives spans, which grow a list of open
 * rectangles; one that no span joins for a few rows moves to the result, which is then merged and
 * sorted from top to bottom. The copy is brought up to date in the same pass, row by row. The
 * result is a member that the next find() refills, so a caller's reference shows the new
 * rectangles after that.
 */
#include "backends/common/damage_finder.h"

#include <algorithm>
#include <cstring>

namespace {
// Changes closer than this along a row share a span, and spans closer than this across rows
// share a rectangle: one larger rectangle costs less than many tiny ones to push.
constexpr int SpanGap_px = 16;
constexpr int RowGap_px = 4;
// More rectangles than this are merged, least added area first.
constexpr std::size_t MaxRects = 8;

struct OpenRect {
    PixelRect rect;
    int lastRow;
};

PixelRect Union(const PixelRect& a, const PixelRect& b) {
    const int x = std::min(a.x, b.x);
    const int y = std::min(a.y, b.y);
    return {x, y, std::max(a.right(), b.right()) - x, std::max(a.bottom(), b.bottom()) - y};
}

// Compares columns only, since CloseStale has already removed rectangles too far above. With a
// right edge at 100, a span starting at 115 is near and one at 116 is not.
bool Near(const PixelRect& a, int left, int right) {
    return left < a.right() + SpanGap_px && a.x < right + SpanGap_px;
}

bool Overlap(const PixelRect& a, const PixelRect& b) {
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

bool WordDiffers(const uint8_t* before, const uint8_t* after, int x) {
    uint64_t a = 0;
    uint64_t b = 0;
    std::memcpy(&a, before + x, 8);
    std::memcpy(&b, after + x, 8);
    return a != b;
}

// The runs of differing pixels along one row, runs closer than SpanGap_px joined. Runs are
// found eight pixels at a time and then trimmed to the pixels that differ at their ends.
void ChangedSpans(const uint8_t* before, const uint8_t* after, int width,
                  std::vector<std::pair<int, int>>& spans) {
    spans.clear();
    const int words = width / 8;
    int x = 0;
    while (x < words * 8) {
        if (!WordDiffers(before, after, x)) {
            x += 8;
            continue;
        }
        int start = x;
        while (x < words * 8 && WordDiffers(before, after, x)) x += 8;
        // The run's first and last blocks each hold a differing pixel, so both trims stop inside
        // them without a bounds check.
        int end = x;
        while (before[start] == after[start]) ++start;
        while (before[end - 1] == after[end - 1]) --end;
        if (!spans.empty() && start - spans.back().second < SpanGap_px)
            spans.back().second = end;
        else
            spans.emplace_back(start, end);
    }
    // The last width % 8 pixels are compared singly, as an eight-byte read would pass the end of
    // the row. They can still extend a span found in the blocks.
    for (; x < width; ++x) {
        if (before[x] == after[x]) continue;
        if (!spans.empty() && x - spans.back().second < SpanGap_px)
            spans.back().second = x + 1;
        else
            spans.emplace_back(x, x + 1);
    }
}

void MergeOverlapping(std::vector<PixelRect>& rects) {
    // A grown rectangle may overlap ones already checked, so the search restarts after each merge;
    // it ends because each merge removes one.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < rects.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < rects.size() && !merged; ++j)
                if (Overlap(rects[i], rects[j])) {
                    rects[i] = Union(rects[i], rects[j]);
                    rects.erase(rects.begin() + static_cast<long>(j));
                    merged = true;
                }
    }
}

void MergeDownTo(std::vector<PixelRect>& rects, std::size_t count) {
    while (rects.size() > count) {
        std::size_t bestI = 0;
        std::size_t bestJ = 1;
        // Callers leave no overlaps, so a real cost is never negative and -1 can mean that no pair
        // is chosen yet. Two 10 x 10 rectangles in the same rows, 10 apart, cost 300 - 200 = 100.
        long bestCost = -1;
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                const long cost =
                    Union(rects[i], rects[j]).area() - rects[i].area() - rects[j].area();
                if (bestCost < 0 || cost < bestCost) {
                    bestCost = cost;
                    bestI = i;
                    bestJ = j;
                }
            }
        rects[bestI] = Union(rects[bestI], rects[bestJ]);
        rects.erase(rects.begin() + static_cast<long>(bestJ));
        // The union may cover part of a third rectangle, and a negative cost would then upset the
        // next round's search.
        MergeOverlapping(rects);
    }
}
// The span joins every open rectangle it nearly touches from above.
void JoinSpan(std::vector<OpenRect>& open, int left, int right, int y) {
    PixelRect joined{left, y, right - left, 1};
    auto keep = open.begin();
    for (auto it = open.begin(); it != open.end(); ++it) {
        // Tests the span itself, not the growing union, so the result can overlap a rectangle left
        // open; find() merges those at the end.
        if (Near(it->rect, left, right))
            joined = Union(joined, it->rect);
        else
            *keep++ = *it;
    }
    open.erase(keep, open.end());
    open.push_back({joined, y});
}

// Rectangles that no change has reached for a while are done.
void CloseStale(std::vector<OpenRect>& open, int y, std::vector<PixelRect>& done) {
    auto keep = open.begin();
    for (auto it = open.begin(); it != open.end(); ++it) {
        if (y - it->lastRow >= RowGap_px)
            done.push_back(it->rect);
        else
            *keep++ = *it;
    }
    open.erase(keep, open.end());
}
} // namespace

void DamageFinder::forget() {
    shown_.clear();
    width_ = 0;
    height_ = 0;
}

const std::vector<PixelRect>& DamageFinder::find(const uint8_t* pixels, int width, int height) {
    rects_.clear();
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // After forget() the sizes no longer match, so a picture that is not empty takes this path.
    if (width != width_ || height != height_ || shown_.size() != size) {
        shown_.assign(pixels, pixels + size);
        width_ = width;
        height_ = height;
        if (size > 0) rects_.push_back({0, 0, width, height});
        return rects_;
    }

    std::vector<OpenRect> open;
    std::vector<std::pair<int, int>> spans;
    for (int y = 0; y < height; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        uint8_t* before = shown_.data() + at;
        const uint8_t* after = pixels + at;
        if (std::memcmp(before, after, static_cast<std::size_t>(width)) != 0) {
            ChangedSpans(before, after, width, spans);
            // Copied only after ChangedSpans has read the old row.
            std::memcpy(before, after, static_cast<std::size_t>(width));
            for (const auto& [left, right] : spans) JoinSpan(open, left, right, y);
        }
        // Runs after the row's joins: a rectangle last changed in row 10 can still be joined in
        // row 14, and closes there if it is not.
        CloseStale(open, y, rects_);
    }
    for (const OpenRect& left : open) rects_.push_back(left.rect);
    MergeOverlapping(rects_);
    MergeDownTo(rects_, MaxRects);
    std::sort(rects_.begin(), rects_.end(), [](const PixelRect& a, const PixelRect& b) {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    return rects_;
}
