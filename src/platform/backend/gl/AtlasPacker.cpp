/*
 * Place works in two steps: it looks through the existing shelves for the tightest fit, and when
 * none suits, it starts a new shelf on the first page with enough rows left. Shelves and pages
 * only grow, so earlier spots stay valid.
 */
#include "platform/backend/gl/AtlasPacker.h"

namespace platform {

AtlasPacker::Spot AtlasPacker::Place(int w, int h) {
    Spot spot;
    if (w <= 0 || h <= 0 || w > pageSize_ || h > pageSize_) return spot;
    // Best fit: the existing shelf that wastes the least height.
    int bestPage = -1, bestShelf = -1, bestWaste = pageSize_ + 1;
    for (int p = 0; p < static_cast<int>(pages_.size()); ++p) {
        auto& shelves = pages_[static_cast<size_t>(p)].shelves;
        for (int s = 0; s < static_cast<int>(shelves.size()); ++s) {
            const Shelf& sh = shelves[static_cast<size_t>(s)];
            if (sh.height >= h && pageSize_ - sh.used >= w && sh.height - h < bestWaste) {
                bestPage = p;
                bestShelf = s;
                bestWaste = sh.height - h;
            }
        }
    }
    // A shelf much taller than the item wastes a band; open a fresh shelf if one fits instead.
    if (bestPage >= 0 && bestWaste > h) {
        for (int p = 0; p < static_cast<int>(pages_.size()); ++p)
            if (pageSize_ - pages_[static_cast<size_t>(p)].top >= h) {
                bestPage = -1;
                break;
            }
    }
    if (bestPage < 0) {
        int target = -1;
        for (int p = 0; p < static_cast<int>(pages_.size()); ++p)
            if (pageSize_ - pages_[static_cast<size_t>(p)].top >= h) {
                target = p;
                break;
            }
        if (target < 0) {
            pages_.emplace_back();
            target = static_cast<int>(pages_.size()) - 1;
        }
        Page& page = pages_[static_cast<size_t>(target)];
        page.shelves.push_back({page.top, h, 0});
        page.top += h;
        bestPage = target;
        bestShelf = static_cast<int>(page.shelves.size()) - 1;
    }
    Shelf& sh = pages_[static_cast<size_t>(bestPage)].shelves[static_cast<size_t>(bestShelf)];
    spot.page = bestPage;
    spot.x = sh.used;
    spot.y = sh.y;
    sh.used += w;
    return spot;
}

}  // namespace platform
