// Scene files: building, binding by name and path, templates and clones, scene loads, and the
// messages a broken file gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/World.h"
#include "platform/scene/BehaviourRegistry.h"
#include "platform/core/FieldBinder.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// An empty type, so that a field asking for this kind of behaviour can be told apart from a node
// that has none.
class Other : public Behaviour {};

// Holds a field of each kind bound below, so one scene entry can exercise them all.
class Holder : public Behaviour {
public:
    NodeRef target;
    TemplateRef spawn;
    std::vector<TemplateRef> many;
    Ref<Other> other;
    float speed = 0;
    bool awakeSawTarget = false;
    SceneNode* clone = nullptr;
    // The texts given here are the keys a scene file may use under "fields". A key that is not
    // named here, such as "sped" in a case below, makes the load fail.
    void Bind(FieldBinder& b) override {
        b.Node("target", target);
        b.Template("spawn", spawn);
        b.Templates("many", many);
        b.Behaviour("other", other);
        b.Float("speed", speed);
    }
    // Records whether the target was already bound when the creation step ran; looking at it after
    // the load could not show the order.
    void Awake() override { awakeSawTarget = static_cast<bool>(target); }
};

// Used inside templates: it shows that a clone runs its creation step and that a name in its
// fields leads to the clone's own child.
class Cloned : public Behaviour {
public:
    NodeRef inner;
    bool awoken = false;
    void Bind(FieldBinder& b) override { b.Node("inner", inner); }
    void Awake() override { awoken = true; }
};

// The order of the members matters: assets takes the path from dir, and the world is given assets
// and registry, so it is built after them and destroyed before them. The types are registered here
// because a scene that names an unknown one does not load.
struct SceneLoadTest : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("rb_scene_test_" + std::to_string(::getpid()));
    AssetCatalog assets{dir.string()};
    BehaviourRegistry registry;
    World w{assets, registry};
    SceneLoadTest() {
        registry.Register<Holder>("Holder");
        registry.Register<Other>("Other");
        registry.Register<Cloned>("Cloned");
        fs::create_directories(dir / "scenes");
    }
    ~SceneLoadTest() override { fs::remove_all(dir); }
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / "scenes" / name) << text; }
    // Loads scenes/NAME as scene 0; returns the loader's message ("" on success).
    std::string Load(const std::string& text, const std::string& name = "s.json") {
        Write(name, text);
        // The second file is listed even when it does not exist. Only a test that switches to
        // scene 1 has to write it.
        w.SetSceneList({"scenes/" + name, "scenes/second.json"});
        std::string err;
        return w.LoadSceneNow(0, &err) ? "" : err;
    }
};

// Two nodes are called scoreText, so the target needs the path "layer/scoreText" to be
// unambiguous. "other" names a node, but what gets bound is the Other behaviour on it. The name
// flame occurs only inside the boom template.
const char* kGood = R"({
  "name": "s",
  "nodes": [
    {"name": "ctrl", "behaviours": [{"type": "Holder", "fields": {
        "target": "layer/scoreText", "spawn": "boom", "many": ["boom", "car"], "other": "otherNode", "speed": 2.5}}]},
    {"name": "layer", "children": [{"name": "scoreText", "text": {"content": "000123"}}]},
    {"name": "hud", "children": [{"name": "scoreText"}]},
    {"name": "otherNode", "behaviours": [{"type": "Other"}]}
  ],
  "templates": [
    {"name": "boom", "rotation": 30, "children": [{"name": "flame"}],
     "behaviours": [{"type": "Cloned", "fields": {"inner": "flame"}}]},
    {"name": "car"}
  ]
})";

}  // namespace

// Fields are bound before Awake runs, otherwise awakeSawTarget would be false although the target
// is set by the end of the load.
TEST_F(SceneLoadTest, BindsByPathAndCreationStepSeesBoundFields) {
    ASSERT_EQ(Load(kGood), "");
    auto* h = w.FindBehaviour<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(h->awakeSawTarget);
    EXPECT_EQ(h->target->path(), "layer/scoreText");
    EXPECT_EQ(h->many.size(), 2u);
    EXPECT_TRUE(h->other);
    EXPECT_FLOAT_EQ(h->speed, 2.5f);
}

TEST_F(SceneLoadTest, CloneIsARootAtThePositionWithTheTemplatesRotationAndAwakeInside) {
    ASSERT_EQ(Load(kGood), "");
    auto* h = w.FindBehaviour<Holder>();
    // The position comes from the call, while the rotation of 30 comes from the template. No frame
    // is stepped afterwards, so everything checked below has happened inside this call.
    SceneNode* c = w.Instantiate(*h->spawn.get(), {1, 6.5f, -2});
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name, "boom");
    EXPECT_EQ(c->parent(), nullptr);
    EXPECT_FLOAT_EQ(c->localPosition.y, 6.5f);
    EXPECT_FLOAT_EQ(c->localRotation, 30);
    auto* cl = c->GetBehaviour<Cloned>();
    ASSERT_NE(cl, nullptr);
    EXPECT_TRUE(cl->awoken) << "the creation step runs inside the clone call";
    EXPECT_EQ(cl->inner->name, "flame");
    // Comparing the parent with the clone itself rules out a binding to the template's own flame.
    EXPECT_EQ(cl->inner->parent(), c) << "template fields bind inside the clone's own tree";
}

TEST_F(SceneLoadTest, LoadEndsTheOldSceneButKeepsSurvivors) {
    ASSERT_EQ(Load(kGood), "");
    // Load wrote only the first scene's file, so the second is written here, before the switch at
    // the end of the frame reads it.
    Write("second.json", R"({"nodes": [{"name": "fresh"}]})");
    NodeRef keep = w.FindNodes("otherNode", false)[0];
    NodeRef gone = w.FindNodes("ctrl", false)[0];
    // Of the two nodes held by weak handles only this one is marked, so after the switch its
    // handle must still lead to a node while the other has become empty.
    w.DontDestroyOnLoad(keep.get());
    w.LoadScene(1);
    EXPECT_EQ(w.activeSceneIndex(), 0) << "the load happens at the end of the frame";
    w.Step(1.0 / 60);
    EXPECT_EQ(w.activeSceneIndex(), 1);
    EXPECT_TRUE(keep);
    EXPECT_FALSE(gone);
    EXPECT_EQ(w.FindNodes("fresh", false).size(), 1u);
}

// A scene read ahead is the one its load builds (the file is not read again), and a read-ahead
// of another scene, of a missing file or of a broken one leaves the load to read and say so itself.
TEST_F(SceneLoadTest, ASceneReadAheadIsTheOneThatLoadsAndAFailingOneFailsItsLoadAlike) {
    ASSERT_EQ(Load(kGood), "");
    Write("second.json", R"({"nodes": [{"name": "readAhead"}]})");
    w.ReadSceneAhead(1);
    Write("second.json", R"({"nodes": [{"name": "readAtTheLoad"}]})");
    w.PrepareScene(1);   // the tap after the read-ahead: not read again
    w.LoadScene(1);
    w.Step(1.0 / 60);
    ASSERT_EQ(w.activeSceneIndex(), 1);
    EXPECT_EQ(w.FindNodes("readAhead", false).size(), 1u);
    EXPECT_TRUE(w.FindNodes("readAtTheLoad", false).empty());

    // Read ahead once, loaded once: the next load of the same scene reads the file again.
    std::string err;
    ASSERT_TRUE(w.LoadSceneNow(1, &err)) << err;
    EXPECT_EQ(w.FindNodes("readAtTheLoad", false).size(), 1u);

    const std::string broken = R"({"nodes": [{"name": "n", "behaviours": [{"type": "Nope"}]}]})";
    struct Case { const char* what; std::string text; };
    for (const Case& c : {Case{"broken", broken}, Case{"not JSON", "{\"nodes\": ["}, Case{"missing", ""}}) {
        if (c.text.empty()) fs::remove(dir / "scenes" / "second.json");
        else Write("second.json", c.text);
        std::string direct;
        EXPECT_FALSE(w.LoadSceneNow(1, &direct)) << c.what;
        w.app().fatalError.clear();   // a failed load stops the game; this one goes on to the next case
        w.ReadSceneAhead(1);
        std::string afterReadAhead;
        EXPECT_FALSE(w.LoadSceneNow(1, &afterReadAhead)) << c.what;
        w.app().fatalError.clear();
        EXPECT_EQ(afterReadAhead, direct) << c.what;
        EXPECT_FALSE(direct.empty()) << c.what;
    }
    // A read-ahead of one scene is not taken for another.
    Write("second.json", R"({"nodes": [{"name": "second"}]})");
    w.ReadSceneAhead(1);
    ASSERT_EQ(Load(kGood), "");
    EXPECT_EQ(w.FindNodes("ctrl", false).size(), 1u);
    EXPECT_TRUE(w.FindNodes("second", false).empty());
}

TEST_F(SceneLoadTest, IncludedPartsAddNodesThatBindAcrossFiles) {
    // The part holds the node and the including file holds the field that names it, so binding has
    // to wait until the nodes of both files exist.
    Write("part.json", R"({"nodes": [{"name": "target"}]})");
    EXPECT_EQ(Load(R"({"include": ["part.json"], "nodes": [
        {"name": "ctrl", "behaviours": [{"type": "Holder", "fields": {"target": "target"}}]}]})"), "");
    EXPECT_TRUE(w.FindBehaviour<Holder>()->target);
    // A part whose path leads out of the scenes folder is refused by its path; the file named here
    // is never written.
    EXPECT_NE(Load(R"({"include": ["../escape.json"]})").find("inside the scenes folder"), std::string::npos);
}

// Each expected text is only a part of the message. Between them the cases cover wrong names,
// keys, value types, ambiguous nodes, missing art and sound, and broken syntax.
TEST_F(SceneLoadTest, BrokenFilesNameTheFileTheNodeAndTheField) {
    struct Case { const char* text; const char* mustSay; };
    const Case cases[] = {
        {R"({"nodes": [{"name": "ctrl", "behaviours": [{"type": "Holder", "fields": {"target": "nowhere"}}]}]})",
         "s.json, node 'ctrl', behaviour Holder, field 'target': no node named 'nowhere'"},
        {R"({"nodes": [{"name": "ctrl", "behaviours": [{"type": "Nope"}]}]})", "s.json, node 'ctrl': unknown behaviour 'Nope'"},
        {R"({"nodes": [{"name": "ctrl", "behaviours": [{"type": "Holder", "fields": {"sped": 1}}]}]})",
         "field 'sped': no such field on this behaviour"},
        {R"({"nodes": [{"name": "ctrl", "behaviours": [{"type": "Holder", "fields": {"speed": "fast"}}]}]})",
         "field 'speed': expected a number, found a text"},
        {R"({"nodes": [{"name": "ctrl", "behaviours": [{"type": "Holder", "fields": {"target": "boom"}}]}],
             "templates": [{"name": "boom"}]})",
         "'boom' is a template, but this field needs a node"},
        {R"({"nodes": [{"name": "ctrl", "behaviours": [{"type": "Holder", "fields": {"other": "plain"}}]}, {"name": "plain"}]})",
         "field 'other': node 'plain' has no behaviour of the type this field needs"},
        {R"({"nodes": [{"name": "a", "children": [{"name": "x"}]}, {"name": "b", "children": [{"name": "x"}]},
             {"name": "ctrl", "behaviours": [{"type": "Holder", "fields": {"target": "x"}}]}]})",
         "more than one node matches 'x'"},
        {R"({"templates": [{"name": "t", "behaviours": [{"type": "Cloned", "fields": {"inner": "missing"}}]}]})",
         "template 't', node 't', behaviour Cloned, field 'inner': no node named 'missing'"},
        {R"({"nodes": [{"name": "n", "sprite": {"name": "no_such_art"}}]})", "sprite 'no_such_art': cannot read"},
        {R"({"nodes": [{"name": "n", "audio": [{"clip": "silence"}]}]})", "clip 'silence': cannot read"},
        {R"({"nodes": [{"name": "n", "colour": [1, 1, 1]}]})", "node 'n': unknown key 'colour'"},
        {R"({"nodes": [ {"name": "n"} )", "s.json: not valid JSON"},
    };
    // All cases load into the same world, so each failed load must leave it empty, whatever the
    // loader had built before it met the error.
    for (const Case& c : cases) {
        std::string err = Load(c.text);
        EXPECT_NE(err.find(c.mustSay), std::string::npos) << "got: " << err << "\nfor: " << c.text;
        EXPECT_TRUE(w.nodes().empty()) << "nothing of a broken scene is kept: " << c.text;
    }
}

// Node and field readers walk one call per level, so nesting past the JSON limit is refused before
// they run; syntax errors and over-deep parts name their own file, line and column.
TEST_F(SceneLoadTest, DeepOrBrokenJsonNamesTheFileLineAndColumn) {
    // Each level opens an object and an array, so 100000 levels nest 200000 deep. Every bracket is
    // closed again, which leaves the depth as the only thing wrong.
    std::string deepNodes = R"({"nodes": [)";
    for (int i = 0; i < 100000; ++i) deepNodes += R"({"name": "n", "children": [)";
    for (int i = 0; i < 100000; ++i) deepNodes += "]}";
    deepNodes += "]}";
    const std::string deepField = R"({"nodes": [{"name": "ctrl", "behaviours": [{"type": "Holder", "fields": {"many": )" +
                                  std::string(100000, '[') + std::string(100000, ']') + "}}]}]}";
    Write("deep_part.json", "\n" + std::string(200, '{'));
    struct Case { std::string text; const char* mustSay; bool tooDeep; };
    const Case cases[] = {
        {deepNodes, "s.json: not valid JSON: parse error at line 1, column ", true},
        {deepField, "s.json: not valid JSON: parse error at line 1, column ", true},
        {"{\"nodes\": [\n  {\"name\": \"n\"}\n  {\"name\": \"m\"}]}", "s.json: not valid JSON: parse error at line 3, column 3", false},
        {R"({"include": ["deep_part.json"]})", "deep_part.json: not valid JSON: parse error at line 2, column 129", true},
    };
    for (const Case& c : cases) {
        std::string err = Load(c.text);
        // Only the first 80 characters are shown, since the deep texts run to hundreds of
        // thousands of characters or more.
        EXPECT_NE(err.find(c.mustSay), std::string::npos) << "got: " << err << "\nfor: " << c.text.substr(0, 80);
        // The depth message must appear in the cases marked too deep and must be absent from the
        // plain syntax error.
        EXPECT_EQ(err.find("nested deeper than 128 levels") != std::string::npos, c.tooDeep) << err;
        EXPECT_TRUE(w.nodes().empty());
    }
}
