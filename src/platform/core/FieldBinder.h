#pragma once
// FieldBinder: how a behaviour names the fields a scene file may set. In Bind(), call one
// method per field; the loader fills it from the file and rejects unknown fields and wrong kinds.
//
//   void Bind(platform::FieldBinder& b) override {
//       b.Node("one1", one1);                 // a node, by name or path ("pauseLayer/scoreText")
//       b.Templates("enemys", enemys);        // template names
//       b.Behaviour("gameController", gameController);   // a node that carries that behaviour
//       b.Sprite("soundOn", soundOn);         // a sprite name
//       b.Float("speed", speed);
//   }
// A field the file leaves out keeps its value (an empty reference for references).
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/scene/SceneData.h"

namespace platform {

class FieldBinder {
public:
    virtual ~FieldBinder() = default;
    virtual void Node(const char* field, NodeRef& ref) = 0;
    virtual void Nodes(const char* field, std::vector<NodeRef>& refs) = 0;
    virtual void Template(const char* field, TemplateRef& ref) = 0;
    virtual void Templates(const char* field, std::vector<TemplateRef>& refs) = 0;
    virtual void Sprite(const char* field, SpriteRef& ref) = 0;
    virtual void Float(const char* field, float& v) = 0;
    virtual void Int(const char* field, int& v) = 0;
    virtual void Bool(const char* field, bool& v) = 0;
    virtual void String(const char* field, std::string& v) = 0;
    virtual void ColorValue(const char* field, Color& v) = 0;

    template <class T>
    void Behaviour(const char* field, Ref<T>& ref) {
        SceneNode* n = ResolveNodeField(field);
        if (!n) return;
        T* t = n->GetBehaviour<T>();
        if (!t) {
            Fail(field, "node '" + n->path() + "' has no behaviour of the type this field needs");
            return;
        }
        ref = t;
    }

protected:
    // The node a node-valued field names, or nullptr when the file leaves the field out.
    virtual SceneNode* ResolveNodeField(const char* field) = 0;
    virtual void Fail(const char* field, const std::string& message) = 0;
};

}  // namespace platform
