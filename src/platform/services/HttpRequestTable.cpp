/*
 * Stores requests by handle and answers every read from that map. A request ends through Finish or
 * Fail, which set done; the table's reads give fixed answers for handles it does not hold.
 */
#include "platform/services/HttpRequestTable.h"

namespace platform {

void HttpRequest::Finish(int finalStatus) {
    status = finalStatus;
    if (finalStatus >= 400) error = "GET " + url + " failed: HTTP status " + std::to_string(finalStatus);
    done = true;
}

// Leaves status and body as they were, so a failed request may still show both.
void HttpRequest::Fail(const std::string& why) {
    error = "GET " + url + " failed: " + why;
    done = true;
}

void HttpRequest::FailOverCap() { Fail("body larger than " + std::to_string(limits.maxBodyBytes) + " bytes"); }

// Takes ownership. The map holds pointers, so a reference to the request stays valid until it is
// released.
int HttpRequestTable::Add(std::unique_ptr<HttpRequest> request, const std::string& url, const HttpLimits& limits) {
    const int id = nextId_++;
    request->url = url;
    request->limits = limits;
    requests_[id] = std::move(request);
    return id;
}

int HttpRequestTable::AddFailed(const std::string& url, const HttpLimits& limits, const std::string& why) {
    auto request = std::make_unique<HttpRequest>();
    // Taken before the move, which passes on the pointer but leaves the object in place.
    HttpRequest& r = *request;
    const int id = Add(std::move(request), url, limits);
    r.Fail(why);
    return id;
}

HttpRequest* HttpRequestTable::Find(int id) {
    auto it = requests_.find(id);
    return it == requests_.end() ? nullptr : it->second.get();
}

bool HttpRequestTable::IsDone(int id) const {
    auto it = requests_.find(id);
    return it == requests_.end() || it->second->done;
}

std::string HttpRequestTable::Error(int id) const {
    auto it = requests_.find(id);
    if (it == requests_.end()) return "HTTP request " + std::to_string(id) + " does not exist (released or never started)";
    return it->second->error;
}

int HttpRequestTable::Status(int id) const {
    auto it = requests_.find(id);
    return it == requests_.end() ? 0 : it->second->status;
}

const std::vector<std::uint8_t>& HttpRequestTable::Body(int id) const {
    // Static, because the returned reference must outlive the call.
    static const std::vector<std::uint8_t> empty;
    auto it = requests_.find(id);
    return it == requests_.end() ? empty : it->second->body;
}

// Destroys the request and so ends references to its body; an unknown handle does nothing.
void HttpRequestTable::Release(int id) { requests_.erase(id); }

bool HttpRequestTable::AnyInFlight() const {
    for (const auto& [id, r] : requests_)
        if (!r->done) return true;
    return false;
}

}  // namespace platform
