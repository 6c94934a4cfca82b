// Road scrolling, rounds, progress marker, bonus flight and the low-petrol warning.
#include "race/GameController.h"

#include "platform/core/World.h"
#include "player/PlayerController.h"
#include "state/CarParams.h"
#include "state/GameParams.h"
#include "ui/NodeSteps.h"

namespace rb {

using namespace ui;

namespace {

// Sends a road piece to a new place in one go: its edges are put there, not driven there.
void PlaceRoadPiece(const platform::NodeRef& n, float y) {
    platform::SceneNode* p = n.get();
    if (!p) return;
    p->localPosition.y = y;
    p->MarkJump();
}

// Warning colour of the head-up time text while the fuel clock shows 1 to 9.
constexpr platform::Color kLowPetrolColor{0, 1, 213.0f / 255.0f, 1};

}  // namespace

void GameController::MapUpdate() {
    float d = CarParams::speed * world().time().deltaTime();
    GameParams::S += d;

    UpdateMiniCar();

    if (auto* h = maphead.get()) h->Translate({0, -d, 0});
    if (auto* t = maptail.get()) t->Translate({0, -d, 0});

    if (!maptail || !maphead) return;
    if (LocalY(maptail) > GameParams::MAP_MIN_Y) return;

    // The upper piece has come far enough down: recycle.
    if (changedStage) {
        switch (stage) {
            case 0: MoveToRound1(); break;
            case 1: MoveToRound2(); break;
            case 2: MoveToRound3(); break;
            case 3: MoveToRound4(); break;
            default: break;
        }
        if (roundList) roundParams = (*roundList)[static_cast<size_t>(stage)];
        GameParams::PlaySound(passRoundSound, 0);
        GameParams::AddCoin(3);
        GameParams::SaveCoin();
        if (auto* tmpl = passRoundText.get())
            world().Instantiate(*tmpl, {0, PASS_ROUND_Y, -4});
        return;
    }

    // Through a transition piece the next map's pieces follow in turn.
    platform::NodeRef next;
    if (maptail == one2two.get()) next = two1;
    else if (maphead == one2two.get()) next = two2;
    else if (maptail == two2three.get()) next = three1;
    else if (maphead == two2three.get()) next = three2;
    else if (maptail == three2four.get()) next = four1;
    else if (maphead == three2four.get()) next = four2;
    else if (maptail == four2one.get()) next = one1;
    else if (maphead == four2one.get()) next = one2;

    if (auto* n = next.get()) {
        n->SetActive(true);
        PlaceRoadPiece(next, LocalY(maptail) + GameParams::Y_DISTANCE);
        SetActive(maphead, false);
        maphead = maptail;
        maptail = next;
        return;
    }

    // Both pieces belong to the same map: the lower one goes on top.
    PlaceRoadPiece(maphead, LocalY(maptail) + GameParams::Y_DISTANCE);
    SwapHeadTail();
}

namespace {
// Places the transition piece above the upper piece and drops the lower one.
void MoveThrough(platform::NodeRef& maphead, platform::NodeRef& maptail, const platform::NodeRef& transition) {
    platform::SceneNode* t = transition.get();
    if (!t) return;
    t->SetActive(true);
    PlaceRoadPiece(transition, LocalY(maptail) + GameParams::Y_DISTANCE);
    SetActive(maphead, false);
    maphead = maptail;
    maptail = transition;
}
}  // namespace

void GameController::MoveToRound1() {
    changedStage = false;
    MoveThrough(maphead, maptail, four2one);
}
void GameController::MoveToRound2() {
    changedStage = false;
    MoveThrough(maphead, maptail, one2two);
}
void GameController::MoveToRound3() {
    changedStage = false;
    MoveThrough(maphead, maptail, two2three);
}
void GameController::MoveToRound4() {
    changedStage = false;
    MoveThrough(maphead, maptail, three2four);
}

void GameController::SwapHeadTail() { std::swap(maphead, maptail); }

void GameController::KeepRoadArt() {
    // Each map's pieces, and the transition that leads into it.
    const platform::NodeRef* maps[4][2] = {{&one1, &one2}, {&two1, &two2}, {&three1, &three2}, {&four1, &four2}};
    const platform::NodeRef* into[4] = {&four2one, &one2two, &two2three, &three2four};
    const int s = stage % 4, next = (s + 1) % 4;
    bool inTransition = false;
    for (const platform::NodeRef* t : into) inTransition |= maphead == t->get() || maptail == t->get();
    // The two pieces in use and what the coming recyclings can bring. The switch to the next map
    // is kept from two pieces before the round's end, so its art decodes while a whole piece
    // still scrolls by before the transition goes on top (and a recycling after it, the map).
    std::vector<const platform::SceneNode*> keep{maphead.get(), maptail.get()};
    if (changedStage) keep.insert(keep.end(), {into[s]->get(), maps[s][0]->get(), maps[s][1]->get()});
    else if (inTransition) keep.insert(keep.end(), {maps[s][0]->get(), maps[s][1]->get()});
    else if (GameParams::S > GameParams::S_TO_PASS - 2 * GameParams::Y_DISTANCE)
        keep.insert(keep.end(), {into[next]->get(), maps[next][0]->get(), maps[next][1]->get()});
    world().KeepArt(keep);
}

void GameController::UpdateMiniCar() {
    // The round check: strictly beyond the round's distance.
    if (GameParams::S > GameParams::S_TO_PASS) {
        changedStage = true;
        ++stage;
        if (stage >= 4) {
            stage = 0;
            roundList = &GameParams::round1;
            CarParams::MAX_SPEED += 1;
        }
        GameParams::ResetRound();
        // The refilled fuel shows at once, not only at the clock's next tick.
        if (auto* p = player.get())
            if (auto* car = p->GetBehaviour<PlayerController>()) car->UpdateTimeText();
    }

    SetLocalY(miniCar, GameParams::MINI_CAR_START_Y + GameParams::MINI_DELTA * GameParams::S);

    if (GameParams::S / GameParams::S_TO_PASS >= 0.8f && !GameParams::supermanHasFly && !GameParams::playerHasCrash) {
        GameParams::supermanHasFly = true;
        GameParams::PlaySound(supermanSound, 0);
        if (auto* p = player.get())
            if (auto* car = p->GetBehaviour<PlayerController>()) car->AddScore(1000);
        StartRoutine(SupermanFly(2));
    }
}

platform::FrameRoutine GameController::SupermanFly(float overTime) {
    constexpr float kStartY = -4.25f, kEndY = 5.17f;
    SetActive(superman, true);
    double t0 = world().time().gameTime();
    while (world().time().gameTime() < t0 + overTime) {
        float f = static_cast<float>((world().time().gameTime() - t0) / overTime);
        SetLocalY(superman, kStartY + (kEndY - kStartY) * f);
        co_await platform::NextFrame{};
    }
    SetActive(superman, false);
    SetActive(supermanText, true);
    co_await platform::WaitSeconds{1.5f};
    SetActive(supermanText, false);
}

void GameController::AnnounceLowPetrol() {
    if (world().time().timeScale() == 0) {
        if (petrolLowSound.isPlaying()) petrolLowSound.Stop();
        return;
    }
    // The colour follows the clock alone: the sound may be off, or its clip may have ended just
    // before the clock left the band.
    platform::SceneNode* text = timeText.get();
    const bool low = GameParams::seconds >= 1 && GameParams::seconds <= 9;
    if (low) {
        if (!petrolLowSound.isPlaying()) GameParams::PlaySound(petrolLowSound, 0);
    } else if (petrolLowSound.isPlaying()) {
        petrolLowSound.Stop();
    }
    if (text && text->text) text->text->color = low ? kLowPetrolColor : platform::kWhite;
}

}  // namespace rb
