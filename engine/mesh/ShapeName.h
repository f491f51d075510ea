#pragma once
// The name of a procedural shape as a field value: documents that name a shape
// no one builds are refused when they are read, with the file, object and field.

#include <string>

#include "engine/core/Serialization.h"
#include "engine/mesh/ShapeLibrary.h"

namespace Engine {

struct ShapeName {
    std::string Text;  ///< a name ShapeLibrary knows, or empty for no shape

    ShapeName() = default;
    ShapeName(std::string text) : Text(std::move(text)) {}
    ShapeName(const char* text) : Text(text) {}
    bool Empty() const { return Text.empty(); }
    bool operator==(const ShapeName&) const = default;
};

template <>
struct FieldTraits<ShapeName> {
    static void Read(const Json& j, ShapeName& v, ReadContext& ctx) {
        if (!j.is_string()) ctx.Fail("expected a shape name, got " + Excerpt(j));
        std::string text = j.get<std::string>();
        if (!text.empty() && !ShapeLibrary::IsKnown(text))
            ctx.Fail("unknown shape " + Excerpt(j) + "; expected one of " + ShapeLibrary::KnownNames());
        v.Text = std::move(text);
    }
    static Json Write(const ShapeName& v, WriteContext&) { return v.Text; }
    static void Copy(ShapeName& d, const ShapeName& s, CopyContext&) { d = s; }
};

}  // namespace Engine
