#pragma once
// Reflection of the few things templates need: a type's name, how to create it,
// and its fields. Each class declares its fields once, in a static
// `Fields(FieldList&)`; that one list drives loading a template, copying an
// object and dumping state for tests.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace Engine {

class Object;
class ReadContext;
class WriteContext;
class CopyContext;

using Json = nlohmann::json;

/// One declared field of an owner type (Object for components and assets, or a plain struct).
template <class Owner>
class FieldInfoOf {
public:
    explicit FieldInfoOf(std::string name) : _name(std::move(name)) {}
    virtual ~FieldInfoOf() = default;
    const std::string& Name() const { return _name; }

    virtual void Read(Owner& owner, const Json& value, ReadContext& ctx) const = 0;
    virtual Json Write(const Owner& owner, WriteContext& ctx) const = 0;
    virtual void Copy(Owner& dst, const Owner& src, CopyContext& ctx) const = 0;

private:
    std::string _name;
};

template <class Owner>
using FieldVector = std::vector<std::unique_ptr<FieldInfoOf<Owner>>>;

template <class Owner>
class FieldListOf;
using FieldList = FieldListOf<Object>;

enum class TypeKind { Other, Component, Asset };

/// What the engine knows of a reflected Object type.
struct TypeInfo {
    std::string Name;
    TypeKind Kind = TypeKind::Other;
    FieldVector<Object> Fields;
    std::unique_ptr<Object> (*Create)() = nullptr;  ///< null for abstract types

    const FieldInfoOf<Object>* FindField(std::string_view name) const {
        for (auto& f : Fields)
            if (f->Name() == name) return f.get();
        return nullptr;
    }
};

/// A readable name of a C++ type, for messages.
std::string DemangledName(const char* mangled);

/// The registry of types by name: templates name their components and assets.
class TypeRegistry {
public:
    /// Makes `info` findable by its name; a second type under one name is a programming error.
    static void Add(TypeInfo& info);
    static const TypeInfo* Find(std::string_view name);
    static std::vector<const TypeInfo*> All();
};

}  // namespace Engine
