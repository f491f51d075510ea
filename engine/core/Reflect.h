#pragma once
// TypeOf<T>(): the reflected type of a component or asset class, built once.
// A class takes part in templates by declaring
//     static void Fields(Engine::FieldList& f) { Base::Fields(f); f.Add("Speed", &Me::Speed); }
// and by being registered under its name (RegisterType<T>("Name")).

#include <memory>
#include <string_view>
#include <type_traits>

#include "engine/core/Serialization.h"

namespace Engine {

class Component;
class Asset;

template <class T>
concept DeclaresFields = requires(FieldList& f) { T::Fields(f); };

template <class T>
TypeInfo& MutableTypeOf() {
    static TypeInfo info = [] {
        TypeInfo t;
        t.Name = DemangledName(typeid(T).name());
        if constexpr (std::is_base_of_v<Component, T>) t.Kind = TypeKind::Component;
        else if constexpr (std::is_base_of_v<Asset, T>) t.Kind = TypeKind::Asset;
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            t.Create = []() -> std::unique_ptr<Object> { return std::make_unique<T>(); };
        if constexpr (DeclaresFields<T>) {
            FieldList list(t.Fields);
            T::Fields(list);
        }
        return t;
    }();
    return info;
}

template <class T>
const TypeInfo& TypeOf() {
    return MutableTypeOf<T>();
}

/// Makes T creatable by name from documents. Call once per type at start-up.
template <class T>
const TypeInfo& RegisterType(std::string_view name) {
    TypeInfo& info = MutableTypeOf<T>();
    info.Name = std::string(name);
    TypeRegistry::Add(info);
    return info;
}

}  // namespace Engine
