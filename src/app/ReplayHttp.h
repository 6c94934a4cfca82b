#pragma once
// HTTP for recorded sessions, behind the engine's HttpClient: the recording client passes every
// call to the real one and tells the recorder how each request ended and in which frame; the
// replay client answers from a replay file, in the same frames, with no server at all.
//
//   http = std::make_unique<RecordingHttpClient>(std::move(real), recorder, [&] { return frameNumber; });
//   http = std::make_unique<ReplayHttpClient>(replay, [&] { return frameNumber; });
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/services/HttpClient.h"

namespace rb::app {

class ReplayRecorder;
struct Replay;

// The number of the frame about to run (its poll comes before its step).
using FrameNumberFn = std::function<long()>;

class RecordingHttpClient : public platform::HttpClient {
public:
    RecordingHttpClient(std::unique_ptr<platform::HttpClient> real, ReplayRecorder& recorder, FrameNumberFn frame);

    int Get(const std::string& url, const platform::HttpLimits& limits) override;
    void Poll() override;
    bool IsDone(int id) const override { return real_->IsDone(id); }
    std::string Error(int id) const override { return real_->Error(id); }
    int Status(int id) const override { return real_->Status(id); }
    const std::vector<std::uint8_t>& Body(int id) const override { return real_->Body(id); }
    void Release(int id) override;
    bool AnyInFlight() const override { return real_->AnyInFlight(); }

private:
    void Answered(int id, long frame);

    std::unique_ptr<platform::HttpClient> real_;
    ReplayRecorder& recorder_;
    FrameNumberFn frame_;
    int started_ = 0;
    struct Open {
        int request;  // the request's number in the session, 1, 2, ...
        std::string url;
    };
    std::map<int, Open> open_;  // by the real client's handle
};

class ReplayHttpClient : public platform::HttpClient {
public:
    ReplayHttpClient(const Replay& replay, FrameNumberFn frame);

    int Get(const std::string& url, const platform::HttpLimits& limits) override;
    void Poll() override;
    bool IsDone(int id) const override;
    std::string Error(int id) const override;
    int Status(int id) const override;
    const std::vector<std::uint8_t>& Body(int id) const override;
    void Release(int id) override { requests_.erase(id); }
    // Answers come by frame, not by the clock: a replay never waits for one.
    bool AnyInFlight() const override { return false; }

    // The first request whose URL is not the recorded one ("request 2 asks for ..."), or empty.
    const std::string& mismatch() const { return mismatch_; }

private:
    struct Request {
        bool done = false;
        long frame = 0;  // when it finishes; -2: never (the recording has no answer)
        int status = 0;
        std::string error;
        std::vector<std::uint8_t> body;
    };
    const Replay& replay_;
    FrameNumberFn frame_;
    int next_ = 1;
    std::map<int, Request> requests_;
    std::string mismatch_;
};

}  // namespace rb::app
