#include "platform/core/SceneBinder.h"

#include "platform/core/World.h"

namespace platform {

const char* FieldValue::kindName() const {
    switch (kind) {
        case Kind::Null: return "null";
        case Kind::Bool: return "a boolean";
        case Kind::Number: return "a number";
        case Kind::String: return "a text";
        case Kind::Array: return "a list";
    }
    return "?";
}

std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        parts.push_back(path.substr(start, slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return parts;
}

bool PathMatches(const SceneNode* node, const std::vector<std::string>& parts) {
    const SceneNode* n = node;
    for (size_t i = parts.size(); i-- > 0;) {
        if (!n || n->name != parts[i]) return false;
        n = n->parent();
    }
    return true;
}

void MatchPath(SceneNode* root, const std::vector<std::string>& parts, std::vector<SceneNode*>& out, bool activeOnly) {
    if (activeOnly && !root->activeInHierarchy()) return;
    if (PathMatches(root, parts)) out.push_back(root);
    for (SceneNode* c : root->children()) MatchPath(c, parts, out, activeOnly);
}

SceneBinder::SceneBinder(World& world, const SceneData& scene, SceneNode* scope, const BehaviourDesc& desc,
                         const std::string& where)
    : world_(world), scene_(scene), scope_(scope), desc_(desc), where_(where), used_(desc.fields.size(), false) {}

const FieldValue* SceneBinder::Take(const char* field) {
    for (size_t i = 0; i < desc_.fields.size(); ++i) {
        if (desc_.fields[i].first == field) {
            used_[i] = true;
            return &desc_.fields[i].second;
        }
    }
    return nullptr;
}

void SceneBinder::Fail(const char* field, const std::string& message) {
    throw SceneError(where_ + ", behaviour " + desc_.type + ", field '" + field + "': " + message);
}

SceneNode* SceneBinder::ResolvePath(const char* field, const FieldValue& v) {
    if (v.kind == FieldValue::Kind::Null) return nullptr;
    if (v.kind != FieldValue::Kind::String) Fail(field, std::string("expected a node name, found ") + v.kindName());
    auto parts = SplitPath(v.s);
    std::vector<SceneNode*> found;
    if (scope_) {
        MatchPath(scope_, parts, found, false);
    } else {
        for (auto& n : world_.nodes())
            if (!n->destroyed() && PathMatches(n.get(), parts)) found.push_back(n.get());
    }
    if (found.empty()) {
        if (scene_.FindTemplate(v.s))
            Fail(field, "'" + v.s + "' is a template, but this field needs a node");
        Fail(field, "no node named '" + v.s + "'");
    }
    if (found.size() > 1) Fail(field, "more than one node matches '" + v.s + "'; give a longer path such as parent/" + v.s);
    return found[0];
}

const NodeTemplate* SceneBinder::ResolveTemplate(const char* field, const FieldValue& v) {
    if (v.kind == FieldValue::Kind::Null) return nullptr;
    if (v.kind != FieldValue::Kind::String) Fail(field, std::string("expected a template name, found ") + v.kindName());
    const NodeTemplate* t = scene_.FindTemplate(v.s);
    if (!t) Fail(field, "no template named '" + v.s + "'");
    return t;
}

SceneNode* SceneBinder::ResolveNodeField(const char* field) {
    const FieldValue* v = Take(field);
    return v ? ResolvePath(field, *v) : nullptr;
}

void SceneBinder::Node(const char* field, NodeRef& ref) {
    if (const FieldValue* v = Take(field)) ref = ResolvePath(field, *v);
}

void SceneBinder::Nodes(const char* field, std::vector<NodeRef>& refs) {
    const FieldValue* v = Take(field);
    if (!v) return;
    if (v->kind != FieldValue::Kind::Array) Fail(field, std::string("expected a list of node names, found ") + v->kindName());
    refs.clear();
    for (auto& item : v->items) refs.emplace_back(ResolvePath(field, item));
}

void SceneBinder::Template(const char* field, TemplateRef& ref) {
    if (const FieldValue* v = Take(field)) ref = const_cast<NodeTemplate*>(ResolveTemplate(field, *v));
}

void SceneBinder::Templates(const char* field, std::vector<TemplateRef>& refs) {
    const FieldValue* v = Take(field);
    if (!v) return;
    if (v->kind != FieldValue::Kind::Array) Fail(field, std::string("expected a list of template names, found ") + v->kindName());
    refs.clear();
    for (auto& item : v->items) refs.emplace_back(const_cast<NodeTemplate*>(ResolveTemplate(field, item)));
}

void SceneBinder::Sprite(const char* field, SpriteRef& ref) {
    const FieldValue* v = Take(field);
    if (!v) return;
    if (v->kind == FieldValue::Kind::Null) { ref.reset(); return; }
    if (v->kind != FieldValue::Kind::String) Fail(field, std::string("expected a sprite name, found ") + v->kindName());
    std::string err;
    ref = world_.assets().Sprite(v->s, &err);
    if (!ref) Fail(field, err);
}

void SceneBinder::Float(const char* field, float& out) {
    const FieldValue* v = Take(field);
    if (!v) return;
    if (v->kind != FieldValue::Kind::Number) Fail(field, std::string("expected a number, found ") + v->kindName());
    out = static_cast<float>(v->n);
}

void SceneBinder::Int(const char* field, int& out) {
    const FieldValue* v = Take(field);
    if (!v) return;
    if (v->kind != FieldValue::Kind::Number || v->n != static_cast<double>(static_cast<int>(v->n)))
        Fail(field, std::string("expected a whole number, found ") + v->kindName());
    out = static_cast<int>(v->n);
}

void SceneBinder::Bool(const char* field, bool& out) {
    const FieldValue* v = Take(field);
    if (!v) return;
    if (v->kind != FieldValue::Kind::Bool) Fail(field, std::string("expected true or false, found ") + v->kindName());
    out = v->b;
}

void SceneBinder::String(const char* field, std::string& out) {
    const FieldValue* v = Take(field);
    if (!v) return;
    if (v->kind != FieldValue::Kind::String) Fail(field, std::string("expected a text, found ") + v->kindName());
    out = v->s;
}

void SceneBinder::ColorValue(const char* field, Color& out) {
    const FieldValue* v = Take(field);
    if (!v) return;
    if (v->kind != FieldValue::Kind::Array || v->items.size() != 4)
        Fail(field, "expected a colour [r, g, b, a]");
    float c[4];
    for (int i = 0; i < 4; ++i) {
        if (v->items[i].kind != FieldValue::Kind::Number) Fail(field, "expected a colour [r, g, b, a] of numbers");
        c[i] = static_cast<float>(v->items[i].n);
    }
    out = {c[0], c[1], c[2], c[3]};
}

void SceneBinder::CheckAllUsed() const {
    for (size_t i = 0; i < used_.size(); ++i)
        if (!used_[i])
            throw SceneError(where_ + ", behaviour " + desc_.type + ", field '" + desc_.fields[i].first +
                             "': no such field on this behaviour");
}

const NodeTemplate* SceneData::FindTemplate(const std::string& name) const {
    for (auto& t : templates)
        if (t->name == name) return t.get();
    return nullptr;
}

}  // namespace platform
