#pragma once
// A headless world with the simulated ad network installed the way the driver does it: made
// before any scene (so it sees the pointer first) and set as both advert services. The advert
// utilities, the coins and the rest of the process state start from their process-start values.
#include "platform/behaviours/SimulatedAdNetwork.h"
#include "promotion/AdmobUtils.h"
#include "state/GameParams.h"
#include "support/ProcessState.h"
#include "support/TestWorld.h"

namespace rb::test {

// The saved coin total's key in the preferences store.
inline constexpr const char* kCoinKey = "adjflakjdfadfjs.coin";

class AdsWorld : public TestWorld {
public:
    platform::SimulatedAdNetwork* net = nullptr;

    AdsWorld() {
        ResetProcessState();
        net = platform::SimulatedAdNetwork::Create(world, &config);
        platform::Services::ads = net;
        platform::Services::rewarded = net;
    }
    ~AdsWorld() {
        platform::Services::ads = nullptr;
        platform::Services::rewarded = nullptr;
        AdmobUtils::Reset();
    }
    int SavedCoins() { return prefs.GetInt(kCoinKey).value_or(-1); }
    bool Active(const std::string& path) {
        platform::SceneNode* n = Node(path);
        return n && n->activeInHierarchy();
    }
};

}  // namespace rb::test
