#pragma once
// Draws a speck with every state a frame uses (either program, blended or not, sampled nearest
// or filtered, on pages of either kind of size and on a glyph page) and clears it away: a
// software GL compiles a pipeline per state at its first use, which would otherwise land in a
// render call (0.6 ms a state from its shader cache, 40-70 ms without one, as on a first
// start; a program's first draw 8-20 ms more). What a first frame needs is built before it:
// the tinted program, filtered, on art pages (sizes not powers of two) and glyphs. The rest is
// built one state between frames, each taken up once built (the same picture until
// then): the untinted program (drawn tinted white until then), nearest sampling, then textures
// of a power-of-two size (runtime images).
#include <GLES2/gl2.h>

#include <vector>

#include "platform/backend/gl/GlPipeline.h"

namespace platform {

class PipelineWarmer {
public:
    explicit PipelineWarmer(GlPipeline& pipeline) : gl_(pipeline) {}
    ~PipelineWarmer();
    PipelineWarmer(const PipelineWarmer&) = delete;
    PipelineWarmer& operator=(const PipelineWarmer&) = delete;

    // Builds what the first frame needs and queues the rest; leaves the target cleared.
    void WarmUp();
    // Builds the next state left; drawn over by the next frame's clear.
    void WarmNext();
    bool done() const { return later_.empty(); }
    // The untinted program's states, and nearest sampling's, are built.
    bool plainBuilt() const { return plainBuilt_; }
    bool nearestBuilt() const { return nearestBuilt_; }
    // A 4x4 texture of nothing, kept for good (for GlPipeline::DrawNothingWith).
    GLuint blank() const { return specks_[1]; }

private:
    struct Case {
        int program, speck;   // speck: 0 art page (not a power of two), 1 a power of two, 2 glyphs
        bool nearest, blend;
        int Stage() const { return speck == 1 ? 3 : nearest ? 2 : program; }
    };
    // A quad of nothing in a corner, to draw each case with.
    void Begin();
    void Warm(const Case& c);

    GlPipeline& gl_;
    std::vector<Case> later_;   // by stage
    GLuint specks_[3] = {};
    bool plainBuilt_ = false, nearestBuilt_ = false;
};

}  // namespace platform
