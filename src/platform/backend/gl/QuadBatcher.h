#pragma once
// Orders a frame's quads into draw calls, with no GL in sight (so it is tested natively).
//
// Quads come in drawing order, each with its texture, the item it belongs to and its state
// (blended, tinted, sampled nearest). A batch is a run of quads drawn with one texture and one
// state. An item's quads may join an earlier batch of the same texture and state only when they
// overlap nothing drawn since that batch: the picture stays the same, in fewer draw calls.
//
//   QuadBatcher batcher;
//   batcher.Build(quads, &verts, &batches);   // verts: 4 a quad, in batch order
//   for (const QuadBatch& b : batches) draw quads [b.first, b.first + b.count) of verts
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// One corner of a quad as the shaders read it: view position, texture position, premultiplied colour.
struct QuadVertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
};

struct BatchQuad {
    uint32_t tex;   // the GL texture name
    int item;       // index of the draw item it belongs to
    bool blend, tinted, nearest;
    QuadVertex v[4];
};

struct QuadBatch {
    uint32_t tex;
    bool blend, tinted, nearest;
    size_t first, count;   // in quads of the vertex list
};

class QuadBatcher {
public:
    // How many batches back an item may look for one to join.
    static constexpr size_t kLookBack = 8;

    void Build(const std::vector<BatchQuad>& quads, std::vector<QuadVertex>* verts, std::vector<QuadBatch>* batches);

private:
    static constexpr size_t kNone = ~size_t{0};
    // The quads of one item on one texture and state, with their bounds.
    struct Run {
        size_t first, count;   // in quads
        float x0, y0, x1, y1;
        size_t next = kNone;   // the group's next run
    };
    // Runs chained through Run::next, so a frame's groups allocate nothing.
    struct Group {
        uint32_t tex;
        bool blend, tinted, nearest;
        size_t firstRun, lastRun;
        float x0, y0, x1, y1;   // the bounds of all its runs: most looks back miss them whole
    };
    std::vector<Run> runs_;
    std::vector<Group> groups_;
};

}  // namespace platform
