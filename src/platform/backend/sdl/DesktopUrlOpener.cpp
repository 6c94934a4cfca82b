/*
 * Opens a URL only after a child process has named a handler for its scheme. Open checks the URL,
 * StartQuery spawns the child with its output on a pipe, and the query waits in pending_ until
 * Poll, through Settle, finds it ended or past its deadline. Open does not wait for the answer, so
 * a queued callback runs only if Poll keeps being called. A query in pending_ owns an unreaped
 * child and an open pipe end, which Settle or the destructor gives up.
 */
#include "platform/backend/sdl/DesktopUrlOpener.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

extern char** environ;

namespace platform {

namespace {

constexpr std::size_t kMaxAnswer = 4096;  // the answer is one short line; more is not read

}  // namespace

struct DesktopUrlOpener::Query {
    std::string url;
    std::string scheme;
    Done done;
    pid_t pid = -1;
    int fd = -1;  // read end of the query's standard output, non-blocking
    std::string answer;
    std::chrono::steady_clock::time_point deadline;
};

DesktopUrlOpener::DesktopUrlOpener(std::string queryProgram) : queryProgram_(std::move(queryProgram)) {}

DesktopUrlOpener::~DesktopUrlOpener() {
    for (const auto& q : pending_) {
        // The child is killed and then reaped, so it is not left as a zombie; the wait is repeated
        // when a signal interrupts it.
        kill(q->pid, SIGKILL);
        while (waitpid(q->pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        close(q->fd);
    }
}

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

void DesktopUrlOpener::Open(const std::string& url, Done done) {
    auto fail = [&done](const std::string& why) {
        if (done) done(false, why);
    };
    const std::string scheme = SchemeOf(url);
    if (scheme.empty()) return fail("cannot open '" + url + "': it does not start with a scheme such as https:");
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) return fail("cannot open a URL with control characters in it");

    auto q = std::make_unique<Query>();
    q->url = url;
    q->scheme = scheme;
    // From here the callback lives in the query, so the fail helper, which refers to the
    // moved-from done, must not be used. A query that cannot start reports before Open returns.
    q->done = std::move(done);
    std::string why;
    if (!StartQuery(*q, &why)) {
        if (q->done) q->done(false, "cannot open " + url + ": " + why);
        return;
    }
    pending_.push_back(std::move(q));
}

// Starts `xdg-mime query default x-scheme-handler/<scheme>` with its output on a pipe.
bool DesktopUrlOpener::StartQuery(Query& q, std::string* error) const {
    int fds[2];
    // Both ends close on exec, so other programs started meanwhile do not inherit them; the dup2
    // below gives this child a standard output without that flag.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        *error = std::string("cannot ask the desktop for a handler: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string mime = "x-scheme-handler/" + q.scheme;
    std::vector<char*> argv = {const_cast<char*>(queryProgram_.c_str()), const_cast<char*>("query"),
                               const_cast<char*>("default"), mime.data(), nullptr};
    const int rc = posix_spawnp(&q.pid, queryProgram_.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        *error = "cannot ask the desktop which application opens '" + q.scheme + ":' links: " + queryProgram_ + " " +
                 (rc == ENOENT ? std::string("is not installed (install xdg-utils)") : std::strerror(rc));
        return false;
    }
    // ReadAnswer loops until read has nothing to give; on a blocking pipe that would hold up the
    // frame until the child wrote or exited.
    fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    q.fd = fds[0];
    q.deadline = std::chrono::steady_clock::now() + kQueryLimit;
    return true;
}

// Takes what the query has written so far without waiting.
void DesktopUrlOpener::ReadAnswer(Query& q) {
    char buf[256];
    for (;;) {
        const ssize_t n = read(q.fd, buf, sizeof buf);
        if (n > 0) {
            // Past the cap the pipe is still drained but the bytes are dropped, so a talkative
            // child does not block on a full pipe. The size is tested before appending: 4095
            // stored bytes can still grow to 4351.
            if (q.answer.size() < kMaxAnswer) q.answer.append(buf, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return;  // nothing more for now, or the end
    }
}

bool DesktopUrlOpener::Settle(Query& q, std::string* error) const {
    ReadAnswer(q);
    int status = 0;
    const pid_t ended = waitpid(q.pid, &status, WNOHANG);
    // Zero means the child still runs, and an interrupted call is treated the same way.
    if (ended == 0 || (ended < 0 && errno == EINTR)) {
        if (std::chrono::steady_clock::now() < q.deadline) return false;  // ask again next frame
        kill(q.pid, SIGKILL);
        while (waitpid(q.pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        close(q.fd);
        *error = "cannot open " + q.url + ": " + queryProgram_ + " did not answer which application opens '" +
                 q.scheme + ":' links";
        return true;
    }
    ReadAnswer(q);  // what it wrote just before it ended
    close(q.fd);
    std::string& answer = q.answer;
    while (!answer.empty() && std::isspace(static_cast<unsigned char>(answer.back()))) answer.pop_back();
    // A failed waitpid leaves status at 0, which would read as a normal exit with code 0, so ended
    // is tested first. Exit code 0 with a blank answer also counts as no handler.
    if (ended < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || answer.empty()) {
        *error = "cannot open " + q.url + ": no application on this desktop opens '" + q.scheme + ":' links";
        return true;
    }
    if (SDL_OpenURL(q.url.c_str()) != 0) *error = "cannot open " + q.url + ": " + SDL_GetError();
    return true;
}

void DesktopUrlOpener::Poll() {
    // Answers are handed out after the list is settled: a caller may open another URL from its
    // callback (the store page after a failed deep link).
    std::vector<std::pair<Done, std::string>> answered;
    for (auto it = pending_.begin(); it != pending_.end();) {
        std::string error;
        if (!Settle(**it, &error)) {
            ++it;
            continue;
        }
        answered.emplace_back(std::move((*it)->done), std::move(error));
        it = pending_.erase(it);
    }
    // An empty error means the URL was handed over, so it doubles as the success flag.
    for (auto& [done, error] : answered)
        if (done) done(error.empty(), error);
}

}  // namespace platform
