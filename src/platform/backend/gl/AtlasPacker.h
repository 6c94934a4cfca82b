#pragma once
// Places rectangles on square texture pages (shelf packing), so sprites and glyphs share a few
// textures and a frame needs only a handful of draw calls. Space is never given back: file art
// and baked glyphs live as long as the renderer.
//
//   platform::AtlasPacker packer(2048);
//   auto spot = packer.Place(w, h);   // spot.page, spot.x, spot.y; a new page opens when needed
#include <cstddef>
#include <vector>

namespace platform {

class AtlasPacker {
public:
    struct Spot {
        int page = -1, x = 0, y = 0;
    };
    explicit AtlasPacker(int pageSize) : pageSize_(pageSize) {}

    // A free w x h rectangle; page -1 when it is larger than a page.
    Spot Place(int w, int h);
    int pageSize() const { return pageSize_; }

private:
    struct Shelf {
        int y, height, used;
    };
    struct Page {
        std::vector<Shelf> shelves;
        int top = 0;   // first row below the last shelf
    };
    int pageSize_;
    std::vector<Page> pages_;
};

}  // namespace platform
