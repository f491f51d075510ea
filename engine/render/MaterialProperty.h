#pragma once
// One named shader property of a material ("_BaseColor", "_planePositions", ...)
// as documents list it: {"Name": ..., "Value": ...}.

#include <string>

#include "engine/core/Serialization.h"

namespace Engine {

template <class V>
struct MaterialProperty {
    std::string Name;
    V Value{};

    static void Fields(FieldListOf<MaterialProperty>& f) {
        f.Add("Name", &MaterialProperty::Name);
        f.Add("Value", &MaterialProperty::Value);
    }
};

}  // namespace Engine
