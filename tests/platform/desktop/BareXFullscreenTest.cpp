// F11 on an X server with no window manager (a kiosk, a bare Xvfb): nobody carries out a
// fullscreen request there, so the game must make the window cover the screen itself, lay the
// picture out for the window's real size, and give the window back at the next F11.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/render/ViewLayout.h"
#include "platform/backend/sdl/DesktopBackend.h"
#include "platform/core/World.h"
#include "platform/scene/BehaviourRegistry.h"

// Last: Xlib's macros (None, Status...) would break the engine's headers.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// An Xvfb of its own on a display number the server picks (-displayfd), stopped at the end, and
// by the kernel should this test die first.
class OwnXServer {
public:
    OwnXServer(int width, int height) {
        int out[2];
        if (pipe(out) != 0) return;
        std::string fd = std::to_string(out[1]), screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(out[0]);
            int quiet = open("/dev/null", O_RDWR);
            dup2(quiet, 0);
            dup2(quiet, 1);
            dup2(quiet, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", nullptr);
            _exit(127);
        }
        close(out[1]);
        if (pid_ < 0) {
            close(out[0]);
            return;
        }
        // The server writes its display number once it takes connections; give it 20 s.
        std::string number;
        pollfd p{out[0], POLLIN, 0};
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        char c = 0;
        bool ended = false;   // the pipe closed: Xvfb exited (or never started)
        while (std::chrono::steady_clock::now() < until && poll(&p, 1, 200) >= 0) {
            if (!(p.revents & (POLLIN | POLLHUP))) continue;
            ended = read(out[0], &c, 1) != 1;
            if (ended || c == '\n') break;
            number += c;
        }
        close(out[0]);
        if (c == '\n' && !number.empty()) {
            display_ = ":" + number;
            return;
        }
        int status = 0;
        if (ended && waitpid(pid_, &status, 0) == pid_) {
            pid_ = -1;
            missing_ = WIFEXITED(status) && WEXITSTATUS(status) == 127;
        }
    }
    ~OwnXServer() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    bool missing() const { return missing_; }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    bool missing_ = false;
    std::string display_;
};

// Whether the window shows a drawn picture near its bottom-right corner (a frame laid out for a
// smaller window, or no frame since, leaves it black).
bool PictureReachesBottomRight(SDL_Window* window, const XWindowAttributes& a) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    XSync(info.info.x11.display, False);
    XImage* image = XGetImage(info.info.x11.display, info.info.x11.window, a.width * 3 / 4, a.height * 3 / 4, a.width / 4,
                              a.height / 4, AllPlanes, ZPixmap);
    if (!image) return false;
    bool drawn = false;
    for (int y = 0; y < image->height && !drawn; y += 8)
        for (int x = 0; x < image->width && !drawn; x += 8) drawn = (XGetPixel(image, x, y) & 0xffffff) != 0;
    XDestroyImage(image);
    return drawn;
}

// The game window as the X server has it.
XWindowAttributes RealWindow(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    XWindowAttributes a{};
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a);
    return a;
}

struct BareX : ::testing::Test {
    OwnXServer server{1080, 1920};
    platform::AssetCatalog assets{RB_ASSET_DIR};
    platform::BehaviourRegistry registry;
    platform::World world{assets, registry};
    std::unique_ptr<platform::Backend> backend;
    SDL_Window* window = nullptr;

    void SetUp() override {
        if (server.missing()) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb): no bare X server to try F11 on";
        ASSERT_FALSE(server.display().empty()) << "Xvfb did not start within 20 s";
        ::setenv("DISPLAY", server.display().c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        ::setenv("ALSOFT_DRIVERS", "null", 1);
        // Nothing of the machine's own message buses (libdbus keeps what it read for the process).
        ::setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent", 1);
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
        std::string error;
        backend = platform::CreateDesktopBackend(platform::DesktopOptions{540, 960}, world, &error);
        ASSERT_TRUE(backend) << error;
        window = SDL_GL_GetCurrentWindow();
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override { backend.reset(); }

    void Frame() {
        ASSERT_TRUE(backend->BeginFrame(world));
        double dt = backend->FrameDelta();
        world.Step(dt);
        backend->EndFrame(world, dt);
    }
    // Presses F11, then runs frames until the real window has the size asked for (at most 3 s).
    XWindowAttributes F11Until(int width, int height) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = SDLK_F11;
        SDL_PushEvent(&e);
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        XWindowAttributes a{};
        do {
            Frame();
            a = RealWindow(window);
        } while ((a.width != width || a.height != height) && std::chrono::steady_clock::now() < until);
        Frame();   // the frame after the change has seen every event about it
        return RealWindow(window);
    }
    // Leaves on the root window what a fullscreen-capable window manager that died leaves behind:
    // the id of its check window, now gone, and the list of what it offered.
    void ClaimADeadWindowManager() {
        Display* d = XOpenDisplay(server.display().c_str());
        ASSERT_NE(d, nullptr);
        Window root = DefaultRootWindow(d);
        Window gone = XCreateSimpleWindow(d, root, 0, 0, 1, 1, 0, 0, 0);
        Atom fullscreen = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False);
        XChangeProperty(d, root, XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&gone), 1);
        XChangeProperty(d, root, XInternAtom(d, "_NET_SUPPORTED", False), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&fullscreen), 1);
        XDestroyWindow(d, gone);
        XCloseDisplay(d);
    }
    // The picture is laid out for the window that is really there.
    void ExpectViewFits(const XWindowAttributes& a, const char* when) {
        platform::ViewRect view = platform::FitPortraitView(a.width, a.height);
        EXPECT_EQ(world.camera().screenWidth, view.width) << when;
        EXPECT_EQ(world.camera().screenHeight, view.height) << when;
        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        EXPECT_EQ(dw, a.width) << when << ": the picture is drawn for the window's own size";
        EXPECT_EQ(dh, a.height) << when;
    }
};

TEST_F(BareX, F11CoversTheScreenAndASecondF11GivesTheWindowBack) {
    Frame();
    XWindowAttributes before = RealWindow(window);
    ASSERT_EQ(before.width, 540);
    ASSERT_EQ(before.height, 960);
    ExpectViewFits(before, "at start");

    XWindowAttributes full = F11Until(1080, 1920);
    EXPECT_EQ(full.width, 1080) << "fullscreen covers the screen";
    EXPECT_EQ(full.height, 1920);
    EXPECT_EQ(full.x, 0);
    EXPECT_EQ(full.y, 0);
    ExpectViewFits(full, "fullscreen");
    EXPECT_TRUE(PictureReachesBottomRight(window, full)) << "the picture is drawn over the whole screen";

    XWindowAttributes back = F11Until(540, 960);
    EXPECT_EQ(back.width, 540) << "the second F11 gives the window back";
    EXPECT_EQ(back.height, 960);
    EXPECT_EQ(back.x, before.x);
    EXPECT_EQ(back.y, before.y);
    ExpectViewFits(back, "windowed again");
}

TEST_F(BareX, AWindowManagerThatDiedIsNoWindowManager) {
    ClaimADeadWindowManager();
    Frame();
    // Asking about the dead manager's window is an X error; the game lives on and covers the screen.
    XWindowAttributes full = F11Until(1080, 1920);
    EXPECT_EQ(full.width, 1080);
    EXPECT_EQ(full.height, 1920);
    ExpectViewFits(full, "fullscreen");
}

}  // namespace
