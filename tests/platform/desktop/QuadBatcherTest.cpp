// The order of draw calls, with no GL: a quad drawn over another stays over it, whatever joins
// whose batch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/gl/QuadBatcher.h"

namespace platform {
namespace {

struct Square {
    uint32_t tex;
    float x, y;        // lower-left corner; each square is one unit a side
    bool blend = true;
};

// One quad an item, in drawing order.
std::vector<BatchQuad> Quads(const std::vector<Square>& squares) {
    std::vector<BatchQuad> out;
    for (size_t i = 0; i < squares.size(); ++i) {
        const Square& s = squares[i];
        BatchQuad q{s.tex, static_cast<int>(i), s.blend, false, false, {}};
        const float xs[4] = {s.x, s.x + 1, s.x + 1, s.x}, ys[4] = {s.y, s.y, s.y + 1, s.y + 1};
        for (int k = 0; k < 4; ++k) q.v[k] = {xs[k], ys[k], 0, 0, 255, 255, 255, 255};
        out.push_back(q);
    }
    return out;
}

// The batches as "texture:quads" in draw order, and which square each drawn quad was (by x, y).
std::string Drawn(const std::vector<Square>& squares) {
    QuadBatcher batcher;
    std::vector<QuadVertex> verts;
    std::vector<QuadBatch> batches;
    batcher.Build(Quads(squares), &verts, &batches);
    std::string out;
    for (const QuadBatch& b : batches) {
        out += (out.empty() ? "" : " ") + std::to_string(b.tex) + ":";
        for (size_t q = b.first; q < b.first + b.count; ++q)
            out += "(" + std::to_string(static_cast<int>(verts[q * 4].x)) + "," + std::to_string(static_cast<int>(verts[q * 4].y)) + ")";
    }
    return out;
}

TEST(QuadBatcher, JoinsAnEarlierBatchOnlyPastWhatItDoesNotOverlap) {
    struct Case {
        const char* what;
        std::vector<Square> squares;
        const char* drawn;
    };
    const Case cases[] = {
        {"A, then B over it, then A again over B: three draw calls in that order",
         {{1, 0, 0}, {2, 0.5f, 0}, {1, 0.9f, 0}}, "1:(0,0) 2:(0,0) 1:(0,0)"},
        {"A, B beside it, A again beside both: A's two in one call, before B",
         {{1, 0, 0}, {2, 2, 0}, {1, 4, 0}}, "1:(0,0)(4,0) 2:(2,0)"},
        {"the second A overlaps B only: it may not move below B",
         {{1, 0, 0}, {2, 4, 0}, {1, 4.5f, 0.5f}}, "1:(0,0) 2:(4,0) 1:(4,0)"},
        {"the same texture blended and opaque are two states",
         {{1, 0, 0}, {1, 2, 0, false}}, "1:(0,0) 1:(2,0)"},
        {"touching edges do not overlap", {{1, 0, 0}, {2, 1, 0}, {1, 2, 0}}, "1:(0,0)(2,0) 2:(1,0)"},
    };
    for (const Case& c : cases) EXPECT_EQ(Drawn(c.squares), c.drawn) << c.what;
}

TEST(QuadBatcher, LooksBackNoFurtherThanItsLimit) {
    // A, then kLookBack squares of other textures beside it, then A again: too far back to join.
    std::vector<Square> squares{{1, 0, 0}};
    for (size_t k = 0; k < QuadBatcher::kLookBack; ++k) squares.push_back({static_cast<uint32_t>(10 + k), 2.0f * (k + 1), 0});
    squares.push_back({1, 40, 0});
    std::string drawn = Drawn(squares);
    EXPECT_TRUE(drawn.starts_with("1:(0,0) ") && drawn.ends_with(" 1:(40,0)")) << drawn;
    // One nearer: it joins.
    squares.erase(squares.end() - 2);
    drawn = Drawn(squares);
    EXPECT_TRUE(drawn.starts_with("1:(0,0)(40,0) ")) << drawn;
}

}  // namespace
}  // namespace platform
