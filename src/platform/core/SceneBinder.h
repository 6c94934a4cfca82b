#pragma once
// The FieldBinder that fills a behaviour from its scene-file description. Node paths are
// resolved inside a scope (a clone's own tree) or over the whole scene; templates by name.
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/FieldBinder.h"
#include "platform/scene/SceneLoader.h"

namespace platform {

class World;
class AssetCatalog;

class SceneBinder : public FieldBinder {
public:
    SceneBinder(World& world, const SceneData& scene, SceneNode* scope, const BehaviourDesc& desc,
                const std::string& where);
    void Node(const char* field, NodeRef& ref) override;
    void Nodes(const char* field, std::vector<NodeRef>& refs) override;
    void Template(const char* field, TemplateRef& ref) override;
    void Templates(const char* field, std::vector<TemplateRef>& refs) override;
    void Sprite(const char* field, SpriteRef& ref) override;
    void Float(const char* field, float& v) override;
    void Int(const char* field, int& v) override;
    void Bool(const char* field, bool& v) override;
    void String(const char* field, std::string& v) override;
    void ColorValue(const char* field, Color& v) override;
    // Throws SceneError for any field in the file that Bind() did not ask for.
    void CheckAllUsed() const;

protected:
    SceneNode* ResolveNodeField(const char* field) override;
    void Fail(const char* field, const std::string& message) override;

private:
    const FieldValue* Take(const char* field);
    SceneNode* ResolvePath(const char* field, const FieldValue& v);
    const NodeTemplate* ResolveTemplate(const char* field, const FieldValue& v);
    World& world_;
    const SceneData& scene_;
    SceneNode* scope_;
    const BehaviourDesc& desc_;
    std::string where_;
    std::vector<bool> used_;
};

// Nodes below root (root included) whose path ends with the "a/b/c" path.
void MatchPath(SceneNode* root, const std::vector<std::string>& parts, std::vector<SceneNode*>& out, bool activeOnly);
std::vector<std::string> SplitPath(const std::string& path);
bool PathMatches(const SceneNode* node, const std::vector<std::string>& parts);

}  // namespace platform
