#include "app/ReplayRecorder.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "app/FrameInput.h"
#include "app/ReplayFile.h"
#include "app/TextNumbers.h"
#include "app/Trace.h"
#include "platform/core/World.h"

namespace rb::app {

namespace {

std::string OptionalText(const char* key, const std::optional<std::string>& text) {
    return std::string(key) + " " + (text ? QuoteText(*text) : "none") + "\n";
}

// The view's size, and its safe-area insets when it has any (top, right, bottom, left).
std::string ViewText(int width, int height, const platform::SafeInsets& a) {
    std::string text = std::to_string(width);
    text.append(" ").append(std::to_string(height));
    if (!(a == platform::SafeInsets{}))
        for (int side : {a.top, a.right, a.bottom, a.left}) text.append(" ").append(std::to_string(side));
    return text;
}

}  // namespace

ReplayRecorder::ReplayRecorder(const ReplayStart& start, long maxFrames)
    : lastWidth_(start.viewWidth), lastHeight_(start.viewHeight), lastSafeArea_(start.safeArea), maxFrames_(maxFrames) {
    text_ = std::string(kReplayMagic) + " " + std::to_string(kReplayFormat) + "\n";
    text_ += "build " + QuoteText(start.build) + "\n";
    text_ += "seed " + std::to_string(start.seed) + "\n";
    text_ += "view " + ViewText(start.viewWidth, start.viewHeight, start.safeArea) + "\n";
    text_ += OptionalText("config", start.config);
    text_ += OptionalText("prefs", start.prefs);
}

void ReplayRecorder::Append(const std::string& line) { text_ += line; }

void ReplayRecorder::Pause(bool paused) {
    if (!full_) pending_ += paused ? "p 1\n" : "p 0\n";
}

void ReplayRecorder::Command(const std::string& name, const std::vector<std::string>& args) {
    if (full_) return;
    pending_ += "c " + name;
    for (const std::string& a : args) pending_ += " " + a;
    pending_ += "\n";
}

void ReplayRecorder::HttpAnswer(int request, long frame, const std::string& url, int status, const std::string& error,
                                const std::vector<std::uint8_t>& body) {
    if (full_) return;
    FlushRun();
    Append("h " + std::to_string(request) + " " + (frame < 0 ? std::string("start") : std::to_string(frame)) + " " +
           QuoteText(url) + " " + std::to_string(status) + " " + QuoteText(error) + " " + (body.empty() ? "-" : Base64(body)) +
           "\n");
}

void ReplayRecorder::FlushRun() {
    if (runCount_ == 0) return;
    std::string line = "n ";
    line.append(std::to_string(runCount_));
    if (runDt_ != lastDt_) line.append(" ").append(ExactText(runDt_));
    lastDt_ = runDt_;
    Append(line + "\n");
    runCount_ = 0;
}

void ReplayRecorder::BeforeFrame(const platform::InputState& input, int viewWidth, int viewHeight,
                                 const platform::SafeInsets& safeArea, double dt) {
    if (full_) return;
    if (viewWidth != lastWidth_ || viewHeight != lastHeight_ || !(safeArea == lastSafeArea_)) {
        pending_ += "v " + ViewText(viewWidth, viewHeight, safeArea) + "\n";
        lastWidth_ = viewWidth;
        lastHeight_ = viewHeight;
        lastSafeArea_ = safeArea;
    }
    if (!SameInput(lastInput_, input)) {
        std::string changes;
        WriteInputChanges(lastInput_, input, &changes);
        pending_ += "i" + changes + "\n";
        lastInput_ = input;
    }
    if (!pending_.empty() || dt != runDt_ || runCount_ == 0) {
        FlushRun();
        Append(pending_);
        pending_.clear();
        runDt_ = dt;
    }
    ++runCount_;
    ++frames_;
}

void ReplayRecorder::AfterFrame(platform::World& world, const platform::DriverHooks& hooks) {
    if (full_) return;
    const long frame = world.time().frameCount();
    const bool bounded = frames_ >= maxFrames_ || text_.size() + pending_.size() > kMaxBytes;
    if (frame % kReplayCheckEvery != 0 && !bounded) return;
    FlushRun();
    std::string digest;
    const bool withDigest = bounded || frame % (kReplayCheckEvery * kReplayDigestEvery) == 0;
    const uint64_t hash = StateCheck(world, hooks, withDigest ? &digest : nullptr);
    Append("k " + std::to_string(frame) + " " + HashText(hash) + (withDigest ? " " + digest : "") + "\n");
    if (bounded) {
        // The session goes on; its recording ends here.
        text_ += "full\n";
        full_ = true;
    }
}

std::string ReplayRecorder::Text(const std::optional<std::string>& endState) const {
    std::string out = text_;
    if (full_) return out;
    if (runCount_ > 0) {
        out.append("n ").append(std::to_string(runCount_));
        if (runDt_ != lastDt_) out.append(" ").append(ExactText(runDt_));
        out += "\n";
    }
    out += endState ? "e " + *endState + "\n" : std::string("cut\n");
    return out;
}

void ReplayRecorder::WriteCut(int fd) const {
    auto put = [fd](const char* data, size_t size) {
        while (size > 0) {
            const ssize_t n = ::write(fd, data, size);
            if (n <= 0) return;
            data += n;
            size -= static_cast<size_t>(n);
        }
    };
    put(text_.data(), text_.size());
    if (full_) return;
    if (runCount_ > 0) {
        // The frames of the last run, with the time step they ran at (the number of frames is all
        // that is known for sure: the step is written whenever it changed).
        char line[64];
        const int n = std::snprintf(line, sizeof line, "n %ld", runCount_);
        put(line, static_cast<size_t>(n));
        if (runDt_ != lastDt_) {
            const std::string dt = std::string(" ").append(ExactText(runDt_));
            put(dt.data(), dt.size());
        }
        put("\n", 1);
    }
    put("cut\n", 4);
}

}  // namespace rb::app
