#include "platform/backend/gl/QuadBatcher.h"

#include <algorithm>

namespace platform {

namespace {

bool SameState(const BatchQuad& a, const BatchQuad& b) {
    return a.tex == b.tex && a.blend == b.blend && a.tinted == b.tinted && a.nearest == b.nearest;
}

}  // namespace

void QuadBatcher::Build(const std::vector<BatchQuad>& quads, std::vector<QuadVertex>* verts, std::vector<QuadBatch>* batches) {
    verts->clear();
    verts->reserve(quads.size() * 4);
    batches->clear();
    // 1. Runs: consecutive quads of one item with one texture and state.
    runs_.clear();
    for (size_t k = 0; k < quads.size(); ++k) {
        const BatchQuad& q = quads[k];
        if (runs_.empty() || quads[runs_.back().first].item != q.item || !SameState(quads[runs_.back().first], q))
            runs_.push_back({k, 0, 1e30f, 1e30f, -1e30f, -1e30f, kNone});
        Run& r = runs_.back();
        ++r.count;
        for (const QuadVertex& v : q.v) {
            r.x0 = std::min(r.x0, v.x);
            r.y0 = std::min(r.y0, v.y);
            r.x1 = std::max(r.x1, v.x);
            r.y1 = std::max(r.y1, v.y);
        }
    }
    // 2. Groups: each run joins the nearest earlier group of its state, looking back past groups
    // it does not overlap only; otherwise it starts a group of its own.
    groups_.clear();
    for (size_t r = 0; r < runs_.size(); ++r) {
        const Run& run = runs_[r];
        const BatchQuad& q = quads[run.first];
        size_t target = groups_.size();
        for (size_t g = groups_.size(), steps = 0; g-- > 0 && steps < kLookBack; ++steps) {
            const Group& group = groups_[g];
            if (group.tex == q.tex && group.blend == q.blend && group.tinted == q.tinted && group.nearest == q.nearest) {
                target = g;
                break;
            }
            if (!(run.x0 < group.x1 && group.x0 < run.x1 && run.y0 < group.y1 && group.y0 < run.y1)) continue;
            bool overlaps = false;
            for (size_t o = group.firstRun; o != kNone; o = runs_[o].next) {
                const Run& other = runs_[o];
                if (run.x0 < other.x1 && other.x0 < run.x1 && run.y0 < other.y1 && other.y0 < run.y1) {
                    overlaps = true;
                    break;
                }
            }
            if (overlaps) break;
        }
        if (target == groups_.size()) {
            groups_.push_back({q.tex, q.blend, q.tinted, q.nearest, r, r, run.x0, run.y0, run.x1, run.y1});
            continue;
        }
        Group& joined = groups_[target];
        runs_[joined.lastRun].next = r;
        joined.lastRun = r;
        joined.x0 = std::min(joined.x0, run.x0);
        joined.y0 = std::min(joined.y0, run.y0);
        joined.x1 = std::max(joined.x1, run.x1);
        joined.y1 = std::max(joined.y1, run.y1);
    }
    // 3. A batch a group, its quads' corners in group order.
    for (const Group& g : groups_) {
        batches->push_back({g.tex, g.blend, g.tinted, g.nearest, verts->size() / 4, 0});
        for (size_t r = g.firstRun; r != kNone; r = runs_[r].next)
            for (size_t k = runs_[r].first; k < runs_[r].first + runs_[r].count; ++k) {
                verts->insert(verts->end(), quads[k].v, quads[k].v + 4);
                ++batches->back().count;
            }
    }
}

}  // namespace platform
