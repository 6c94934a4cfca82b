#pragma once
// The rewarded-video advert service: videos the player may watch for a reward.
//
//   auto* v = Services::rewarded;
//   if (v && v->IsSupported() && !v->IsInitialized()) v->Initialize(gameId, testMode);
//   if (v && v->IsReady()) v->Show("", [](ShowResult r) { if (r == ShowResult::Finished) ... });
//
// Everything runs on the main thread; the result handler is called once, from the frame loop.
#include <functional>
#include <string>

namespace platform {

enum class ShowResult { Finished, Skipped, Failed };

class RewardedVideoService {
public:
    using ResultHandler = std::function<void(ShowResult result)>;
    // The placement of an empty name.
    static constexpr const char* kDefaultPlacement = "";

    virtual ~RewardedVideoService() = default;
    // Whether the service can run on this device.
    virtual bool IsSupported() const = 0;
    virtual bool IsInitialized() const = 0;
    // Starts preparing videos in the background.
    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    // Whether a video of the placement can be shown now.
    virtual bool IsReady(const std::string& placement = kDefaultPlacement) const = 0;
    // Plays a video over the game; afterwards calls the handler once with how it ended.
    virtual void Show(const std::string& placement, ResultHandler handler) = 0;
};

}  // namespace platform
