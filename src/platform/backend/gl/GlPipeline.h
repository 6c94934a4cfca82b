#pragma once
// The GL side of drawing quads: the two sprite programs (tinted, and untinted for texels as they
// are), the vertex and index buffers, the fixed draw state and the draw call itself. The state a
// frame sets again and again (a texture's filter, the vertex pointers) is only set when it changes.
#include <GLES2/gl2.h>

#include <cstddef>
#include <string>
#include <unordered_map>

#include "platform/backend/gl/QuadBatcher.h"

namespace platform {

class GlPipeline {
public:
    static constexpr int kMaxQuadsPerBatch = 8192;   // 32768 vertices: 16-bit indices suffice

    GlPipeline() = default;
    ~GlPipeline();
    GlPipeline(const GlPipeline&) = delete;
    GlPipeline& operator=(const GlPipeline&) = delete;

    // Links both programs and fills the index buffer; false and a message on failure.
    bool Init(std::string* error);
    bool ready() const { return programs_[0] != 0; }

    // The fixed state every draw runs with. A software GL builds its pipelines for the state as a
    // whole (dithering included), so the warm-up sets exactly this too.
    static void SetDrawState();
    // Both programs with this view scale, texture unit 0 and the vertex layout. A program's
    // uniforms are set only when they change: a software GL revalidates its whole pipeline at
    // every program switch and constant upload.
    void Bind(float scaleX, float scaleY);
    // 0: multiplies by the vertex colour; 1: draws texels as they are. Set only when another is current.
    void UseProgram(int k);
    // A linear-filtered, clamped texture of RGBA8 texels (LUMINANCE_ALPHA8 for glyphs, BGRA8 for
    // offscreen targets), bound on return. Every texture drawn is made and deleted here, so the
    // filter each one has is known.
    GLuint MakeTexture(int w, int h, const void* pixels, GLenum format = GL_RGBA);
    void DeleteTexture(GLuint tex);
    // Binds the texture with nearest or linear sampling.
    void BindTexture(GLuint tex, bool nearest);
    // Binds the texture as it is (to upload to it).
    void BindTexture(GLuint tex);
    // Hands this frame's vertices to the GL.
    void Upload(const QuadVertex* verts, size_t count);
    // Draws quads [first, first + count) of the uploaded vertices; returns the draw calls made.
    int Draw(size_t first, size_t count);
    // A software GL (Mesa's llvmpipe) keeps a deleted texture's memory while the last draw's state
    // still names it, until the next draw. A draw of nothing on this (live) texture lets it go now.
    void DrawNothingWith(GLuint tex);

private:
    GLuint programs_[2] = {0, 0};
    GLint uScale_[2] = {-1, -1}, uTex_[2] = {-1, -1};
    float scale_[2][2] = {};                     // the view scale each program holds
    bool scaleSet_[2] = {false, false};
    int current_ = -1;                           // the program in use; -1 unknown
    GLuint vbo_ = 0, ibo_ = 0;
    std::unordered_map<GLuint, bool> filters_;   // texture -> sampled nearest
    GLuint bound_ = 0;
    bool boundKnown_ = false;
    const char* pointers_ = nullptr;             // where the vertex pointers point now
    bool pointersSet_ = false;
};

}  // namespace platform
