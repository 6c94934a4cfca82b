#include "platform/backend/gl/GlPipeline.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace platform {

namespace {

const char* kVertexShader = R"(#version 100
attribute vec2 aPos;
attribute vec2 aUv;
attribute vec4 aColor;
uniform vec2 uScale;
varying vec2 vUv;
varying vec4 vColor;
void main() {
    gl_Position = vec4(aPos * uScale, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

// What both fragment shaders begin with.
#define RB_FRAGMENT_SHADER_START \
    "#version 100\n"            \
    "#ifdef GL_FRAGMENT_PRECISION_HIGH\n" \
    "precision highp float;\n"  \
    "#else\n"                   \
    "precision mediump float;\n" \
    "#endif\n"                  \
    "uniform sampler2D uTex;\n" \
    "varying vec2 vUv;\n"

// Texels and colours are premultiplied by alpha; the blend is ONE, ONE_MINUS_SRC_ALPHA.
const char* kTintedFragmentShader = RB_FRAGMENT_SHADER_START R"(varying vec4 vColor;
void main() {
    gl_FragColor = texture2D(uTex, vUv) * vColor;
}
)";

// Untinted quads (most of them) take the texel as it is: a software GL then keeps it in bytes
// and skips a colour per pixel, about a tenth of the frame there. The picture is the same.
const char* kPlainFragmentShader = RB_FRAGMENT_SHADER_START R"(void main() {
    gl_FragColor = texture2D(uTex, vUv);
}
)";
#undef RB_FRAGMENT_SHADER_START

// Both programs read the vertices the same way.
constexpr GLuint kPos = 0, kUv = 1, kColor = 2;

// True when the shader or program's status is good; else the driver's log after `what` in *error.
template <typename GetIv, typename GetLog>
bool StatusOk(GLuint object, GLenum status, GetIv getIv, GetLog getLog, const char* what, std::string* error) {
    GLint ok = 0;
    getIv(object, status, &ok);
    if (ok) return true;
    char log[1024] = {};
    getLog(object, sizeof log, nullptr, log);
    if (error) *error = std::string(what) + log;
    return false;
}

GLuint Compile(GLenum type, const char* src, std::string* error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    if (!StatusOk(s, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, "the sprite shader does not compile: ", error)) {
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// The program of the two shaders, its attributes at kPos, kUv and kColor; 0 and a message on failure.
GLuint Link(const char* vertex, const char* fragment, std::string* error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return 0;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glBindAttribLocation(p, kPos, "aPos");
    glBindAttribLocation(p, kUv, "aUv");
    glBindAttribLocation(p, kColor, "aColor");
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    if (!StatusOk(p, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, "the sprite shader does not link: ", error)) {
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace

GlPipeline::~GlPipeline() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    for (GLuint p : programs_)
        if (p) glDeleteProgram(p);
}

bool GlPipeline::Init(std::string* error) {
    const char* fragments[2] = {kTintedFragmentShader, kPlainFragmentShader};
    for (int k = 0; k < 2; ++k) {
        programs_[k] = Link(kVertexShader, fragments[k], error);
        if (!programs_[k]) return false;
        uScale_[k] = glGetUniformLocation(programs_[k], "uScale");
        uTex_[k] = glGetUniformLocation(programs_[k], "uTex");
        glUseProgram(programs_[k]);
        glUniform1i(uTex_[k], 0);   // both sample texture unit 0, always
    }
    std::vector<uint16_t> idx(static_cast<size_t>(kMaxQuadsPerBatch) * 6);
    for (int q = 0; q < kMaxQuadsPerBatch; ++q) {
        auto b = static_cast<uint16_t>(q * 4);
        uint16_t* p = &idx[static_cast<size_t>(q) * 6];
        p[0] = b; p[1] = static_cast<uint16_t>(b + 1); p[2] = static_cast<uint16_t>(b + 2);
        p[3] = b; p[4] = static_cast<uint16_t>(b + 2); p[5] = static_cast<uint16_t>(b + 3);
    }
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint16_t)), idx.data(), GL_STATIC_DRAW);
    return true;
}

GLuint GlPipeline::MakeTexture(int w, int h, const void* pixels, GLenum format) {
    GLuint t = 0;
    glGenTextures(1, &t);
    BindTexture(t);
    // Clamp and no mipmaps: what WebGL 1 allows for any texture size.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
    filters_[t] = false;
    return t;
}

void GlPipeline::DeleteTexture(GLuint tex) {
    if (!tex) return;
    glDeleteTextures(1, &tex);
    filters_.erase(tex);
    if (bound_ == tex) bound_ = 0;   // a deleted texture is unbound
}

void GlPipeline::SetDrawState() {
    glDisable(GL_CULL_FACE);
    glDisable(GL_DITHER);
    glDisable(GL_DEPTH_TEST);
}

void GlPipeline::Bind(float scaleX, float scaleY) {
    // Another renderer in this context may have made its own program current.
    current_ = -1;
    for (int k = 0; k < 2; ++k) {
        if (scaleSet_[k] && scale_[k][0] == scaleX && scale_[k][1] == scaleY) continue;
        UseProgram(k);
        glUniform2f(uScale_[k], scaleX, scaleY);
        scale_[k][0] = scaleX;
        scale_[k][1] = scaleY;
        scaleSet_[k] = true;
    }
    glActiveTexture(GL_TEXTURE0);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(kPos);
    glEnableVertexAttribArray(kUv);
    glEnableVertexAttribArray(kColor);
    // Another renderer in this context may have pointed them elsewhere.
    pointersSet_ = false;
    boundKnown_ = false;
}

void GlPipeline::UseProgram(int k) {
    if (k == current_) return;
    glUseProgram(programs_[k]);
    current_ = k;
}

void GlPipeline::BindTexture(GLuint tex) {
    if (boundKnown_ && bound_ == tex) return;
    glBindTexture(GL_TEXTURE_2D, tex);
    bound_ = tex;
    boundKnown_ = true;
}

void GlPipeline::BindTexture(GLuint tex, bool nearest) {
    BindTexture(tex);
    auto it = filters_.find(tex);
    if (it != filters_.end() && it->second == nearest) return;
    GLint f = nearest ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    filters_[tex] = nearest;
}

void GlPipeline::Upload(const QuadVertex* verts, size_t count) {
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(QuadVertex)), verts, GL_STREAM_DRAW);
}

// The vertex pointers point at the start of the window of kMaxQuadsPerBatch quads the draw starts
// in (the 16-bit indices reach that far) and the indices pick the quads inside it: a software GL
// (Mesa's llvmpipe) builds a new vertex-fetch pipeline for pointers at a new kind of offset, so
// pointers that stay put keep every frame of up to kMaxQuadsPerBatch quads on the pipelines the
// warm-up built. They are set again only when the window changes.
int GlPipeline::Draw(size_t first, size_t count) {
    int calls = 0;
    while (count > 0) {
        const size_t window = kMaxQuadsPerBatch, start = first % window;
        size_t n = std::min(count, window - start);
        const char* base = reinterpret_cast<const char*>((first - start) * 4 * sizeof(QuadVertex));
        if (!pointersSet_ || base != pointers_) {
            glVertexAttribPointer(kPos, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), base + offsetof(QuadVertex, x));
            glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), base + offsetof(QuadVertex, u));
            glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(QuadVertex), base + offsetof(QuadVertex, r));
            pointers_ = base;
            pointersSet_ = true;
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(start * 6 * sizeof(uint16_t)));
        ++calls;
        first += n;
        count -= n;
    }
    return calls;
}

void GlPipeline::DrawNothingWith(GLuint tex) {
    glUseProgram(programs_[1]);   // between frames: another renderer may have changed it
    current_ = 1;
    BindTexture(tex);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const QuadVertex none[4] = {};
    Upload(none, 4);
    glEnableVertexAttribArray(kPos);
    glEnableVertexAttribArray(kUv);
    glEnableVertexAttribArray(kColor);
    pointersSet_ = false;
    Draw(0, 1);
    glFlush();
}

}  // namespace platform
