#include "platform/scene/SceneLoader.h"

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/render/AssetCatalog.h"
#include "platform/scene/BehaviourRegistry.h"
#include "platform/services/Json.h"

namespace platform {

using nlohmann::json;

namespace {

// Holds the catalog and the registry by reference, so it must not outlive them. The readers take
// it as const, yet the catalog can still be changed through it, because const does not reach
// through a reference.
struct Ctx {
    std::string file;
    AssetCatalog& assets;
    const BehaviourRegistry& registry;
};

// The whole file in one read (a stream copied through its buffer goes a character at a time,
// which the browser's file system makes slow); false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string* text) {
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) return false;
    text->clear();
    char chunk[16384];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, f.get())) > 0) text->append(chunk, got);
    return !std::ferror(f.get());
}

// Builds "FILE, WHERE: MESSAGE", for example "a.json, node 'A/B': 'scale' must hold numbers".
// Being noreturn, it lets callers go on as if the tested condition holds.
[[noreturn]] void Fail(const Ctx& c, const std::string& where, const std::string& msg) {
    throw SceneError(c.file + ", " + where + ": " + msg);
}

// The default stands in for a missing key only; a key that is present but null is an error. The
// contains test must come first, since operator[] on a const json has no defined result for a
// missing key.
float Num(const Ctx& c, const std::string& where, const json& v, const char* key, float def) {
    if (!v.contains(key)) return def;
    const json& x = v[key];
    if (!x.is_number()) Fail(c, where, std::string("'") + key + "' must be a number");
    return x.get<float>();
}

// With two numbers, z comes from the default and not from 0: a scale of [2, 3] with default {1, 1,
// 1} becomes {2, 3, 1}.
Vec3 Vec(const Ctx& c, const std::string& where, const json& v, const char* key, Vec3 def) {
    if (!v.contains(key)) return def;
    const json& x = v[key];
    if (!x.is_array() || x.size() < 2 || x.size() > 3) Fail(c, where, std::string("'") + key + "' must be [x, y] or [x, y, z]");
    for (auto& e : x)
        if (!e.is_number()) Fail(c, where, std::string("'") + key + "' must hold numbers");
    return {x[0].get<float>(), x[1].get<float>(), x.size() == 3 ? x[2].get<float>() : def.z};
}

// Three numbers give an opaque colour: alpha becomes 1 even if the default has another alpha.
Color Col(const Ctx& c, const std::string& where, const json& v, const char* key, Color def) {
    if (!v.contains(key)) return def;
    const json& x = v[key];
    if (!x.is_array() || (x.size() != 3 && x.size() != 4)) Fail(c, where, std::string("'") + key + "' must be [r, g, b] or [r, g, b, a]");
    for (auto& e : x)
        if (!e.is_number()) Fail(c, where, std::string("'") + key + "' must hold numbers");
    return {x[0].get<float>(), x[1].get<float>(), x[2].get<float>(), x.size() == 4 ? x[3].get<float>() : 1.0f};
}

// Numbers are not converted, so 0 or 1 in place of false or true is an error.
bool Bool(const Ctx& c, const std::string& where, const json& v, const char* key, bool def) {
    if (!v.contains(key)) return def;
    if (!v[key].is_boolean()) Fail(c, where, std::string("'") + key + "' must be true or false");
    return v[key].get<bool>();
}

// A missing key and an empty text both give an empty string, so callers that require a value need
// just one empty() test.
std::string Str(const Ctx& c, const std::string& where, const json& v, const char* key) {
    if (!v.contains(key)) return {};
    if (!v[key].is_string()) Fail(c, where, std::string("'") + key + "' must be a text");
    return v[key].get<std::string>();
}

// Catches misspellings: without it, "postion" would be skipped and the node would silently sit at
// the default position. It tests for unknown keys, not for missing ones. v must already be known
// to be an object, because key() throws on iterators of other kinds.
void CheckKeys(const Ctx& c, const std::string& where, const json& v, std::initializer_list<const char*> allowed) {
    for (auto it = v.begin(); it != v.end(); ++it) {
        bool ok = false;
        for (const char* a : allowed) ok = ok || it.key() == a;
        if (!ok) Fail(c, where, "unknown key '" + it.key() + "'");
    }
}

// Arrays recurse, one call per nesting level, which is why ParseText limits the depth before this
// runs. Integers are stored as double too, so they are exact only up to 2^53.
FieldValue Field(const json& v) {
    FieldValue f;
    if (v.is_null()) f.kind = FieldValue::Kind::Null;
    else if (v.is_boolean()) { f.kind = FieldValue::Kind::Bool; f.b = v.get<bool>(); }
    else if (v.is_number()) { f.kind = FieldValue::Kind::Number; f.n = v.get<double>(); }
    else if (v.is_string()) { f.kind = FieldValue::Kind::String; f.s = v.get<std::string>(); }
    else if (v.is_array()) {
        f.kind = FieldValue::Kind::Array;
        for (auto& e : v) f.items.push_back(Field(e));
    }
    return f;
}

// Reads one node and, depth first, its children. An empty parentPath marks a top-level node or a
// template root; otherwise the path grows by one step, so "B" under "A" becomes "A/B" in messages.
NodeDesc ParseNode(const Ctx& c, const json& v, const std::string& parentPath) {
    if (!v.is_object()) Fail(c, parentPath.empty() ? "nodes" : "node '" + parentPath + "'", "a node must be an object");
    NodeDesc d;
    // The name is read before the key check so that later errors can give the node's own path;
    // until it is known, they can point only to the parent.
    d.name = Str(c, "node under '" + parentPath + "'", v, "name");
    if (d.name.empty()) Fail(c, "node under '" + (parentPath.empty() ? "the scene root" : parentPath) + "'", "every node needs a \"name\"");
    std::string path = parentPath.empty() ? d.name : parentPath + "/" + d.name;
    std::string where = "node '" + path + "'";
    CheckKeys(c, where, v, {"name", "tag", "active", "position", "rotation", "scale", "sprite", "text", "audio", "shape",
                            "behaviours", "children", "comment"});
    d.tag = Str(c, where, v, "tag");
    d.active = Bool(c, where, v, "active", true);
    // These defaults make a node with only a name active, at the origin, unrotated and at full
    // scale.
    d.position = Vec(c, where, v, "position", {0, 0, 0});
    d.rotation = Num(c, where, v, "rotation", 0);
    d.scale = Vec(c, where, v, "scale", {1, 1, 1});
    if (v.contains("sprite")) {
        const json& s = v["sprite"];
        if (!s.is_object()) Fail(c, where, "'sprite' must be an object");
        CheckKeys(c, where + " sprite", s, {"name", "color", "enabled", "order", "flipX", "flipY"});
        SpritePart sp;
        std::string name = Str(c, where, s, "name");
        // The name is optional: without it no lookup happens, but colour, order and the flips are
        // still read.
        if (!name.empty()) {
            std::string err;
            sp.sprite = c.assets.Sprite(name, &err);
            // The catalog's own message is passed on, with the file and node put in front of it.
            if (!sp.sprite) Fail(c, where, err);
        }
        sp.color = Col(c, where, s, "color", kWhite);
        sp.enabled = Bool(c, where, s, "enabled", true);
        // Read as a float and cut towards zero, so 2.7 becomes 2 and -1.5 becomes -1.
        sp.order = static_cast<int>(Num(c, where, s, "order", 0));
        sp.flipX = Bool(c, where, s, "flipX", false);
        sp.flipY = Bool(c, where, s, "flipY", false);
        d.sprite = sp;
    }
    if (v.contains("text")) {
        const json& t = v["text"];
        if (!t.is_object()) Fail(c, where, "'text' must be an object");
        CheckKeys(c, where + " text", t, {"content", "color", "size", "align", "order", "enabled"});
        TextPart tp;
        tp.text = Str(c, where, t, "content");
        tp.color = Col(c, where, t, "color", kWhite);
        tp.size = Num(c, where, t, "size", 0.4f);
        tp.order = static_cast<int>(Num(c, where, t, "order", 0));
        tp.enabled = Bool(c, where, t, "enabled", true);
        std::string align = Str(c, where, t, "align");
        // A missing "align" means centred. The comparison is case-sensitive, so "Left" is
        // rejected.
        if (align.empty() || align == "center") tp.align = TextAlign::Center;
        else if (align == "left") tp.align = TextAlign::Left;
        else if (align == "right") tp.align = TextAlign::Right;
        else Fail(c, where, "text 'align' must be \"left\", \"center\" or \"right\"");
        d.text = tp;
    }
    if (v.contains("audio")) {
        if (!v["audio"].is_array()) Fail(c, where, "'audio' must be a list");
        for (auto& a : v["audio"]) {
            if (!a.is_object()) Fail(c, where, "each audio source must be an object");
            CheckKeys(c, where + " audio", a, {"clip", "loop", "volume", "pitch"});
            AudioDesc ad;
            ad.clip = Str(c, where, a, "clip");
            if (ad.clip.empty()) Fail(c, where, "an audio source needs a \"clip\"");
            std::string err;
            ad.clipLength = c.assets.ClipLength(ad.clip, &err);
            // A negative length signals a failed lookup; a length of 0 is accepted.
            if (ad.clipLength < 0) Fail(c, where, err);
            ad.loop = Bool(c, where, a, "loop", false);
            ad.volume = Num(c, where, a, "volume", 1);
            ad.pitch = Num(c, where, a, "pitch", 1);
            d.audio.push_back(ad);
        }
    }
    if (v.contains("shape")) {
        const json& s = v["shape"];
        if (!s.is_object()) Fail(c, where, "'shape' must be an object");
        CheckKeys(c, where + " shape", s, {"box", "circle", "offset", "enabled", "queryOnly"});
        TriggerShape ts;
        // "box" is tested first, so it decides the kind when both keys are present.
        if (s.contains("box")) {
            // The key is known to exist, so the default size is not used here. A third number
            // passes the check but is dropped.
            Vec3 b = Vec(c, where, s, "box", {1, 1, 0});
            ts.kind = TriggerShape::Kind::Box;
            ts.size = {b.x, b.y};
        } else if (s.contains("circle")) {
            ts.kind = TriggerShape::Kind::Circle;
            ts.radius = Num(c, where, s, "circle", 0.5f);
        } else {
            Fail(c, where, "a shape needs \"box\": [w, h] or \"circle\": r");
        }
        Vec3 o = Vec(c, where, s, "offset", {0, 0, 0});
        ts.offset = {o.x, o.y};
        ts.enabled = Bool(c, where, s, "enabled", true);
        ts.queryOnly = Bool(c, where, s, "queryOnly", false);
        d.shape = ts;
    }
    if (v.contains("behaviours")) {
        if (!v["behaviours"].is_array()) Fail(c, where, "'behaviours' must be a list");
        for (auto& b : v["behaviours"]) {
            if (!b.is_object()) Fail(c, where, "each behaviour must be an object");
            CheckKeys(c, where + " behaviour", b, {"type", "fields"});
            BehaviourDesc bd;
            bd.type = Str(c, where, b, "type");
            // Testing the type here reports an unknown behaviour with its node's path during
            // loading, before BehaviourRegistry::Create would return null for it.
            if (!c.registry.Has(bd.type)) Fail(c, where, "unknown behaviour '" + bd.type + "'");
            if (b.contains("fields")) {
                if (!b["fields"].is_object()) Fail(c, where, "behaviour 'fields' must be an object");
                // Field names are not checked against a list, as the loader does not know what a
                // behaviour accepts. A json object keeps its keys sorted, so fields arrive in key
                // order, not in file order.
                for (auto it = b["fields"].begin(); it != b["fields"].end(); ++it)
                    bd.fields.emplace_back(it.key(), Field(it.value()));
            }
            d.behaviours.push_back(std::move(bd));
        }
    }
    if (v.contains("children")) {
        if (!v["children"].is_array()) Fail(c, where, "'children' must be a list");
        for (auto& ch : v["children"]) d.children.push_back(ParseNode(c, ch, path));
    }
    return d;
}

// Appends to data and replaces nothing, so repeated calls gather the main file and its parts into
// one scene. Roots keep their order: first the main file's, then each part's in include order.
void ReadNodesAndTemplates(const Ctx& c, const json& doc, SceneData& data) {
    if (doc.contains("nodes")) {
        if (!doc["nodes"].is_array()) Fail(c, "top level", "'nodes' must be a list");
        for (auto& n : doc["nodes"]) data.roots.push_back(ParseNode(c, n, ""));
    }
    if (doc.contains("templates")) {
        if (!doc["templates"].is_array()) Fail(c, "top level", "'templates' must be a list");
        for (auto& t : doc["templates"]) {
            // Held by pointer, so the template's address stays the same when the list grows.
            auto tmpl = std::make_unique<NodeTemplate>();
            tmpl->root = ParseNode(c, t, "");
            tmpl->name = tmpl->root.name;
            // Must come before the push_back, or the template would find itself. As data is shared
            // between files, a name used in both the scene and a part is caught too.
            if (data.FindTemplate(tmpl->name)) Fail(c, "template '" + tmpl->name + "'", "two templates share this name");
            data.templates.push_back(std::move(tmpl));
        }
    }
}

}  // namespace

std::unique_ptr<SceneData> SceneLoader::ParseText(const std::string& text, const std::string& fileName,
                                                  AssetCatalog& assets, const BehaviourRegistry& registry,
                                                  std::string* error, const std::string& baseDir) {
    Ctx c{fileName, assets, registry};
    // Checked first: the syntax error's line and column, and no nesting deeper than the node and
    // field readers (one call per level) can walk.
    std::string why;
    if (!Json::Check(text, &why)) {
        if (error) *error = fileName + ": not valid JSON: " + why;
        return nullptr;
    }
    json doc = json::parse(text, nullptr, false);
    try {
        if (!doc.is_object()) Fail(c, "top level", "a scene file must be a JSON object");
        CheckKeys(c, "top level", doc, {"name", "nodes", "templates", "include", "comment"});
        auto data = std::make_unique<SceneData>();
        data->file = fileName;
        ReadNodesAndTemplates(c, doc, *data);
        if (doc.contains("include")) {
            if (!doc["include"].is_array()) Fail(c, "top level", "'include' must be a list of file names");
            for (auto& inc : doc["include"]) {
                if (!inc.is_string()) Fail(c, "top level", "'include' must be a list of file names");
                std::string name = inc.get<std::string>();
                // Parts live beside the scene file; no absolute paths or climbing out of the folder.
                if (name.empty() || name[0] == '/' || name.find("..") != std::string::npos)
                    Fail(c, "include", "'" + name + "' must be a file name inside the scenes folder");
                std::string path = baseDir.empty() ? name : baseDir + "/" + name;
                std::string partText;
                if (!ReadWholeFile(path, &partText)) Fail(c, "include", "cannot open the scene part " + path);
                if (!Json::Check(partText, &why)) throw SceneError(name + ": not valid JSON: " + why);
                json part = json::parse(partText, nullptr, false);
                Ctx pc{name, assets, registry};
                if (part.is_discarded() || !part.is_object()) Fail(pc, "top level", "a scene part must be a JSON object");
                CheckKeys(pc, "top level", part, {"nodes", "templates", "comment"});
                ReadNodesAndTemplates(pc, part, *data);
            }
        }
        return data;
    } catch (const SceneError& e) {
        if (error) *error = e.what();
        return nullptr;
    }
}

std::unique_ptr<SceneData> SceneLoader::ParseFile(const std::string& path, AssetCatalog& assets,
                                                  const BehaviourRegistry& registry, std::string* error) {
    std::string text;
    if (!ReadWholeFile(path, &text)) {
        if (error) *error = path + ": cannot open the scene file (is the assets folder complete? rebuild, or pass --assets DIR)";
        return nullptr;
    }
    std::string name = path;
    size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) name = name.substr(slash + 1);
    return ParseText(text, name, assets, registry, error, slash == std::string::npos ? "" : path.substr(0, slash));
}

}  // namespace platform
