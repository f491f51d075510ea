/*
 * Builds JSON from live objects by recursion: the scene version walks the roots, and the object
 * version writes one object and calls itself for its children. Poses are local, so a child's
 * position is relative to its parent. Field values go through the reflected type tables.
 */
#include "engine/template/StateDump.h"

namespace Engine {

Json DumpState(const GameObject& object) {
    WriteContext ctx;
    Json j;
    j["name"] = object.Name;
    j["active"] = object.ActiveSelf();
    // An absent tag or layer means empty or 0.
    if (!object.Tag.empty()) j["tag"] = object.Tag;
    if (object.Layer != 0) j["layer"] = object.Layer;
    const auto& t = object.GetTransform();
    j["position"] = FieldTraits<Vec3>::Write(t.LocalPosition(), ctx);
    j["rotation"] = FieldTraits<Quat>::Write(t.LocalRotation(), ctx);
    j["scale"] = FieldTraits<Vec3>::Write(t.LocalScale(), ctx);
    // Starting from an explicit array makes an object without components give [] instead of null.
    Json components = Json::array();
    for (auto& c : object.Components()) {
        Json entry;
        entry["type"] = c->Type().Name;
        entry["enabled"] = c->Enabled();
        entry["fields"] = WriteFields<Object>(c->Type().Fields, *c, ctx);
        components.push_back(std::move(entry));
    }
    j["components"] = std::move(components);
    Json children = Json::array();
    for (auto& child : object.Children()) children.push_back(DumpState(*child));
    j["children"] = std::move(children);
    return j;
}

Json DumpState(const Scene& scene) {
    Json objects = Json::array();
    for (auto& root : scene.Roots()) objects.push_back(DumpState(*root));
    return Json{{"objects", objects}};
}

}  // namespace Engine
