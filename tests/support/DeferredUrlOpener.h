#pragma once
// A URL opener that answers only when the test says so, as the desktop opener answers from a
// later frame.
//
//   rb::test::DeferredUrlOpener urls;
//   platform::Services::urls = &urls;
//   ... code under test opens a URL ...
//   urls.Answer(0, false);                 // the first URL asked for could not be opened
//   EXPECT_EQ(urls.asked.size(), 2u);      // so the caller asked for another

#include <string>
#include <vector>

#include "platform/services/UrlOpener.h"

namespace rb::test {

struct DeferredUrlOpener : platform::UrlOpener {
    struct Ask {
        std::string url;
        Done done;
    };
    std::vector<Ask> asked;

    void Open(const std::string& url, Done done) override { asked.push_back({url, std::move(done)}); }

    // Answers the i-th URL asked for (each once); the callback may ask for more.
    void Answer(std::size_t i, bool opened) {
        Done done = std::move(asked.at(i).done);
        const std::string error = opened ? "" : "cannot open " + asked[i].url;
        if (done) done(opened, error);
    }
};

}  // namespace rb::test
