#pragma once
// The desktop URL opener. It first asks the desktop which application handles the URL's scheme
// (`xdg-mime query default x-scheme-handler/<scheme>`, run without a shell) and fails when none
// does, so a store deep link ("market:") reports failure and the caller's web-page fallback runs;
// otherwise SDL_OpenURL hands the URL over (xdg-open, again without a shell).
//
// The question runs as a child process that Poll() looks at once per frame without waiting, so
// the game never stalls on the desktop; a query that has not answered in two seconds is given up.
//
//   platform::DesktopUrlOpener urls;
//   platform::Services::urls = &urls;   // and urls.Poll() every frame (the desktop backend does)
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/UrlOpener.h"

namespace platform {

class DesktopUrlOpener : public UrlOpener {
public:
    static constexpr std::chrono::seconds kQueryLimit{2};

    // queryProgram: the xdg-mime to run (tests pass a stand-in).
    explicit DesktopUrlOpener(std::string queryProgram = "xdg-mime");
    // Stops the queries still running; their callbacks never run.
    ~DesktopUrlOpener() override;
    DesktopUrlOpener(const DesktopUrlOpener&) = delete;
    DesktopUrlOpener& operator=(const DesktopUrlOpener&) = delete;

    void Open(const std::string& url, Done done) override;
    void Poll() override;

    // The URL's scheme in lower case ("https"), or empty when it has no valid one.
    static std::string SchemeOf(const std::string& url);
    // Queries still waiting for the desktop's answer.
    std::size_t PendingCount() const { return pending_.size(); }

private:
    struct Query;
    bool StartQuery(Query& q, std::string* error) const;
    static void ReadAnswer(Query& q);
    // True once the query has ended (answered, failed or given up); *error stays empty when the
    // URL was handed over.
    bool Settle(Query& q, std::string* error) const;

    std::string queryProgram_;
    std::vector<std::unique_ptr<Query>> pending_;
};

}  // namespace platform
