#include "AtlasLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>

namespace atlas {

namespace {

constexpr int kBigArea = 512 * 512;   // art this big packs apart from the small things drawn between
constexpr int kMinCoreArea = 32 * 32;

int PaddedW(const Sprite& s) { return s.trim.x1 - s.trim.x0 + 2 * kPad; }
int PaddedH(const Sprite& s) { return s.trim.y1 - s.trim.y0 + 2 * kPad; }

// stb sorts the rectangles by size with qsort, and C libraries order equal sizes differently, so
// equal-sized rectangles may come out in either order. Any order gives the same places; here they
// are dealt out again, the first place to the lowest index, so every build writes the same pages.
void SettleTies(std::vector<stbrp_rect>* rects) {
    std::map<std::pair<int, int>, std::vector<size_t>> sameSize;
    for (size_t k = 0; k < rects->size(); ++k) sameSize[{(*rects)[k].w, (*rects)[k].h}].push_back(k);
    for (const auto& [size, members] : sameSize) {
        if (members.size() < 2) continue;
        std::vector<std::tuple<int, int, int>> places;   // unpacked last, then top to bottom, left to right
        for (size_t k : members) places.emplace_back((*rects)[k].was_packed ? 0 : 1, (*rects)[k].y, (*rects)[k].x);
        std::sort(places.begin(), places.end());
        for (size_t j = 0; j < members.size(); ++j) {
            // Only equal sizes trade places, so this causes no overlap. The id stays put while
            // was_packed moves with the place, so a different rectangle may become the one left
            // for the next page.
            stbrp_rect& r = (*rects)[members[j]];
            r.was_packed = std::get<0>(places[j]) == 0 ? 1 : 0;
            r.y = std::get<1>(places[j]);
            r.x = std::get<2>(places[j]);
        }
    }
}

// Packs the listed sprites into pages as small as they allow.
void PackInto(std::vector<Sprite>& sprites, std::vector<int> todo, const std::string& group, const std::string& kind,
              std::vector<Page>& pages) {
    int serial = 0;
    while (!todo.empty()) {
        int maxW = 0;
        for (int i : todo) maxW = std::max(maxW, PaddedW(sprites[static_cast<size_t>(i)]));
        std::vector<stbrp_rect> best;
        long bestArea = -1;
        int bestW = 0, bestH = 0;
        auto pack = [&](int width, std::vector<stbrp_rect>* rects) {
            rects->clear();
            for (size_t k = 0; k < todo.size(); ++k) {
                const Sprite& s = sprites[static_cast<size_t>(todo[k])];
                stbrp_rect r{};
                r.id = static_cast<int>(k);
                r.w = PaddedW(s);
                r.h = PaddedH(s);
                rects->push_back(r);
            }
            // One node per column is what stb needs to pack without running out of nodes or
            // rounding widths up.
            std::vector<stbrp_node> nodes(static_cast<size_t>(width));
            stbrp_context ctx;
            stbrp_init_target(&ctx, width, kMaxPageSide, nodes.data(), width);
            bool all = stbrp_pack_rects(&ctx, rects->data(), static_cast<int>(rects->size())) == 1;
            SettleTies(rects);
            return all;
        };
        std::vector<stbrp_rect> rects;
        // Tries widths from the widest sprite upwards in steps of 16 and keeps the smallest used
        // area, the narrowest try winning a tie.
        for (int w = std::min(maxW, kMaxPageSide); w <= kMaxPageSide; w += 16) {
            if (!pack(w, &rects)) continue;
            int usedW = 0, usedH = 0;
            for (const auto& r : rects) {
                usedW = std::max(usedW, r.x + r.w);
                usedH = std::max(usedH, r.y + r.h);
            }
            long area = static_cast<long>(usedW) * usedH;
            if (bestArea < 0 || area < bestArea) {
                bestArea = area;
                best = rects;
                bestW = usedW;
                bestH = usedH;
            }
        }
        if (bestArea < 0) {
            // Not all on one page: fill a full page and go on with the rest.
            pack(kMaxPageSide, &best);
            // Unplaced rectangles carry no usable position, so only packed ones count towards the
            // page size.
            bestW = bestH = 0;
            for (const auto& r : best)
                if (r.was_packed) {
                    bestW = std::max(bestW, r.x + r.w);
                    bestH = std::max(bestH, r.y + r.h);
                }
        }
        Page page;
        page.group = group;
        // Group "race" gives race_0, race_1 with an empty kind and race_big0 with kind "big", so
        // the two calls for one group do not clash.
        page.name = group + "_" + kind + std::to_string(serial++);
        page.width = bestW;
        page.height = bestH;
        std::vector<int> rest;
        int pageIndex = static_cast<int>(pages.size());
        for (const auto& r : best) {
            int i = todo[static_cast<size_t>(r.id)];
            if (!r.was_packed) {
                rest.push_back(i);
                continue;
            }
            Sprite& s = sprites[static_cast<size_t>(i)];
            s.page = pageIndex;
            // Skips the border, so x and y name the first trimmed pixel; WritePage steps back by
            // kPad to fill the border.
            s.x = r.x + kPad;
            s.y = r.y + kPad;
            page.sprites.push_back(i);
        }
        pages.push_back(std::move(page));
        todo = std::move(rest);
    }
}

}  // namespace

Rect TrimRect(const uint8_t* rgba, int w, int h) {
    // Starts inside out, so the first visible row sets every side. Visible columns 3 to 5 in a
    // 10-wide image give 3..6, widened to 2..7 on return.
    Rect r{w, h, 0, 0};
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = rgba + static_cast<size_t>(y) * static_cast<size_t>(w) * 4;
        int first = -1, last = -1;
        for (int x = 0; x < w; ++x)
            if (row[x * 4 + 3] != 0) {
                if (first < 0) first = x;
                last = x;
            }
        if (first < 0) continue;
        r.x0 = std::min(r.x0, first);
        r.x1 = std::max(r.x1, last + 1);
        r.y0 = std::min(r.y0, y);
        r.y1 = y + 1;
    }
    // Nothing visible: one pixel is kept, so the sprite still has a place and WritePage has an
    // edge pixel to repeat.
    if (r.x1 <= r.x0) return Rect{0, 0, std::min(w, 1), std::min(h, 1)};
    return Rect{std::max(0, r.x0 - 1), std::max(0, r.y0 - 1), std::min(w, r.x1 + 1), std::min(h, r.y1 + 1)};
}

Rect OpaqueCore(const uint8_t* rgba, int w, int h, int minArea) {
    // Largest all-opaque rectangle: per row, the run of opaque pixels above each column, then the
    // largest rectangle under that histogram with a stack.
    std::vector<int> run(static_cast<size_t>(w) + 1, 0), stack;
    Rect best;
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = rgba + static_cast<size_t>(y) * static_cast<size_t>(w) * 4;
        for (int x = 0; x < w; ++x) run[static_cast<size_t>(x)] = row[x * 4 + 3] == 255 ? run[static_cast<size_t>(x)] + 1 : 0;
        stack.clear();
        // The extra step at x == w counts as height 0, so every column still on the stack is
        // popped and measured. With runs 2, 3, 1, the third column closes height 3 over one column
        // (area 3) and height 2 over two (area 4); the extra step closes height 1 over all three
        // (area 3), so 4 wins.
        for (int x = 0; x <= w; ++x) {
            int hx = x < w ? run[static_cast<size_t>(x)] : 0;
            while (!stack.empty() && run[static_cast<size_t>(stack.back())] >= hx) {
                int height = run[static_cast<size_t>(stack.back())];
                stack.pop_back();
                // The columns between the new stack top and the popped one were at least as tall,
                // so the rectangle reaches back over them.
                int left = stack.empty() ? 0 : stack.back() + 1;
                Rect r{left, y + 1 - height, x, y + 1};
                if (r.area() > best.area()) best = r;
            }
            stack.push_back(x);
        }
    }
    // A side on the image border has no neighbour to be filtered with and stays. An inner 40x30
    // block becomes 38x28, 1064 pixels, and it is this narrowed area that minArea is tested
    // against.
    if (best.x0 > 0) ++best.x0;
    if (best.y0 > 0) ++best.y0;
    if (best.x1 < w) --best.x1;
    if (best.y1 < h) --best.y1;
    if (best.area() < minArea) return Rect{};
    return best;
}

void KeepColumns(Sprite* s, double halfWidth) {
    const double centre = s->pivot[0] * s->width, reach = halfWidth * s->ppu;
    // Rounds outwards so partly covered columns stay. With width 400, pivot 0.5, ppu 192 and
    // halfWidth 1, centre is 200 and reach 192: columns 8 to 392, then 5 to 395 with the margin.
    const int x0 = static_cast<int>(std::floor(centre - reach)) - kKeepMargin;
    const int x1 = static_cast<int>(std::ceil(centre + reach)) + kKeepMargin;
    s->trim.x0 = std::max(s->trim.x0, x0);
    s->trim.x1 = std::max(s->trim.x0 + 1, std::min(s->trim.x1, x1));
    // The page repeats the new edge columns around the sprite, so the core may reach them.
    s->core.x0 = std::max(s->core.x0, s->trim.x0);
    s->core.x1 = std::min(s->core.x1, s->trim.x1);
    if (s->core.x1 <= s->core.x0) s->core = {};
}

// Looks only inside the trim, so KeepColumns must run first if its cut is to count. Art with a
// transparent border fails, because TrimRect takes in one pixel of it.
bool FullyOpaque(const Sprite& s) {
    for (int y = s.trim.y0; y < s.trim.y1; ++y)
        for (int x = s.trim.x0; x < s.trim.x1; ++x)
            if (s.rgba[(static_cast<size_t>(y) * static_cast<size_t>(s.width) + static_cast<size_t>(x)) * 4 + 3] != 255) return false;
    return true;
}

bool LoadSprite(const std::string& path, Sprite* out, std::string* error) {
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!px) {
        *error = "cannot read the sprite " + path + ": " + stbi_failure_reason();
        return false;
    }
    if (w > kMaxPageSide || h > kMaxPageSide) {
        stbi_image_free(px);
        *error = path + " is " + std::to_string(w) + "x" + std::to_string(h) + " pixels; art is at most " +
                 std::to_string(kMaxPageSide) + " a side";
        return false;
    }
    out->name = std::filesystem::path(path).stem().string();
    out->width = w;
    out->height = h;
    out->rgba.assign(px, px + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(px);
    out->trim = TrimRect(out->rgba.data(), w, h);
    out->core = OpaqueCore(out->rgba.data(), w, h, kMinCoreArea);
    return true;
}

std::vector<Page> PackPages(std::vector<Sprite>& sprites) {
    std::map<std::string, std::vector<int>> small, big;
    for (size_t i = 0; i < sprites.size(); ++i) {
        const Sprite& s = sprites[i];
        (s.trim.area() >= kBigArea ? big : small)[s.group].push_back(static_cast<int>(i));
    }
    std::vector<Page> pages;
    std::set<std::string> groups;
    // The set joins both maps and sorts the group names, so groups come out in the same order
    // however the sprites were listed.
    for (auto& [g, v] : small) groups.insert(g);
    for (auto& [g, v] : big) groups.insert(g);
    for (const std::string& g : groups) {
        if (small.count(g)) PackInto(sprites, small[g], g, "", pages);
        if (big.count(g)) PackInto(sprites, big[g], g, "big", pages);
    }
    return pages;
}

std::vector<uint8_t> PagePixels(const Page& page, const std::vector<Sprite>& sprites) {
    size_t W = static_cast<size_t>(page.width);
    std::vector<uint8_t> px(W * static_cast<size_t>(page.height) * 4, 0);
    for (int i : page.sprites) {
        const Sprite& s = sprites[static_cast<size_t>(i)];
        int tw = s.trim.x1 - s.trim.x0, th = s.trim.y1 - s.trim.y0;
        for (int y = -kPad; y < th + kPad; ++y) {
            int sy = s.trim.y0 + std::clamp(y, 0, th - 1);
            const uint8_t* src = s.rgba.data() + (static_cast<size_t>(sy) * static_cast<size_t>(s.width) + static_cast<size_t>(s.trim.x0)) * 4;
            uint8_t* dst = px.data() + (static_cast<size_t>(s.y + y) * W + static_cast<size_t>(s.x - kPad)) * 4;
            for (int k = 0; k < kPad; ++k) {
                std::memcpy(dst + k * 4, src, 4);
                std::memcpy(dst + (kPad + tw + k) * 4, src + (tw - 1) * 4, 4);
            }
            std::memcpy(dst + kPad * 4, src, static_cast<size_t>(tw) * 4);
        }
    }
    return px;
}

std::vector<uint8_t> HalfSize(const std::vector<uint8_t>& rgba, int w, int h) {
    int hw = (w + 1) / 2, hh = (h + 1) / 2;
    std::vector<uint8_t> out(static_cast<size_t>(hw) * static_cast<size_t>(hh) * 4, 0);
    for (int y = 0; y < hh; ++y)
        for (int x = 0; x < hw; ++x) {
            unsigned sum[4] = {0, 0, 0, 0}, alpha = 0, n = 0;
            for (int dy = 0; dy < 2 && 2 * y + dy < h; ++dy)
                for (int dx = 0; dx < 2 && 2 * x + dx < w; ++dx) {
                    const uint8_t* p = rgba.data() + (static_cast<size_t>(2 * y + dy) * static_cast<size_t>(w) + static_cast<size_t>(2 * x + dx)) * 4;
                    for (int c = 0; c < 3; ++c) sum[c] += p[c] * unsigned(p[3]);
                    alpha += p[3];
                    ++n;
                }
            uint8_t* q = out.data() + (static_cast<size_t>(y) * static_cast<size_t>(hw) + static_cast<size_t>(x)) * 4;
            if (alpha == 0) continue;
            for (int c = 0; c < 3; ++c) q[c] = static_cast<uint8_t>((sum[c] + alpha / 2) / alpha);
            q[3] = static_cast<uint8_t>((alpha + n / 2) / n);
        }
    return out;
}

void KeepBitsPerChannel(std::vector<uint8_t>& rgba, int bits) {
    const unsigned step = 1u << (8 - bits), top = 256 - step;
    for (uint8_t& v : rgba)
        if (v != 255) v = static_cast<uint8_t>(std::min((v + step / 2) / step * step, top));
}

bool WritePng(const std::string& path, int w, int h, std::vector<uint8_t> px, std::string* error) {
    // Colour under zero alpha never shows (the renderer premultiplies); zeros compress best.
    for (size_t i = 0; i < px.size(); i += 4)
        if (px[i + 3] == 0) px[i] = px[i + 1] = px[i + 2] = 0;
    stbi_write_png_compression_level = 9;
    if (!stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4)) {
        *error = "cannot write the atlas page " + path;
        return false;
    }
    return true;
}

}  // namespace atlas
