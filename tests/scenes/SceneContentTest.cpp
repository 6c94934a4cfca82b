// What the two real scene files must hold for the game to work: clips that play, sprites where the
// controllers tint or swap them, touch areas on the buttons, road edges that leave room for the
// traffic and the car on every map, pieces that join, and tags that tell the car from the traffic.
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "home/HomeController.h"
#include "player/PlayerController.h"
#include "promotion/MyAPIController.h"
#include "race/GameController.h"
#include "support/TestWorld.h"

namespace rb::test {
namespace {

using platform::NodeDesc;
using platform::NodeRef;
using platform::SceneNode;

constexpr float kPieceHalf = 11.3f;   // a road piece is 22.6 tall, centred on its node
constexpr float kYDistance = 22.6f;
constexpr float kTruckInside = 0.07f; // trucks turn 0.07 further inside the lane-change bounds
constexpr float kEps = 1e-3f;

// One road map: where traffic is placed, where lane changes may take it, and where the drawn
// kerbs begin (the inner edges of the walls).
struct MapRoad {
    float bandLo, bandHi;       // x range of new objects
    float boundLo, boundHi;     // x range of lane changes
    float wallLeft, wallRight;  // inner edges of the drawn kerbs
};
const MapRoad kMaps[5] = {
    {},
    {-0.95f, 1.5f, -1.15f, 1.65f, -1.5f, 2.0f},     // 1: city by day, the wide road
    {-0.57f, 1.45f, -0.65f, 1.52f, -1.02f, 1.89f},  // 2: desert
    {-0.57f, 1.45f, -0.65f, 1.52f, -1.02f, 1.89f},  // 3: snow
    {-0.57f, 1.45f, -0.65f, 1.52f, -1.02f, 1.89f},  // 4: city by night
};

// Each piece's eight tiles from the bottom: the sprite and the map whose walls it carries. A blend
// tile keeps the narrower road's walls (the kerb moves within the tile's wider end).
struct PieceTiles {
    const char* name;
    const char* sprites[8];
    int maps[8];
};
const PieceTiles kPieces[] = {
    {"one1", {"road_1", "road_1", "road_1", "road_1", "road_1", "road_1", "road_1", "road_1"}, {1, 1, 1, 1, 1, 1, 1, 1}},
    {"one2", {"road_1", "road_1", "road_1", "road_1", "road_1", "road_1", "road_1", "road_1"}, {1, 1, 1, 1, 1, 1, 1, 1}},
    {"two1", {"road_2", "road_2", "road_2", "road_2", "road_2", "road_2", "road_2", "road_2"}, {2, 2, 2, 2, 2, 2, 2, 2}},
    {"two2", {"road_2", "road_2", "road_2", "road_2", "road_2", "road_2", "road_2", "road_2"}, {2, 2, 2, 2, 2, 2, 2, 2}},
    {"three1", {"road_3", "road_3", "road_3", "road_3", "road_3", "road_3", "road_3", "road_3"}, {3, 3, 3, 3, 3, 3, 3, 3}},
    {"three2", {"road_3", "road_3", "road_3", "road_3", "road_3", "road_3", "road_3", "road_3"}, {3, 3, 3, 3, 3, 3, 3, 3}},
    {"four1", {"road_4", "road_4", "road_4", "road_4", "road_4", "road_4", "road_4", "road_4"}, {4, 4, 4, 4, 4, 4, 4, 4}},
    {"four2", {"road_4", "road_4", "road_4", "road_4", "road_4", "road_4", "road_4", "road_4"}, {4, 4, 4, 4, 4, 4, 4, 4}},
    {"one2two", {"road_1", "road_1", "road_1", "road_1to2", "road_2", "road_2", "road_2", "road_2"}, {1, 1, 1, 2, 2, 2, 2, 2}},
    {"two2three", {"road_2", "road_2", "road_2", "road_2to3", "road_3", "road_3", "road_3", "road_3"}, {2, 2, 2, 3, 3, 3, 3, 3}},
    {"three2four", {"road_3", "road_3", "road_3", "road_3to4", "road_4", "road_4", "road_4", "road_4"}, {3, 3, 3, 4, 4, 4, 4, 4}},
    {"four2one", {"road_4to1", "road_1", "road_1", "road_1", "road_1", "road_1", "road_1", "road_1"}, {4, 1, 1, 1, 1, 1, 1, 1}},
};

struct Span {
    float lo, hi;
};
struct Wall {
    std::string name;
    Span x, y;  // in the piece's own space
};
struct Tile {
    std::string sprite;
    Span y;
};

// A piece's wall boxes and tiles, in the piece's own space.
void ReadPiece(const SceneNode& piece, std::vector<Wall>* walls, std::vector<Tile>* tiles) {
    for (const SceneNode* c : piece.children()) {
        if (c->tag == "wall") {
            EXPECT_TRUE(c->shape && c->shape->kind == platform::TriggerShape::Kind::Box)
                << piece.name << "/" << c->name << ": a wall needs a box shape";
            EXPECT_EQ(c->localRotation, 0) << piece.name << "/" << c->name;
            if (!c->shape || c->shape->kind != platform::TriggerShape::Kind::Box) continue;
            EXPECT_TRUE(c->shape->enabled) << piece.name << "/" << c->name;
            float cx = c->localPosition.x + c->shape->offset.x * c->localScale.x;
            float cy = c->localPosition.y + c->shape->offset.y * c->localScale.y;
            float hw = std::abs(c->shape->size.x * c->localScale.x) / 2;
            float hh = std::abs(c->shape->size.y * c->localScale.y) / 2;
            walls->push_back({c->name, {cx - hw, cx + hw}, {cy - hh, cy + hh}});
        } else if (c->sprite && c->sprite->sprite) {
            float hh = c->sprite->sprite->height() * std::abs(c->localScale.y) / 2;
            tiles->push_back({c->sprite->sprite->name, {c->localPosition.y - hh, c->localPosition.y + hh}});
        }
    }
    std::sort(tiles->begin(), tiles->end(), [](const Tile& a, const Tile& b) { return a.y.lo < b.y.lo; });
}

bool Overlaps(const Span& a, const Span& b) { return a.lo < b.hi - kEps && a.hi > b.lo + kEps; }

// True when the spans (sorted here) leave no gap inside [lo, hi].
bool Covers(std::vector<Span> spans, float lo, float hi) {
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.lo < b.lo; });
    float reached = lo;
    for (const Span& s : spans) {
        if (s.lo > reached + kEps) return false;
        reached = std::max(reached, s.hi);
    }
    return reached >= hi - kEps;
}

// Half the width a template's box shape takes up sideways from the node's x.
float HalfWidth(const NodeDesc& d) {
    if (!d.shape) return 0;
    return std::abs(d.shape->size.x * d.scale.x) / 2 + std::abs(d.shape->offset.x * d.scale.x);
}

void ForEachDesc(const NodeDesc& d, const std::function<void(const NodeDesc&, const std::string&)>& f,
                 const std::string& path = "") {
    std::string here = path.empty() ? d.name : path + "/" + d.name;
    f(d, here);
    for (const NodeDesc& c : d.children) ForEachDesc(c, f, here);
}

class SceneContent : public ::testing::Test {
protected:
    TestWorld t;

    GameController* LoadRace() {
        if (!t.Load(1)) return nullptr;
        auto* gc = t.world.FindBehaviour<GameController>();
        EXPECT_NE(gc, nullptr);
        return gc;
    }
    SceneNode* Piece(const char* name) {
        auto found = t.world.FindNodes(name, false);
        EXPECT_EQ(found.size(), 1u) << "road piece " << name;
        return found.size() == 1 ? found[0] : nullptr;
    }
    // The widest traffic car and the widest truck of the controller's templates.
    void TrafficHalfWidths(const GameController& gc, float* car, float* truck) {
        *car = *truck = 0;
        ASSERT_GE(gc.enemys.size(), 10u);
        for (size_t i = 0; i < 8; ++i) {
            const platform::NodeTemplate* tmpl = gc.enemys[i].get();
            ASSERT_NE(tmpl, nullptr) << "enemys " << i;
            ASSERT_TRUE(tmpl->root.shape) << tmpl->name << " has no shape";
            float& w = i < 6 ? *car : *truck;
            w = std::max(w, HalfWidth(tmpl->root));
        }
        EXPECT_GT(*car, 0.15f) << "traffic cars with hardly any width";
        EXPECT_GT(*truck, 0.15f) << "trucks with hardly any width";
    }
};

// A silent or missing clip would make a sound that never plays (or a loop that spins on nothing).
TEST_F(SceneContent, EveryAudioSourceHasAClipWithLength) {
    for (int scene : {0, 1}) {
        SCOPED_TRACE(scene == 0 ? "home scene" : "race scene");
        ASSERT_TRUE(t.Load(scene));
        int sources = 0;
        for (const auto& n : t.world.nodes()) {
            for (size_t i = 0; i < n->audio.size(); ++i, ++sources) {
                EXPECT_FALSE(n->audio[i].clip.empty()) << n->path() << " source " << i;
                EXPECT_GT(n->audio[i].clipLength, 0) << n->path() << " source " << i << " (" << n->audio[i].clip << ")";
            }
        }
        for (const auto& tmpl : t.world.sceneData()->templates) {
            ForEachDesc(tmpl->root, [&](const NodeDesc& d, const std::string& path) {
                for (size_t i = 0; i < d.audio.size(); ++i, ++sources) {
                    EXPECT_FALSE(d.audio[i].clip.empty()) << "template " << path << " source " << i;
                    EXPECT_GT(d.audio[i].clipLength, 0) << "template " << path << " source " << i << " ("
                                                        << d.audio[i].clip << ")";
                }
            });
        }
        EXPECT_GT(sources, 0);
    }
}

// The controllers tint or swap the sprites of these nodes (or measure them for the layout); a node
// bound without a sprite would silently stay unchanged.
TEST_F(SceneContent, NodesTheControllersTintOrSwapHaveSprites) {
    struct Bound {
        const char* field;
        std::function<NodeRef()> ref;
    };
    ASSERT_TRUE(t.Load(0));
    {
        auto* hc = t.world.FindBehaviour<HomeController>();
        ASSERT_NE(hc, nullptr);
        const Bound home[] = {
            {"soundBt", [&] { return hc->soundBt; }},          {"arrowLeftBt", [&] { return hc->arrowLeftBt; }},
            {"arrowRightBt", [&] { return hc->arrowRightBt; }}, {"touchBt", [&] { return hc->touchBt; }},
            {"tiltBt", [&] { return hc->tiltBt; }},            {"noticeBorder", [&] { return hc->noticeBorder; }},
            {"promotionAdsLabel", [&] { return hc->promotionIcons.promotionAdsLabel; }},
            {"star1", [&] { return hc->rateUs.star1; }},
            {"star2", [&] { return hc->rateUs.star2; }},
            {"star3", [&] { return hc->rateUs.star3; }},
            {"star4", [&] { return hc->rateUs.star4; }},
            {"star5", [&] { return hc->rateUs.star5; }},
            {"ratingCloseBtText", [&] { return hc->rateUs.ratingCloseBtText; }},
            {"rewardVideoBt", [&] { return hc->coinOffer.rewardVideoBt; }},
            {"rewardVideoIcon", [&] { return hc->coinOffer.rewardVideoIcon; }},
        };
        for (const Bound& b : home) {
            SceneNode* n = b.ref().get();
            ASSERT_NE(n, nullptr) << "home " << b.field << " is not bound";
            EXPECT_TRUE(n->sprite && n->sprite->sprite) << "home " << b.field << " (" << n->path() << ") has no sprite";
        }
    }
    GameController* gc = LoadRace();
    ASSERT_NE(gc, nullptr);
    auto* pc = t.world.FindBehaviour<PlayerController>();
    ASSERT_NE(pc, nullptr);
    const Bound race[] = {
        {"player", [&] { return gc->player; }},           {"playerShadow", [&] { return pc->playerShadow; }},
        {"miniPath", [&] { return gc->miniPath; }},       {"noticeBorder", [&] { return gc->noticeBorder; }},
        {"promotionAdsLabel", [&] { return gc->promotionIcons.promotionAdsLabel; }},
        {"star1", [&] { return gc->rateUs.star1; }},
        {"star2", [&] { return gc->rateUs.star2; }},
        {"star3", [&] { return gc->rateUs.star3; }},
        {"star4", [&] { return gc->rateUs.star4; }},
        {"star5", [&] { return gc->rateUs.star5; }},
        {"ratingCloseBtText", [&] { return gc->rateUs.ratingCloseBtText; }},
        {"rewardVideoBt", [&] { return gc->coinOffer.rewardVideoBt; }},
        {"rewardVideoIcon", [&] { return gc->coinOffer.rewardVideoIcon; }},
        {"rewardNoticeBorder", [&] { return gc->rewardNoticeBorder; }},
    };
    for (const Bound& b : race) {
        SceneNode* n = b.ref().get();
        ASSERT_NE(n, nullptr) << "race " << b.field << " is not bound";
        EXPECT_TRUE(n->sprite && n->sprite->sprite) << "race " << b.field << " (" << n->path() << ") has no sprite";
    }
    // The round banner fades by its tint.
    const platform::NodeTemplate* banner = gc->passRoundText.get();
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->root.sprite && banner->root.sprite->sprite) << "passRoundText has no sprite";
}

// Buttons are found by a point query on their trigger shapes: a button without one cannot be pressed.
TEST_F(SceneContent, ButtonsHaveTouchShapes) {
    auto expectShape = [](const char* scene, const char* field, const NodeRef& ref) {
        SceneNode* n = ref.get();
        ASSERT_NE(n, nullptr) << scene << " " << field << " is not bound";
        ASSERT_TRUE(n->shape) << scene << " " << field << " has no trigger shape";
        EXPECT_TRUE(n->shape->enabled) << scene << " " << field;
        if (n->shape->kind == platform::TriggerShape::Kind::Box) {
            EXPECT_TRUE(n->shape->size.x >= 0.5f && n->shape->size.y >= 0.5f) << scene << " " << field << " is too small to hit";
        }
    };
    ASSERT_TRUE(t.Load(0));
    auto* hc = t.world.FindBehaviour<HomeController>();
    ASSERT_NE(hc, nullptr);
    for (auto [field, ref] : std::initializer_list<std::pair<const char*, NodeRef>>{
             {"startBt", hc->startBt}, {"rateBt", hc->rateBt}, {"tiltBt", hc->tiltBt}, {"touchBt", hc->touchBt},
             {"soundBt", hc->soundBt}, {"addCoinBt", hc->addCoinBt}, {"arrowLeftBt", hc->arrowLeftBt},
             {"arrowRightBt", hc->arrowRightBt}, {"yesBt", hc->yesBt}, {"noBt", hc->noBt},
             {"star1", hc->rateUs.star1}, {"star2", hc->rateUs.star2}, {"star3", hc->rateUs.star3},
             {"star4", hc->rateUs.star4}, {"star5", hc->rateUs.star5}, {"ratingCloseBt", hc->rateUs.ratingCloseBt},
             {"rewardVideoBt", hc->coinOffer.rewardVideoBt}, {"rewardFbInviteBt", hc->coinOffer.rewardFbInviteBt},
             {"rewardCloseBt", hc->coinOffer.rewardCloseBt}})
        expectShape("home", field, ref);
    GameController* gc = LoadRace();
    ASSERT_NE(gc, nullptr);
    for (auto [field, ref] : std::initializer_list<std::pair<const char*, NodeRef>>{
             {"continueBt", gc->continueBt}, {"exitBt", gc->exitBt}, {"againBt", gc->againBt},
             {"saveMeBt", gc->saveMeBt}, {"addCoinBt", gc->addCoinBt}, {"star1", gc->rateUs.star1},
             {"star2", gc->rateUs.star2}, {"star3", gc->rateUs.star3}, {"star4", gc->rateUs.star4},
             {"star5", gc->rateUs.star5}, {"ratingCloseBt", gc->rateUs.ratingCloseBt},
             {"rewardVideoBt", gc->coinOffer.rewardVideoBt}, {"rewardFbInviteBt", gc->coinOffer.rewardFbInviteBt},
             {"rewardCloseBt", gc->coinOffer.rewardCloseBt}})
        expectShape("race", field, ref);
}

// A button's shape answers presses and touches nothing, so a layer shown over the road cannot take
// a can off it; the road's own shapes (all tagged) take part in contacts.
TEST_F(SceneContent, InterfaceShapesAnswerPressesOnly) {
    auto check = [](const std::string& where, const std::optional<platform::TriggerShape>& shape, const std::string& tag) {
        if (!shape) return;
        EXPECT_EQ(shape->queryOnly, tag.empty())
            << where << (tag.empty() ? ": an interface shape that takes part in contacts" : ": a road shape that touches nothing");
    };
    for (int scene : {0, 1}) {
        ASSERT_TRUE(t.Load(scene));
        for (auto& n : t.world.nodes()) check(n->path(), n->shape, n->tag);
        std::vector<const platform::NodeTemplate*> templates;
        if (auto* api = t.world.FindBehaviour<MyAPIController>())
            if (auto* tmpl = api->promotionTemplate.get()) templates.push_back(tmpl);
        if (auto* gc = t.world.FindBehaviour<GameController>())
            for (auto& e : gc->enemys)
                if (auto* tmpl = e.get()) templates.push_back(tmpl);
        for (const platform::NodeTemplate* tmpl : templates)
            ForEachDesc(tmpl->root, [&](const NodeDesc& d, const std::string& path) { check("template " + path, d.shape, d.tag); });
    }
}

// On every tile of every piece, walls on both sides at the drawn kerbs, far enough out that a car
// or truck anywhere in the lane band or the lane-change bounds does not touch them.
TEST_F(SceneContent, WallsLeaveRoomForTrafficOnEveryMap) {
    GameController* gc = LoadRace();
    ASSERT_NE(gc, nullptr);
    float car = 0, truck = 0;
    TrafficHalfWidths(*gc, &car, &truck);
    for (const PieceTiles& p : kPieces) {
        SCOPED_TRACE(p.name);
        SceneNode* piece = Piece(p.name);
        ASSERT_NE(piece, nullptr);
        std::vector<Wall> walls;
        std::vector<Tile> tiles;
        ReadPiece(*piece, &walls, &tiles);
        ASSERT_EQ(tiles.size(), 8u);
        for (int i = 0; i < 8; ++i) {
            const Tile& tile = tiles[static_cast<size_t>(i)];
            const MapRoad& m = kMaps[p.maps[i]];
            std::string where = "tile " + std::to_string(i + 1) + " (map " + std::to_string(p.maps[i]) + ")";
            EXPECT_EQ(tile.sprite, p.sprites[i]) << where;
            // The inner-most x a car or a truck can reach on this map, each side.
            float reachLo = std::min({m.bandLo - car, m.boundLo - car, m.bandLo - truck, m.boundLo + kTruckInside - truck});
            float reachHi = std::max({m.bandHi + car, m.boundHi + car, m.bandHi + truck, m.boundHi - kTruckInside + truck});
            std::vector<Span> left, right;
            for (const Wall& w : walls) {
                if (!Overlaps(w.y, tile.y)) continue;
                bool isLeft = w.x.hi < 0.25f;  // the road's middle lies right of x = 0
                if (isLeft) {
                    left.push_back(w.y);
                    EXPECT_NEAR(w.x.hi, m.wallLeft, 0.01f) << where << ": " << w.name << " is not at the kerb";
                    EXPECT_LT(w.x.hi, reachLo) << where << ": " << w.name << " reaches into the lanes";
                } else {
                    right.push_back(w.y);
                    EXPECT_NEAR(w.x.lo, m.wallRight, 0.01f) << where << ": " << w.name << " is not at the kerb";
                    EXPECT_GT(w.x.lo, reachHi) << where << ": " << w.name << " reaches into the lanes";
                }
                EXPECT_GE(w.x.hi - w.x.lo, 0.13f) << where << ": " << w.name << " is thinner than the kerb";
            }
            EXPECT_TRUE(Covers(left, tile.y.lo, tile.y.hi)) << where << ": a gap in the left wall";
            EXPECT_TRUE(Covers(right, tile.y.lo, tile.y.hi)) << where << ": a gap in the right wall";
        }
        for (const Wall& w : walls)
            EXPECT_TRUE(w.y.lo >= -kPieceHalf - kEps && w.y.hi <= kPieceHalf + kEps) << w.name << " sticks out of the piece";
    }
}

// A crashed car comes back at x = 0: no wall may cover it at any height of any piece.
TEST_F(SceneContent, XZeroIsOnTheRoadOfEveryPiece) {
    ASSERT_NE(LoadRace(), nullptr);
    for (const PieceTiles& p : kPieces) {
        SceneNode* piece = Piece(p.name);
        ASSERT_NE(piece, nullptr);
        std::vector<Wall> walls;
        std::vector<Tile> tiles;
        ReadPiece(*piece, &walls, &tiles);
        EXPECT_FALSE(walls.empty()) << p.name;
        for (const Wall& w : walls)
            EXPECT_FALSE(w.x.lo <= 0 && w.x.hi >= 0) << p.name << "/" << w.name << " covers x = 0";
    }
}

// The two pieces of a map take turns 22.6 apart: each piece's tiles must fill exactly -11.3..11.3,
// and the scene starts with one2 right above one1 and every other piece hidden.
TEST_F(SceneContent, PiecesJoinWithoutGaps) {
    ASSERT_NE(LoadRace(), nullptr);
    for (const PieceTiles& p : kPieces) {
        SCOPED_TRACE(p.name);
        SceneNode* piece = Piece(p.name);
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->localRotation, 0);
        EXPECT_EQ(piece->localScale.x, 1);
        EXPECT_EQ(piece->localScale.y, 1);
        EXPECT_EQ(piece->localPosition.x, 0);
        std::vector<Wall> walls;
        std::vector<Tile> tiles;
        ReadPiece(*piece, &walls, &tiles);
        ASSERT_FALSE(tiles.empty());
        EXPECT_NEAR(tiles.front().y.lo, -kPieceHalf, kEps) << "bottom edge";
        for (size_t i = 1; i < tiles.size(); ++i)
            EXPECT_NEAR(tiles[i].y.lo, tiles[i - 1].y.hi, kEps) << "between tiles " << i << " and " << i + 1;
        EXPECT_NEAR(tiles.back().y.hi, kPieceHalf, kEps) << "top edge";
        bool starts = p.name == std::string("one1") || p.name == std::string("one2");
        EXPECT_EQ(piece->activeSelf(), starts);
    }
    SceneNode* one1 = Piece("one1");
    SceneNode* one2 = Piece("one2");
    ASSERT_TRUE(one1 && one2);
    EXPECT_FLOAT_EQ(one2->localPosition.y - one1->localPosition.y, kYDistance);
    EXPECT_EQ(one2->localPosition.x, one1->localPosition.x);
    EXPECT_EQ(one2->localPosition.z, one1->localPosition.z);
}

// The car at x = 0 (where it starts and comes back after a crash) touches no wall on any map.
TEST_F(SceneContent, PlayerCarFitsTheRoadAtXZero) {
    GameController* gc = LoadRace();
    ASSERT_NE(gc, nullptr);
    SceneNode* car = gc->player.get();
    ASSERT_NE(car, nullptr);
    ASSERT_TRUE(car->shape && car->shape->kind == platform::TriggerShape::Kind::Box);
    EXPECT_EQ(car->localPosition.x, 0) << "the car starts off the middle of the road";
    float half = std::abs(car->shape->size.x * car->localScale.x) / 2 + std::abs(car->shape->offset.x);
    EXPECT_GT(half, 0.15f);
    for (const PieceTiles& p : kPieces) {
        SceneNode* piece = Piece(p.name);
        ASSERT_NE(piece, nullptr);
        std::vector<Wall> walls;
        std::vector<Tile> tiles;
        ReadPiece(*piece, &walls, &tiles);
        for (const Wall& w : walls)
            EXPECT_FALSE(w.x.lo < half && w.x.hi > -half)
                << p.name << "/" << w.name << " touches the car at x = 0";
    }
}

// Contacts are told apart by tag: the car must not look like traffic, and each template's tag must
// match the kind its index in enemys stands for.
TEST_F(SceneContent, TagsTellTheCarFromTheTraffic) {
    GameController* gc = LoadRace();
    ASSERT_NE(gc, nullptr);
    SceneNode* car = gc->player.get();
    ASSERT_NE(car, nullptr);
    for (const char* tag : {"wall", "struck_1", "struck_2", "petrol", "orb"}) EXPECT_NE(car->tag, tag);
    EXPECT_NE(car->tag.rfind("enemy", 0), 0u) << "the car's tag " << car->tag << " reads as traffic";

    ASSERT_GE(gc->enemys.size(), 10u);
    auto tagOf = [&](size_t i) { return gc->enemys[i] ? gc->enemys[i]->root.tag : std::string("(none)"); };
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(tagOf(i).rfind("enemy", 0), 0u) << "enemys " << i << ": " << tagOf(i);
    for (size_t i : {6u, 7u}) EXPECT_TRUE(tagOf(i) == "struck_1" || tagOf(i) == "struck_2") << "enemys " << i;
    EXPECT_EQ(tagOf(8), "petrol");
    EXPECT_EQ(tagOf(9), "orb");
}

}  // namespace
}  // namespace rb::test
