#include "app/ReplayHttp.h"

#include "app/ReplayFile.h"
#include "app/ReplayRecorder.h"

namespace rb::app {

namespace {
const std::vector<std::uint8_t> kNoBody;
}

RecordingHttpClient::RecordingHttpClient(std::unique_ptr<platform::HttpClient> real, ReplayRecorder& recorder,
                                         FrameNumberFn frame)
    : real_(std::move(real)), recorder_(recorder), frame_(std::move(frame)) {}

int RecordingHttpClient::Get(const std::string& url, const platform::HttpLimits& limits) {
    const int id = real_->Get(url, limits);
    open_[id] = {++started_, url};
    if (real_->IsDone(id)) Answered(id, -1);
    return id;
}

void RecordingHttpClient::Poll() {
    real_->Poll();
    for (auto it = open_.begin(); it != open_.end();) {
        const int id = (it++)->first;
        if (real_->IsDone(id)) Answered(id, frame_());
    }
}

void RecordingHttpClient::Answered(int id, long frame) {
    auto it = open_.find(id);
    recorder_.HttpAnswer(it->second.request, frame, it->second.url, real_->Status(id), real_->Error(id), real_->Body(id));
    open_.erase(it);
}

void RecordingHttpClient::Release(int id) {
    open_.erase(id);  // released unfinished: the game never saw an answer
    real_->Release(id);
}

ReplayHttpClient::ReplayHttpClient(const Replay& replay, FrameNumberFn frame) : replay_(replay), frame_(std::move(frame)) {}

int ReplayHttpClient::Get(const std::string& url, const platform::HttpLimits&) {
    const int id = next_++;
    Request& r = requests_[id];
    auto it = replay_.http.find(id);
    if (it == replay_.http.end()) {
        r.frame = -2;
        return id;
    }
    const ReplayHttpAnswer& a = it->second;
    if (a.url != url && mismatch_.empty())
        mismatch_ = "request " + std::to_string(id) + " asks for " + url + ", the recording for " + a.url;
    r.frame = a.frame;
    r.status = a.status;
    r.error = a.error;
    r.body = a.body;
    r.done = a.frame == -1;
    return id;
}

void ReplayHttpClient::Poll() {
    const long now = frame_();
    for (auto& [id, r] : requests_)
        if (!r.done && r.frame >= 0 && r.frame <= now) r.done = true;
}

bool ReplayHttpClient::IsDone(int id) const {
    auto it = requests_.find(id);
    return it == requests_.end() || it->second.done;
}

std::string ReplayHttpClient::Error(int id) const {
    auto it = requests_.find(id);
    if (it == requests_.end()) return "unknown HTTP request " + std::to_string(id);
    return it->second.done ? it->second.error : std::string();
}

int ReplayHttpClient::Status(int id) const {
    auto it = requests_.find(id);
    return it != requests_.end() && it->second.done ? it->second.status : 0;
}

const std::vector<std::uint8_t>& ReplayHttpClient::Body(int id) const {
    auto it = requests_.find(id);
    return it != requests_.end() && it->second.done ? it->second.body : kNoBody;
}

}  // namespace rb::app
