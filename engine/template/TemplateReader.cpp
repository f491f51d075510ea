/*
 * Builds a tree of objects from one JSON node, either from the node's own components and children
 * or by cloning a loaded template and changing the clone. ReadObjectNode picks the branch and
 * calls itself for children; plain objects, copies and object overrides all share
 * ReadObjectProperties. The one ReadContext passed through collects declared ids, loads templates
 * and tracks the current object and field, so Enter and Leave calls must pair up whenever reading
 * succeeds. Code after a ctx.Fail call relies on it not returning.
 */
#include "engine/template/TemplateReader.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/core/Clone.h"
#include "engine/core/Reflect.h"

namespace Engine {
namespace {

constexpr std::array<std::string_view, 10> c_plainKeys = {"name",     "id",       "active", "tag",        "layer",
                                                          "position", "rotation", "scale",  "components", "children"};
// A copy takes neither "components" nor "children": its structure comes from the template, and
// only "overrides" reaches inside it.
constexpr std::array<std::string_view, 10> c_copyKeys = {"template", "name",     "id",    "active",   "tag",
                                                         "layer",    "position", "rotation", "scale", "overrides"};
// No "id" here, so an override cannot declare one for an object inside the copy.
constexpr std::array<std::string_view, 7> c_objectOverrideKeys = {"name",     "active",   "tag",  "layer",
                                                                  "position", "rotation", "scale"};

// The array size must match its list: a size too large adds empty entries, and the key "" would
// then be accepted.
template <size_t N>
void RefuseUnknownKeys(const Json& node, const std::array<std::string_view, N>& allowed, ReadContext& ctx) {
    for (auto& [key, value] : node.items())
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) ctx.Fail("unknown key \"" + key + "\"");
}

template <class V>
void ReadKey(const Json& node, const char* key, V& out, ReadContext& ctx) {
    // A missing key leaves `out` untouched, which is how a copy or an override keeps every value
    // it does not mention.
    if (!node.contains(key)) return;
    ctx.EnterField(key);
    FieldTraits<V>::Read(node[key], out, ctx);
    ctx.LeaveField();
}

/// The object's own properties: name, flags and local pose.
void ReadObjectProperties(const Json& node, GameObject& object, ReadContext& ctx) {
    ReadKey(node, "name", object.Name, ctx);
    ReadKey(node, "tag", object.Tag, ctx);
    ReadKey(node, "layer", object.Layer, ctx);
    // Checked even when the node has no "layer", since the object's current value is tested; 31
    // passes, 32 fails.
    if (object.Layer < 0 || object.Layer > 31) {
        ctx.EnterField("layer");
        ctx.Fail("a layer is 0 to 31, got " + std::to_string(object.Layer));
    }
    // Seeded with the current state, so a node without "active" sets the same value again. The
    // pose below works the same way.
    bool active = object.ActiveSelf();
    ReadKey(node, "active", active, ctx);
    object.SetActive(active);
    auto& t = object.GetTransform();
    Vec3 position = t.LocalPosition(), scale = t.LocalScale();
    Quat rotation = t.LocalRotation();
    ReadKey(node, "position", position, ctx);
    ReadKey(node, "rotation", rotation, ctx);
    ReadKey(node, "scale", scale, ctx);
    t.SetLocalPosition(position);
    t.SetLocalRotation(rotation);
    t.SetLocalScale(scale);
}

void ReadComponentFields(Component& component, const Json& fields, ReadContext& ctx) {
    ReadFields<Object>(component.Type().Fields, component, fields, component.Type().Name, ctx);
}

void ReadComponents(const Json& list, GameObject& object, ReadContext& ctx) {
    if (!list.is_array()) ctx.Fail("\"components\" must be a list");
    for (auto& entry : list) {
        // The order matters: "type" is looked up only once the entry is known to be an object that
        // has it.
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
            ctx.Fail("each component needs a \"type\" name, got " + Excerpt(entry));
        for (auto& [key, value] : entry.items())
            if (key != "type" && key != "id" && key != "enabled" && key != "fields")
                ctx.Fail("unknown key \"" + key + "\" in component " + entry["type"].get<std::string>());
        std::string typeName = entry["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Find(typeName);
        // A registered name is not enough: the type must be a component and have a Create
        // function.
        if (!type || type->Kind != TypeKind::Component || !type->Create) {
            ctx.EnterField(typeName);
            ctx.Fail("unknown component type");
        }
        Component& component = object.AddComponent(*type);
        if (entry.contains("enabled")) {
            bool enabled = true;
            ctx.EnterField(typeName + ".enabled");
            FieldTraits<bool>::Read(entry["enabled"], enabled, ctx);
            ctx.LeaveField();
            component.SetEnabled(enabled);
        }
        if (entry.contains("id")) {
            if (!entry["id"].is_string()) ctx.Fail("a component id must be a text");
            ctx.DeclareId(entry["id"].get<std::string>(), component);
        }
        if (entry.contains("fields")) ReadComponentFields(component, entry["fields"], ctx);
    }
}

/// "Type", "path:Type" or "path": what an override key names inside a copied tree.
void ApplyOverride(GameObject& root, const std::string& key, const Json& value, ReadContext& ctx) {
    ctx.EnterField("overrides[\"" + key + "\"]");
    if (!value.is_object()) ctx.Fail("an override must be an object of fields");
    // "Frame/Left:Image" splits into path "Frame/Left" and type "Image"; ":Image" has an empty
    // path and means the root.
    size_t colon = key.find(':');
    std::string path = colon == std::string::npos ? std::string() : key.substr(0, colon);
    std::string typeName = colon == std::string::npos ? key : key.substr(colon + 1);
    if (colon == std::string::npos) {
        // Without a colon, a component type on the root wins over a child of the same name. A
        // trailing colon, as in "Frame:", leaves the type empty and so still reaches the child.
        bool rootHasType = std::any_of(root.Components().begin(), root.Components().end(),
                                       [&](auto& c) { return c->Type().Name == key; });
        if (!rootHasType) {
            path = key;
            typeName.clear();
        }
    }
    GameObject* target = path.empty() ? &root : root.FindChild(path);
    if (!target) ctx.Fail("the template has no object at \"" + path + "\"");
    // Left before the values are read, because those reads enter their own fields; the failure at
    // the end enters the override again.
    ctx.LeaveField();
    if (typeName.empty()) {
        RefuseUnknownKeys(value, c_objectOverrideKeys, ctx);
        ReadObjectProperties(value, *target, ctx);
        return;
    }
    // With several components of one type on the target, only the first receives the override.
    for (auto& c : target->Components())
        if (c->Type().Name == typeName) {
            ReadComponentFields(*c, value, ctx);
            return;
        }
    ctx.EnterField("overrides[\"" + key + "\"]");
    ctx.Fail("the template has no " + typeName + " at \"" + (path.empty() ? root.Name : path) + "\"");
}

std::unique_ptr<GameObject> ReadCopyNode(const Json& node, ReadContext& ctx) {
    RefuseUnknownKeys(node, c_copyKeys, ctx);
    if (!node["template"].is_string()) ctx.Fail("\"template\" must be a path");
    GameObject& original = ctx.LoadTemplate(node["template"].get<std::string>());
    // Changes go to a clone, so the loaded template stays as it was for further copies.
    std::unique_ptr<GameObject> copy = CloneTree(original);
    ReadObjectProperties(node, *copy, ctx);
    if (node.contains("overrides")) {
        if (!node["overrides"].is_object()) ctx.Fail("\"overrides\" must be an object");
        for (auto& [key, value] : node["overrides"].items()) ApplyOverride(*copy, key, value, ctx);
    }
    return copy;
}

}  // namespace

std::unique_ptr<GameObject> ReadObjectNode(const Json& node, ReadContext& ctx, const std::string& parentPath) {
    // The name is worked out before the node is checked, so that even a node that is not an object
    // fails with a path. In a copy it serves only that path: without a "name" key the clone's own
    // name stays.
    std::string name = node.is_object() && node.contains("name") && node["name"].is_string()
                           ? node["name"].get<std::string>()
                           : "GameObject";
    // "Left" under parent path "Gate/Frame" becomes "Gate/Frame/Left".
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    ctx.EnterObject(path);
    if (!node.is_object()) ctx.Fail("an object must be a JSON object, got " + Excerpt(node));

    std::unique_ptr<GameObject> object;
    if (node.contains("template")) {
        object = ReadCopyNode(node, ctx);
    } else {
        RefuseUnknownKeys(node, c_plainKeys, ctx);
        object = std::make_unique<GameObject>(name);
        ReadObjectProperties(node, *object, ctx);
        if (node.contains("components")) ReadComponents(node["components"], *object, ctx);
        if (node.contains("children")) {
            if (!node["children"].is_array()) ctx.Fail("\"children\" must be a list");
            // Each child is read completely, its ids declared, before the parent takes ownership
            // of it.
            for (auto& child : node["children"]) object->AddChild(ReadObjectNode(child, ctx, path));
        }
    }
    if (node.contains("id")) {
        if (!node["id"].is_string()) ctx.Fail("an object id must be a text");
        // The declared reference outlives the return, as moving the unique_ptr does not move the
        // object itself.
        ctx.DeclareId(node["id"].get<std::string>(), *object);
    }
    ctx.LeaveObject();
    return object;
}

}  // namespace Engine
