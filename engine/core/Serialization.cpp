/*
 * Turns JSON values into field values and back, and reports errors with the exact place being
 * read. ReadContext keeps stacks of object paths and field names that Fail joins into its message.
 * References by id are queued with a copy of that place, and run by ResolveDeferred, which has to
 * come after the ids are declared, so a reference may point forward in the document.
 */
#include "engine/core/Serialization.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"

namespace Engine {

void ReadContext::Fail(std::string_view what) const { throw TemplateError(Location() + ": " + std::string(what)); }

std::string ReadContext::Location() const {
    std::string where = _file;
    if (!_objectPaths.empty()) where += ": " + _objectPaths.back();
    std::string field;
    // List indices attach without a dot: "Track.Points", "[2]", "Speed" become
    // "Track.Points[2].Speed".
    for (auto& f : _fields) field += (field.empty() || f.starts_with("[")) ? f : "." + f;
    if (!field.empty()) where += ": " + field;
    return where;
}

IAssetSource& ReadContext::Assets() const {
    // A context built without an asset source fails only when a reference first asks for one.
    if (!_assets) Fail("this document may not name other templates or assets");
    return *_assets;
}

void ReadContext::DeclareId(const std::string& id, Object& target) {
    // emplace keeps the first entry when the id already exists, and its false result triggers the
    // error.
    if (!_ids.emplace(id, &target).second) Fail("the id \"" + id + "\" is used twice in this document");
}

Object* ReadContext::FindId(std::string_view id) const {
    auto it = _ids.find(std::string(id));
    return it == _ids.end() ? nullptr : it->second;
}

void ReadContext::Defer(std::function<void()> resolve) {
    std::vector<std::string> where = _objectPaths;
    where.push_back("\x1f");  // separates the object paths from the fields in the saved place
    where.insert(where.end(), _fields.begin(), _fields.end());
    _deferred.emplace_back(std::move(where), std::move(resolve));
}

void ReadContext::ResolveDeferred() {
    // Taken out first, so a resolve that calls Defer cannot grow the list being looped over; its
    // entry waits for another call.
    auto deferred = std::move(_deferred);
    _deferred.clear();
    auto objects = _objectPaths;
    auto fields = _fields;
    for (auto& [where, resolve] : deferred) {
        // Put back the place the reference was read at, so its errors name it.
        auto split = std::find(where.begin(), where.end(), "\x1f");
        _objectPaths.assign(where.begin(), split);
        _fields.assign(split + 1, where.end());
        resolve();
    }
    _objectPaths = objects;
    _fields = fields;
}

std::string WriteContext::ReferenceName(const Object& target) const {
    if (auto* object = dynamic_cast<const GameObject*>(&target)) return "@" + object->Path();
    // Two components of the same type on one object get the same text.
    if (auto* component = dynamic_cast<const Component*>(&target))
        return "@" + component->Owner().Path() + ":" + component->Type().Name;
    if (auto* asset = dynamic_cast<const Asset*>(&target)) return "@asset:" + asset->Path;
    return "@?";
}

void ReadNumbers(const Json& j, float* out, size_t n, ReadContext& ctx) {
    // The size check comes before any write, so `out` needs room for exactly n floats. A bad
    // element later in the list leaves the earlier ones already written.
    if (!j.is_array() || j.size() != n) ctx.Fail("expected a list of " + std::to_string(n) + " numbers, got " + j.dump());
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) ctx.Fail("expected a list of " + std::to_string(n) + " numbers, got " + j.dump());
        out[i] = j[i].get<float>();
    }
}

void FieldTraits<Quat>::Read(const Json& j, Quat& v, ReadContext& ctx) {
    Vec3 euler;
    ReadNumbers(j, &euler[0], 3, ctx);
    v = Euler(euler);
}

Json FieldTraits<Quat>::Write(const Quat& v, WriteContext& ctx) {
    return FieldTraits<Vec3>::Write(EulerAngles(v), ctx);
}

void FieldTraits<Rgba>::Read(const Json& j, Rgba& v, ReadContext& ctx) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        bool ok = s.size() == 7 || s.size() == 9;
        // Checked before sscanf, whose %x would also accept signs and spaces.
        ok = ok && s[0] == '#' && s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (ok) {
            std::sscanf(s.c_str() + 1, "%2x%2x%2x", &r, &g, &b);
            // Characters 7 and 8 hold alpha: "#ff800080" gives r 1, g and a about 0.5, b 0.
            if (s.size() == 9) std::sscanf(s.c_str() + 7, "%2x", &a);
            v = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
            return;
        }
        ctx.Fail("expected a colour as \"#rrggbb\" or \"#rrggbbaa\", got " + j.dump());
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Alpha stays 1 when only three numbers are given.
        float c[4] = {1, 1, 1, 1};
        ReadNumbers(j, c, j.size(), ctx);
        v = {c[0], c[1], c[2], c[3]};
        return;
    }
    ctx.Fail("expected a colour as [r, g, b], [r, g, b, a] or \"#rrggbb\", got " + j.dump());
}

Json FieldTraits<Rgba>::Write(const Rgba& v, WriteContext&) { return Json::array({v.r, v.g, v.b, v.a}); }

namespace Detail {
Object* FindAs(Object& target, const std::function<bool(Object&)>& isT) {
    // The target itself wins over its components, which are tried in order.
    if (isT(target)) return &target;
    if (auto* object = dynamic_cast<GameObject*>(&target))
        for (auto& c : object->Components())
            if (isT(*c)) return c.get();
    return nullptr;
}
}  // namespace Detail

}  // namespace Engine
