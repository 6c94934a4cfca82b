// The floor any SDL2 + OpenGL ES 2 program pays, for bench_startup to hold the game against:
//
//   minimal_window first-frame WxH        open a window, clear it, swap, say so on stderr, exit
//   minimal_window quads WxH SECONDS      the same window drawing 300 textured quads a frame
//                                         (one 512x512 texture) for SECONDS, vsync or 60 fps
//
// The window asks for what the game's window asks for (GLES 2.0, double buffered, 8-bit colour,
// no depth buffer, vsync), so the two differ only by what the game itself does.
#include <GLES2/gl2.h>
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

int Fail(const char* what) {
    std::fprintf(stderr, "minimal_window: %s: %s\n", what, SDL_GetError());
    return 1;
}

GLuint Shader(GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    return s;
}

// Textured quads in clip space, a frame of them, until the time is up.
void DrawQuads(SDL_Window* window, int w, int h, double seconds) {
    const char* vs = "attribute vec2 p; attribute vec2 t; varying vec2 vt; void main() { vt = t; gl_Position = vec4(p, 0.0, 1.0); }";
    const char* fs = "precision mediump float; varying vec2 vt; uniform sampler2D s; void main() { gl_FragColor = texture2D(s, vt); }";
    GLuint prog = glCreateProgram();
    glAttachShader(prog, Shader(GL_VERTEX_SHADER, vs));
    glAttachShader(prog, Shader(GL_FRAGMENT_SHADER, fs));
    glBindAttribLocation(prog, 0, "p");
    glBindAttribLocation(prog, 1, "t");
    glLinkProgram(prog);
    glUseProgram(prog);

    constexpr int kTex = 512, kQuads = 300;
    std::vector<unsigned char> texels(kTex * kTex * 4);
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<unsigned char>((i * 2654435761u) >> 24);
    GLuint tex;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kTex, kTex, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, w, h);

    std::vector<float> verts;
    std::vector<unsigned short> index;
    for (int q = 0; q < kQuads; ++q) {
        float x = -1.0f + 1.8f * static_cast<float>(q % 17) / 17, y = -1.0f + 1.8f * static_cast<float>(q % 23) / 23;
        const float corners[4][4] = {{x, y, 0, 0}, {x + 0.2f, y, 1, 0}, {x + 0.2f, y + 0.12f, 1, 1}, {x, y + 0.12f, 0, 1}};
        for (const auto& c : corners) verts.insert(verts.end(), c, c + 4);
        const unsigned short base = static_cast<unsigned short>(q * 4);
        for (unsigned short k : {0, 1, 2, 0, 2, 3}) index.push_back(static_cast<unsigned short>(base + k));
    }
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(float)), verts.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(index.size() * 2), index.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));

    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    auto deadline = Clock::now();
    while (Clock::now() < end) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {}
        glClearColor(0.1f, 0.1f, 0.1f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(index.size()), GL_UNSIGNED_SHORT, nullptr);
        SDL_GL_SwapWindow(window);
        deadline += std::chrono::microseconds(16667);
        if (deadline > Clock::now()) std::this_thread::sleep_until(deadline);
        else deadline = Clock::now();
    }
}

}  // namespace

int main(int argc, char** argv) {
    int w = 540, h = 960;
    const bool quads = argc >= 4 && std::strcmp(argv[1], "quads") == 0;
    if (argc < 3 || (!quads && std::strcmp(argv[1], "first-frame") != 0) || std::sscanf(argv[2], "%dx%d", &w, &h) != 2) {
        std::fprintf(stderr, "usage: minimal_window first-frame WxH | quads WxH SECONDS\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return Fail("cannot start SDL's video");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_Window* window = SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_OPENGL);
    if (!window) return Fail("cannot open a window");
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) return Fail("cannot get an OpenGL ES 2.0 context");
    SDL_GL_SetSwapInterval(1);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    std::fprintf(stderr, "minimal_window: first frame presented\n");
    if (quads) DrawQuads(window, w, h, std::atof(argv[3]));
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
