#include "platform/backend/sdl/DesktopUrlOpener.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <vector>

extern char** environ;

namespace platform {

std::string DesktopUrlOpener::SchemeOf(const std::string& url) {
    // scheme = ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ) ":"
    size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0]))) return {};
    std::string scheme;
    for (size_t i = 0; i < colon; ++i) {
        auto c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return {};
        scheme += static_cast<char>(std::tolower(c));
    }
    return scheme;
}

bool DesktopUrlOpener::HandlerFor(const std::string& scheme, std::string* handler, std::string* error) const {
    int fds[2];
    if (pipe(fds) != 0) {
        if (error) *error = std::string("cannot ask the desktop for a handler: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string mime = "x-scheme-handler/" + scheme;
    std::vector<char*> argv = {const_cast<char*>(queryProgram_.c_str()), const_cast<char*>("query"),
                               const_cast<char*>("default"), mime.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, queryProgram_.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        if (error)
            *error = "cannot ask the desktop which application opens '" + scheme + ":' links: " + queryProgram_ + " " +
                     (rc == ENOENT ? std::string("is not installed (install xdg-utils)") : std::strerror(rc));
        return false;
    }
    // The answer is one short line; a query that hangs is given up after two seconds, so the
    // game's frame loop never waits long on the desktop.
    std::string out;
    char buf[256];
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    bool timedOut = false;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        pollfd p{fds[0], POLLIN, 0};
        int ready = left > 0 ? poll(&p, 1, static_cast<int>(left)) : 0;
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            timedOut = ready == 0;
            break;
        }
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n > 0) out.append(buf, static_cast<size_t>(n));
        else if (n < 0 && errno == EINTR) continue;
        else break;
        if (out.size() > 4096) break;
    }
    close(fds[0]);
    if (timedOut) kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut) {
        if (error) *error = queryProgram_ + " did not answer which application opens '" + scheme + ":' links";
        return false;
    }
    while (!out.empty() && std::isspace(static_cast<unsigned char>(out.back()))) out.pop_back();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || out.empty()) {
        if (error) *error = "no application on this desktop opens '" + scheme + ":' links";
        return false;
    }
    if (handler) *handler = out;
    return true;
}

bool DesktopUrlOpener::Open(const std::string& url, std::string* error) {
    std::string scheme = SchemeOf(url);
    if (scheme.empty()) {
        if (error) *error = "cannot open '" + url + "': it does not start with a scheme such as https:";
        return false;
    }
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) {
            if (error) *error = "cannot open a URL with control characters in it";
            return false;
        }
    std::string why;
    if (!HandlerFor(scheme, nullptr, &why)) {
        if (error) *error = "cannot open " + url + ": " + why;
        return false;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        if (error) *error = "cannot open " + url + ": " + SDL_GetError();
        return false;
    }
    return true;
}

}  // namespace platform
