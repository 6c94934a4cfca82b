// Traffic generation: pairs of objects above the screen, chosen by the round's record.
#include "race/GameController.h"

#include "platform/core/World.h"
#include "traffic/EnemyController1.h"

namespace rb {

namespace {
constexpr float kFirstY = 6.5f;      // the first object of a scene, and after the last one went
constexpr float kPairBelowY = 3.2f;  // a new pair comes once the last object is down to here
constexpr float kSpawnZ = -2;

constexpr int kPetrol = 8;
constexpr int kOrb = 9;
}  // namespace

float GameController::RandomRange(float a, float b) {
    return trafficRandom ? trafficRandom->Range(a, b) : world().random().Range(a, b);
}

int GameController::RandomRangeInt(int a, int b) {
    return trafficRandom ? trafficRandom->RangeInt(a, b) : world().random().RangeInt(a, b);
}

void GameController::GenEnemy() {
    // Map one (and the way into it) has a wider road than the others.
    auto laneX = [this] {
        bool mapOne = maptail == one1.get() || maptail == one2.get() || maptail == four2one.get();
        return mapOne ? RandomRange(-0.95f, 1.5f) : RandomRange(-0.57f, 1.45f);
    };
    // Clones template i at (x, y) and hands it the controller and the car; null when it cannot.
    auto spawn = [this](int i, float x, float y) -> platform::SceneNode* {
        if (i < 0 || i >= static_cast<int>(enemys.size())) return nullptr;
        const platform::NodeTemplate* tmpl = enemys[static_cast<size_t>(i)].get();
        if (!tmpl) return nullptr;
        platform::SceneNode* n = world().Instantiate(*tmpl, {x, y, kSpawnZ});
        if (auto* e = n->GetBehaviour<EnemyController1>()) e->Referrer(this, player.get());
        return n;
    };

    platform::SceneNode* last = lastEnemy.get();
    if (!last) {
        float x = laneX();
        lastEnemy = spawn(0, x, kFirstY);
        return;
    }
    if (last->localPosition.y > kPairBelowY) return;

    float gap1 = RandomRange(3, 3.2f);
    float gap2 = RandomRange(1.5f, 2);

    float x1 = laneX();
    int i1 = RandomEnemy();
    if (auto* n = spawn(i1, x1, last->localPosition.y + gap1)) lastEnemy = n;

    float x2 = laneX();
    int i2 = RandomEnemy();
    platform::SceneNode* first = lastEnemy.get();
    if (!first) return;
    if (auto* n = spawn(i2, x2, first->localPosition.y + gap2)) lastEnemy = n;
}

int GameController::RandomEnemy() {
    const RoundParams& R = roundParams;

    // A petrol can at a fixed spacing of calls.
    if (numNeedToPetrol >= R.numNeedToPetrol) {
        numNeedToPetrol = 0;
        return kPetrol;
    }
    ++numNeedToPetrol;

    float r1 = RandomRange(0, 1);
    float r2 = RandomRange(0, 1);

    // Quotas: normal cars first, then medium or hard cars.
    if (r1 <= 0.8f && normalNum < R.normalNum) {
        ++normalNum;
        return RandomRangeInt(0, 2) == 0 ? 0 : 3;
    }
    if (r2 <= 0.8f && mediumAndHardNum < R.mediumHardNum) {
        ++mediumAndHardNum;
        if (normalNum >= R.normalNum) normalNum = 0;
        static constexpr int kMediumOrHard[4] = {1, 2, 4, 5};
        return kMediumOrHard[RandomRangeInt(0, 4)];
    }

    // Weighted draw over the bands in order; each band ends where the running sum reaches.
    float r3 = RandomRange(0, 1);
    auto emptyFullNormal = [&] {
        if (normalNum >= R.normalNum) normalNum = 0;
    };
    auto emptyFullMediumHard = [&] {
        if (mediumAndHardNum >= R.mediumHardNum) mediumAndHardNum = 0;
    };
    float end = R.normalPercent;
    if (r3 <= end) {
        ++normalNum;
        emptyFullMediumHard();
        return RandomRangeInt(0, 2) == 0 ? 0 : 3;
    }
    end += R.mediumPercent;
    if (r3 <= end) {
        emptyFullNormal();
        ++mediumAndHardNum;
        return RandomRangeInt(0, 2) == 0 ? 1 : 4;
    }
    end += R.hardPercent;
    if (r3 <= end) {
        emptyFullNormal();
        ++mediumAndHardNum;
        return RandomRangeInt(0, 2) == 0 ? 2 : 5;
    }
    emptyFullNormal();
    emptyFullMediumHard();
    end += R.struckPercent;
    if (r3 <= end) return RandomRangeInt(0, 2) == 0 ? 6 : 7;
    end += R.petrolPercent;
    if (r3 <= end) return kPetrol;
    return kOrb;   // the orb band, and any draw above the float sum of the bands
}

}  // namespace rb
