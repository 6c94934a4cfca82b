// The browser's HTTP client on a page of its own, for fetch_errors_test.js: the web build makes
// fetch_probe.html/.js/.wasm beside the game's page, and the test drives it through ccall.
//   var id = Module.ccall('probe_get', 'number', ['string'], [url]);
//   ... Module.ccall('probe_done', 'number', ['number'], [id]) ... probe_error(id)
#include <emscripten.h>

#include <string>

#include "platform/backend/web/FetchHttpClient.h"

namespace {

platform::FetchHttpClient* g_http = nullptr;
std::string g_error;

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int probe_get(const char* url) { return g_http->Get(url, {.maxBodyBytes = 1024 * 1024}); }
EMSCRIPTEN_KEEPALIVE int probe_done(int id) { return g_http->IsDone(id) ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE const char* probe_error(int id) {
    g_error = g_http->Error(id);
    return g_error.c_str();
}

}  // extern "C"

int main() {
    g_http = new platform::FetchHttpClient();  // lives as long as the page
    return 0;
}
