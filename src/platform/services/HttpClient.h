#pragma once
// HTTP GET for game code, polled once per frame; nothing here ever blocks a frame.
//
//   platform::HttpClient* http = platform::Services::http;
//   int id = http->Get(url, {.maxBodyBytes = 256 * 1024});
//   ... every frame (the frame loop calls http->Poll() before behaviours run):
//   if (http->IsDone(id)) {
//       if (http->Error(id).empty()) use(http->BodyText(id)); else log(http->Error(id));
//       http->Release(id);
//   }
//
// Only http and https are fetched (redirects included), at most 5 redirects are followed, and a
// body longer than maxBodyBytes fails the request while it is being received.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct HttpLimits {
    std::size_t maxBodyBytes = 0;      // a longer body fails the request ("larger than N bytes"); always set it
    // Time to reach the server before the request fails, 0 = no limit of the client's own: the
    // caller's timer decides (one that counts scaled time keeps waiting while the game is paused).
    long connectTimeoutMs = 0;
    long totalTimeoutMs = 0;           // whole transfer, 0 = no limit (callers may keep their own timer)
};

class HttpClient {
public:
    virtual ~HttpClient() = default;

    // Starts a GET of url and returns its handle (> 0). A request that cannot even start is
    // returned finished, with its error text.
    virtual int Get(const std::string& url, const HttpLimits& limits) = 0;

    // Moves every running transfer forward without waiting; called once per frame by the frame loop.
    virtual void Poll() = 0;

    // True once the request has ended, well or badly. An unknown or released handle reads as finished.
    virtual bool IsDone(int id) const = 0;

    // Empty when the finished request succeeded; otherwise what failed, with the URL. An HTTP
    // status of 400 or more counts as a failure ("HTTP status 404"). Unknown handles have an error.
    virtual std::string Error(int id) const = 0;

    // The HTTP status of the final response, 0 when none arrived.
    virtual int Status(int id) const = 0;

    // The body received so far (all of it once finished); empty for unknown handles.
    virtual const std::vector<std::uint8_t>& Body(int id) const = 0;

    // Ends the request (stopping the transfer if it still runs) and frees its handle and body.
    virtual void Release(int id) = 0;

    // True while a request has started and not yet finished (released ones do not count). The
    // headless clock keeps to the wall clock while this holds.
    virtual bool AnyInFlight() const = 0;

    // The body as text (the bytes as they came, no decoding).
    std::string_view BodyText(int id) const {
        const std::vector<std::uint8_t>& body = Body(id);
        return std::string_view(reinterpret_cast<const char*>(body.data()), body.size());
    }
};

// The build's own client: libcurl natively, the browser's fetch in the page, none under node.
std::unique_ptr<HttpClient> CreatePlatformHttpClient();

}  // namespace platform
