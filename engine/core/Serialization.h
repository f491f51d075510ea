#pragma once
// How field values travel between JSON documents, live objects and copies.
// FieldTraits<V> knows, for one value type, how to read it (with errors that
// name the file, the object path and the field), write it, and copy it with
// references re-targeted inside a copied tree.

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/TypeInfo.h"

namespace Engine {

class GameObject;

/// A document that does not fit what the code declares. The message starts with
/// "file: object path: Component.Field: ".
class TemplateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A document that is not there to be read: missing, a folder, too large, or named by
/// a path outside the asset folder. The document that named it adds where it asked.
class UnreadableDocumentError : public TemplateError {
public:
    using TemplateError::TemplateError;
};

/// The start of a value as compact JSON, for messages: a value may be megabytes, and
/// a message shows no more than about 80 characters of it ("..." where it is cut).
std::string Excerpt(const Json& value);
/// A C++ type as documents name it: its own name without namespaces ("Spline").
std::string DocumentTypeName(const std::type_info& type);

/// Where templates and data assets named inside a document are loaded from.
class IAssetSource {
public:
    virtual ~IAssetSource() = default;
    /// The root of the parsed (never live) template at a path relative to the asset folder.
    virtual GameObject& LoadTemplate(std::string_view path) = 0;
    /// A loaded data asset.
    virtual Object& LoadAsset(std::string_view path) = 0;
};

class ReadContext;

/// A JSON number that lies within -max..max (a float field's range), as a double.
double ReadFinite(const Json& j, double max, ReadContext& ctx);

class ReadContext {
public:
    explicit ReadContext(std::string file, IAssetSource* assets = nullptr) : _file(std::move(file)), _assets(assets) {}

    /// Throws a TemplateError for the place being read now.
    [[noreturn]] void Fail(std::string_view what) const;
    std::string Location() const;
    const std::string& File() const { return _file; }
    IAssetSource& Assets() const;

    // The place being read, for messages; kept as a stack so nested values can add to it.
    void EnterObject(std::string path) { _objectPaths.push_back(std::move(path)); }
    void LeaveObject() { _objectPaths.pop_back(); }
    void EnterField(std::string name) { _fields.push_back(std::move(name)); }
    void LeaveField() { _fields.pop_back(); }

    /// The template at `path`, as IAssetSource::LoadTemplate; one that cannot be read is
    /// reported at the place being read now, which names the document that asked for it.
    GameObject& LoadTemplate(std::string_view path) const;
    /// The data asset at `path`, reported like LoadTemplate.
    Object& LoadAsset(std::string_view path) const;

    /// Names an object or component of this document for "@id" references.
    void DeclareId(const std::string& id, Object& target);
    Object* FindId(std::string_view id) const;
    /// Runs `resolve` once the whole document is built, with the location of now.
    void Defer(std::function<void()> resolve);
    /// Resolves what was deferred; called by the loader at the end of a document.
    void ResolveDeferred();

private:
    std::string _file;
    IAssetSource* _assets;
    std::vector<std::string> _objectPaths;
    std::vector<std::string> _fields;
    std::unordered_map<std::string, Object*> _ids;
    std::vector<std::pair<std::vector<std::string>, std::function<void()>>> _deferred;
};

class WriteContext {
public:
    /// How a reference is written in a dump: "@" and the target's scene path.
    std::string ReferenceName(const Object& target) const;
};

class CopyContext {
public:
    void Map(const Object& source, Object& copy) { _map[&source] = &copy; }
    /// The copy of `source` if it lies inside the copied tree, else `source` itself.
    Object* Remap(Object* source) const {
        auto it = _map.find(source);
        return it == _map.end() ? source : it->second;
    }

private:
    std::unordered_map<const Object*, Object*> _map;
};

// ---- value traits -------------------------------------------------------------

template <class V, class Enable = void>
struct FieldTraits;

/// Names of an enumeration's values; specialise with `static constexpr std::array Values`
/// of pairs (value, name).
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::Values; };

template <class E>
    requires NamedEnum<E>
std::string_view EnumToString(E value) {
    for (auto& [v, name] : EnumNames<E>::Values)
        if (v == value) return name;
    return {};
}

template <class S>
concept FieldStruct = !std::is_base_of_v<Object, S> && requires(FieldListOf<S>& f) { S::Fields(f); };

template <>
struct FieldTraits<bool> {
    static void Read(const Json& j, bool& v, ReadContext& ctx) {
        if (!j.is_boolean()) ctx.Fail("expected true or false, got " + Excerpt(j));
        v = j.get<bool>();
    }
    static Json Write(const bool& v, WriteContext&) { return v; }
    static void Copy(bool& d, const bool& s, CopyContext&) { d = s; }
};

template <class V>
struct FieldTraits<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
    // Each kind of JSON number is compared with V's range in its own kind before it
    // is converted: a float or an integer outside the range is never cast.
    static void Read(const Json& j, V& v, ReadContext& ctx) {
        constexpr bool isSigned = std::numeric_limits<V>::is_signed;
        constexpr auto max = static_cast<uint64_t>(std::numeric_limits<V>::max());
        if (j.is_number_unsigned()) {
            if (j.get<uint64_t>() > max) ctx.Fail("number " + Excerpt(j) + " is out of range");
            v = static_cast<V>(j.get<uint64_t>());
        } else if (j.is_number_integer()) {
            const auto wide = j.get<int64_t>();
            if (!isSigned || wide < static_cast<int64_t>(std::numeric_limits<V>::min()))
                ctx.Fail("number " + Excerpt(j) + " is out of range");
            v = static_cast<V>(wide);
        } else if (j.is_number_float()) {
            const double d = j.get<double>();
            if (d != std::trunc(d)) ctx.Fail("expected a whole number, got " + Excerpt(j));
            // 2^digits is one past V's largest value and exact as a double.
            const double limit = std::ldexp(1.0, std::numeric_limits<V>::digits);
            if (!(d < limit && d >= (isSigned ? -limit : 0.0))) ctx.Fail("number " + Excerpt(j) + " is out of range");
            v = static_cast<V>(d);
        } else {
            ctx.Fail("expected a whole number, got " + Excerpt(j));
        }
    }
    static Json Write(const V& v, WriteContext&) { return v; }
    static void Copy(V& d, const V& s, CopyContext&) { d = s; }
};

template <class V>
struct FieldTraits<V, std::enable_if_t<std::is_floating_point_v<V>>> {
    static void Read(const Json& j, V& v, ReadContext& ctx) {
        if (!j.is_number()) ctx.Fail("expected a number, got " + Excerpt(j));
        v = static_cast<V>(ReadFinite(j, static_cast<double>(std::numeric_limits<V>::max()), ctx));
    }
    static Json Write(const V& v, WriteContext&) { return v; }
    static void Copy(V& d, const V& s, CopyContext&) { d = s; }
};

template <>
struct FieldTraits<std::string> {
    static void Read(const Json& j, std::string& v, ReadContext& ctx) {
        if (!j.is_string()) ctx.Fail("expected a text, got " + Excerpt(j));
        v = j.get<std::string>();
    }
    static Json Write(const std::string& v, WriteContext&) { return v; }
    static void Copy(std::string& d, const std::string& s, CopyContext&) { d = s; }
};

/// Reads [x, y, ...] of N numbers into `out`.
void ReadNumbers(const Json& j, float* out, size_t n, ReadContext& ctx);

template <int N>
struct FieldTraits<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static void Read(const Json& j, V& v, ReadContext& ctx) { ReadNumbers(j, &v[0], N, ctx); }
    static Json Write(const V& v, WriteContext&) {
        Json a = Json::array();
        for (int i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
    static void Copy(V& d, const V& s, CopyContext&) { d = s; }
};

/// Rotations are written as Euler angles in degrees: [x, y, z].
template <>
struct FieldTraits<Quat> {
    static void Read(const Json& j, Quat& v, ReadContext& ctx);
    static Json Write(const Quat& v, WriteContext& ctx);
    static void Copy(Quat& d, const Quat& s, CopyContext&) { d = s; }
};

/// Colours are [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldTraits<Rgba> {
    static void Read(const Json& j, Rgba& v, ReadContext& ctx);
    static Json Write(const Rgba& v, WriteContext& ctx);
    static void Copy(Rgba& d, const Rgba& s, CopyContext&) { d = s; }
};

template <class E>
    requires NamedEnum<E>
struct FieldTraits<E> {
    static void Read(const Json& j, E& v, ReadContext& ctx) {
        if (j.is_string()) {
            for (auto& [value, name] : EnumNames<E>::Values)
                if (name == j.get<std::string>()) {
                    v = value;
                    return;
                }
        }
        std::string names;
        for (auto& [value, name] : EnumNames<E>::Values) names += (names.empty() ? "" : ", ") + std::string(name);
        ctx.Fail("expected one of " + names + ", got " + Excerpt(j));
    }
    static Json Write(const E& v, WriteContext&) { return std::string(EnumToString(v)); }
    static void Copy(E& d, const E& s, CopyContext&) { d = s; }
};

template <class V>
struct FieldTraits<std::vector<V>> {
    static void Read(const Json& j, std::vector<V>& v, ReadContext& ctx) {
        if (!j.is_array()) ctx.Fail("expected a list, got " + Excerpt(j));
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.EnterField("[" + std::to_string(i) + "]");
            FieldTraits<V>::Read(j[i], v[i], ctx);
            ctx.LeaveField();
        }
    }
    static Json Write(const std::vector<V>& v, WriteContext& ctx) {
        Json a = Json::array();
        for (auto& e : v) a.push_back(FieldTraits<V>::Write(e, ctx));
        return a;
    }
    static void Copy(std::vector<V>& d, const std::vector<V>& s, CopyContext& ctx) {
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) FieldTraits<V>::Copy(d[i], s[i], ctx);
    }
};

namespace Detail {
/// Finds a T on an Object: the Object itself if it is one, else a component of a GameObject.
Object* FindAs(Object& target, const std::function<bool(Object&)>& isT);
}  // namespace Detail

/// References: "@id" names an object or component of the same document (an
/// object stands for its first component of the wanted type); {"template": path}
/// a template's root; {"asset": path} a data asset; null nothing.
template <class T>
struct FieldTraits<Handle<T>> {
    static void Read(const Json& j, Handle<T>& v, ReadContext& ctx) {
        v.Reset();
        if (j.is_null()) return;
        if (j.is_string() && j.get<std::string>().starts_with("@")) {
            std::string id = j.get<std::string>().substr(1);
            ctx.Defer([&v, id, &ctx] {
                Object* target = ctx.FindId(id);
                if (!target) ctx.Fail("dangling reference @" + id + ": no object or component has that id");
                Bind(v, *target, "@" + id, ctx);
            });
            return;
        }
        if (j.is_object() && j.size() == 1 && j.contains("template") && j["template"].is_string()) {
            Bind(v, ctx.LoadTemplate(j["template"].template get<std::string>()), Excerpt(j), ctx);
            return;
        }
        if (j.is_object() && j.size() == 1 && j.contains("asset") && j["asset"].is_string()) {
            Bind(v, ctx.LoadAsset(j["asset"].template get<std::string>()), Excerpt(j), ctx);
            return;
        }
        ctx.Fail("expected a reference (\"@id\", {\"template\": path}, {\"asset\": path} or null), got " + Excerpt(j));
    }
    static Json Write(const Handle<T>& v, WriteContext& ctx) {
        T* target = v.TryGet();
        if (!target) return nullptr;
        auto* object = dynamic_cast<Object*>(target);
        return object ? Json(ctx.ReferenceName(*object)) : Json(nullptr);
    }
    static void Copy(Handle<T>& d, const Handle<T>& s, CopyContext& ctx) {
        T* target = s.TryGet();
        if (!target) {
            d = s;  // keeps an empty or dead handle as it was
            return;
        }
        Object* mapped = ctx.Remap(dynamic_cast<Object*>(target));
        d.Reset(dynamic_cast<T*>(mapped));
    }

private:
    static void Bind(Handle<T>& v, Object& target, const std::string& what, ReadContext& ctx) {
        Object* found = Detail::FindAs(target, [](Object& o) { return dynamic_cast<T*>(&o) != nullptr; });
        if (!found) ctx.Fail(what + " is not a " + DocumentTypeName(typeid(T)) + " and has none");
        v.Reset(dynamic_cast<T*>(found));
    }
};

// ---- field lists ----------------------------------------------------------------

template <class Owner, class U, class V>
class MemberField final : public FieldInfoOf<Owner> {
public:
    MemberField(std::string name, V U::*member) : FieldInfoOf<Owner>(std::move(name)), _member(member) {}
    void Read(Owner& o, const Json& j, ReadContext& ctx) const override {
        FieldTraits<V>::Read(j, Self(o).*_member, ctx);
    }
    Json Write(const Owner& o, WriteContext& ctx) const override {
        return FieldTraits<V>::Write(Self(o).*_member, ctx);
    }
    void Copy(Owner& d, const Owner& s, CopyContext& ctx) const override {
        FieldTraits<V>::Copy(Self(d).*_member, Self(s).*_member, ctx);
    }

private:
    static U& Self(Owner& o) { return static_cast<U&>(o); }
    static const U& Self(const Owner& o) { return static_cast<const U&>(o); }
    V U::*_member;
};

/// A field read and written through accessors, so a setter's guard also holds for loaded values.
template <class Owner, class U, class V>
class PropertyField final : public FieldInfoOf<Owner> {
public:
    using Getter = V (U::*)() const;
    using Setter = void (U::*)(V);
    PropertyField(std::string name, Getter get, Setter set) : FieldInfoOf<Owner>(std::move(name)), _get(get), _set(set) {}
    void Read(Owner& o, const Json& j, ReadContext& ctx) const override {
        V value = (static_cast<U&>(o).*_get)();
        FieldTraits<V>::Read(j, value, ctx);
        (static_cast<U&>(o).*_set)(std::move(value));
    }
    Json Write(const Owner& o, WriteContext& ctx) const override {
        return FieldTraits<V>::Write((static_cast<const U&>(o).*_get)(), ctx);
    }
    void Copy(Owner& d, const Owner& s, CopyContext& ctx) const override {
        V value = (static_cast<U&>(d).*_get)();
        FieldTraits<V>::Copy(value, (static_cast<const U&>(s).*_get)(), ctx);
        (static_cast<U&>(d).*_set)(std::move(value));
    }

private:
    Getter _get;
    Setter _set;
};

template <class Owner>
class FieldListOf {
public:
    explicit FieldListOf(FieldVector<Owner>& fields) : _fields(fields) {}

    /// Declares a member field under the name templates use for it.
    template <class U, class V>
    FieldListOf& Add(std::string name, V U::*member) {
        static_assert(std::is_base_of_v<Owner, U> || std::is_same_v<Owner, U>);
        _fields.push_back(std::make_unique<MemberField<Owner, U, V>>(std::move(name), member));
        return *this;
    }
    /// Declares a field behind a getter and a setter.
    template <class U, class V>
    FieldListOf& Add(std::string name, V (U::*get)() const, void (U::*set)(V)) {
        static_assert(std::is_base_of_v<Owner, U> || std::is_same_v<Owner, U>);
        _fields.push_back(std::make_unique<PropertyField<Owner, U, V>>(std::move(name), get, set));
        return *this;
    }

private:
    FieldVector<Owner>& _fields;
};

/// Reads the "fields" object of a document into an owner, refusing unknown names.
/// Errors name the field as "Type.Field", or just "Field" for an empty type name.
template <class Owner>
void ReadFields(const FieldVector<Owner>& fields, Owner& owner, const Json& j, const std::string& typeName,
                ReadContext& ctx) {
    if (!j.is_object()) ctx.Fail("the fields of " + typeName + " must be an object, got " + Excerpt(j));
    for (auto& [name, value] : j.items()) {
        const FieldInfoOf<Owner>* field = nullptr;
        for (auto& f : fields)
            if (f->Name() == name) field = f.get();
        ctx.EnterField(typeName.empty() ? name : typeName + "." + name);
        if (!field) ctx.Fail("unknown field");
        field->Read(owner, value, ctx);
        ctx.LeaveField();
    }
}

template <class Owner>
Json WriteFields(const FieldVector<Owner>& fields, const Owner& owner, WriteContext& ctx) {
    Json j = Json::object();
    for (auto& f : fields) j[f->Name()] = f->Write(owner, ctx);
    return j;
}

template <class Owner>
void CopyFields(const FieldVector<Owner>& fields, Owner& dst, const Owner& src, CopyContext& ctx) {
    for (auto& f : fields) f->Copy(dst, src, ctx);
}

/// Plain structs with a static Fields(FieldListOf<S>&) nest as JSON objects.
template <FieldStruct S>
struct FieldTraits<S> {
    static const FieldVector<S>& Fields() {
        static const FieldVector<S> fields = [] {
            FieldVector<S> v;
            FieldListOf<S> list(v);
            S::Fields(list);
            return v;
        }();
        return fields;
    }
    static void Read(const Json& j, S& v, ReadContext& ctx) {
        ReadFields(Fields(), v, j, "", ctx);
    }
    static Json Write(const S& v, WriteContext& ctx) { return WriteFields(Fields(), v, ctx); }
    static void Copy(S& d, const S& s, CopyContext& ctx) { CopyFields(Fields(), d, s, ctx); }
};

}  // namespace Engine
