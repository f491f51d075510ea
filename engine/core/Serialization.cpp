/*
 * Carries field values between JSON and live objects, and builds the messages for documents that
 * do not fit. A ReadContext keeps a stack of object paths and a stack of field names while values
 * are read, and Fail turns the two into the place an error names. References by id cannot be bound
 * until the whole document exists, so they are queued with a copy of both stacks and run by
 * ResolveDeferred after the ids are declared. The value readers check kind and range first and
 * report through Fail, which throws.
 */
#include "engine/core/Serialization.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"

namespace Engine {

void ReadContext::Fail(std::string_view what) const { throw TemplateError(Location() + ": " + std::string(what)); }

std::string ReadContext::Location() const {
    std::string where = _file;
    // Only the innermost object path is shown, while all the field names are joined. List indices
    // attach without a dot: "Spline.Points", "[2]", "X" gives "Spline.Points[2].X".
    if (!_objectPaths.empty()) where += ": " + _objectPaths.back();
    std::string field;
    for (auto& f : _fields) field += (field.empty() || f.starts_with("[")) ? f : "." + f;
    if (!field.empty()) where += ": " + field;
    return where;
}

GameObject& ReadContext::LoadTemplate(std::string_view path) const {
    try {
        // Only an unreadable document gets this place added. Fail throws a plain TemplateError, so
        // an outer load does not catch it and prefix it again, and errors inside a template keep
        // their own place.
        return Assets().LoadTemplate(path);
    } catch (const UnreadableDocumentError& e) {
        Fail(e.what());
    }
}

Object& ReadContext::LoadAsset(std::string_view path) const {
    try {
        return Assets().LoadAsset(path);
    } catch (const UnreadableDocumentError& e) {
        Fail(e.what());
    }
}

IAssetSource& ReadContext::Assets() const {
    if (!_assets) Fail("this document may not name other templates or assets");
    return *_assets;
}

void ReadContext::DeclareId(const std::string& id, Object& target) {
    if (!_ids.emplace(id, &target).second) Fail("the id \"" + id + "\" is used twice in this document");
}

Object* ReadContext::FindId(std::string_view id) const {
    auto it = _ids.find(std::string(id));
    return it == _ids.end() ? nullptr : it->second;
}

// The Handle reader's callback holds references to the handle and to this context, so both must
// stay at their addresses until ResolveDeferred has run.
void ReadContext::Defer(std::function<void()> resolve) {
    std::vector<std::string> where = _objectPaths;
    where.push_back("\x1f");  // separates the object paths from the fields in the saved place
    where.insert(where.end(), _fields.begin(), _fields.end());
    _deferred.emplace_back(std::move(where), std::move(resolve));
}

void ReadContext::ResolveDeferred() {
    // The queue is moved out first, so a callback that defers again appends to a fresh list
    // instead of the one being walked; such an entry waits for the next call.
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
    if (auto* component = dynamic_cast<const Component*>(&target))
        return "@" + component->Owner().Path() + ":" + component->Type().Name;
    if (auto* asset = dynamic_cast<const Asset*>(&target)) return "@asset:" + asset->Path;
    return "@?";
}

namespace {

constexpr size_t c_excerptLength = 80;

// Stops as soon as the text is long enough, so neither a huge nor a deep value is walked whole.
void AppendExcerpt(const Json& j, std::string& out) {
    if (out.size() > c_excerptLength) return;
    if (j.is_array()) {
        out += '[';
        for (auto it = j.begin(); it != j.end() && out.size() <= c_excerptLength; ++it) {
            if (it != j.begin()) out += ',';
            AppendExcerpt(*it, out);
        }
        out += ']';
    } else if (j.is_object()) {
        out += '{';
        for (auto it = j.begin(); it != j.end() && out.size() <= c_excerptLength; ++it) {
            if (it != j.begin()) out += ',';
            // The key goes through the string branch to be quoted and escaped, shortened first so
            // a huge key is not copied whole.
            AppendExcerpt(Json(it.key().substr(0, c_excerptLength)), out);
            out += ':';
            AppendExcerpt(it.value(), out);
        }
        out += '}';
    } else if (j.is_string() && j.get_ref<const std::string&>().size() > c_excerptLength) {
        // Eighty characters plus two quotes already exceed the limit, so Excerpt marks a shortened
        // string with "...".
        out += Json(j.get_ref<const std::string&>().substr(0, c_excerptLength)).dump();
    } else {
        out += j.dump();
    }
}

}  // namespace

std::string Excerpt(const Json& value) {
    std::string out;
    AppendExcerpt(value, out);
    if (out.size() > c_excerptLength) {
        out.resize(c_excerptLength);
        out += "...";
    }
    return out;
}

std::string DocumentTypeName(const std::type_info& type) {
    if (type == typeid(GameObject)) return "object";
    // The last name outside any template arguments: "Engine::Spline" -> "Spline".
    const std::string full = DemangledName(type.name());
    std::string name;
    int depth = 0;
    // '<' raises the depth before the tests and '>' lowers it after them, so both brackets are
    // left out: "Engine::Pool<Engine::Spline>" gives "Pool".
    for (size_t i = 0; i < full.size(); ++i) {
        const char c = full[i];
        if (c == '<') ++depth;
        if (depth == 0 && c == ':') name.clear();
        else if (depth == 0) name += c;
        if (c == '>') --depth;
    }
    return name;
}

double ReadFinite(const Json& j, double max, ReadContext& ctx) {
    const double d = j.get<double>();
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    if (!(d >= -max && d <= max)) ctx.Fail("number " + Excerpt(j) + " is out of range");
    return d;
}

void ReadNumbers(const Json& j, float* out, size_t n, ReadContext& ctx) {
    if (!j.is_array() || j.size() != n) ctx.Fail("expected a list of " + std::to_string(n) + " numbers, got " + Excerpt(j));
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) ctx.Fail("expected a list of " + std::to_string(n) + " numbers, got " + Excerpt(j));
        // The range check comes before the narrowing cast. Elements before a bad one have already
        // been stored when Fail throws.
        out[i] = static_cast<float>(ReadFinite(j[i], std::numeric_limits<float>::max(), ctx));
    }
}

void FieldTraits<Quat>::Read(const Json& j, Quat& v, ReadContext& ctx) {
    Vec3 euler;
    ReadNumbers(j, &euler[0], 3, ctx);
    v = Euler(euler);
}

Json FieldTraits<Quat>::Write(const Quat& v, WriteContext& ctx) {
    // Angles come back in [0, 360), so a yaw read as -90 is written as about 270, the same
    // rotation.
    return FieldTraits<Vec3>::Write(EulerAngles(v), ctx);
}

void FieldTraits<Rgba>::Read(const Json& j, Rgba& v, ReadContext& ctx) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        bool ok = s.size() == 7 || s.size() == 9;
        // The digit check matters because %2x alone would also accept blanks and signs. The size
        // test comes first, so s[0] exists.
        ok = ok && s[0] == '#' && s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (ok) {
            std::sscanf(s.c_str() + 1, "%2x%2x%2x", &r, &g, &b);
            if (s.size() == 9) std::sscanf(s.c_str() + 7, "%2x", &a);
            // "#ff8000" gives 1, about 0.502, 0, and alpha 1 from the default of 255.
            v = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
            return;
        }
        ctx.Fail("expected a colour as \"#rrggbb\" or \"#rrggbbaa\", got " + Excerpt(j));
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float c[4] = {1, 1, 1, 1};
        ReadNumbers(j, c, j.size(), ctx);
        v = {c[0], c[1], c[2], c[3]};
        return;
    }
    ctx.Fail("expected a colour as [r, g, b], [r, g, b, a] or \"#rrggbb\", got " + Excerpt(j));
}

Json FieldTraits<Rgba>::Write(const Rgba& v, WriteContext&) { return Json::array({v.r, v.g, v.b, v.a}); }

namespace Detail {
Object* FindAs(Object& target, const std::function<bool(Object&)>& isT) {
    // The target itself wins over its components, which are tried in order; children are not
    // searched.
    if (isT(target)) return &target;
    if (auto* object = dynamic_cast<GameObject*>(&target))
        for (auto& c : object->Components())
            if (isT(*c)) return c.get();
    return nullptr;
}
}  // namespace Detail

}  // namespace Engine
