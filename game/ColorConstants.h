#pragma once
// The game's palette: the colour each gem colour stands for. Everything that
// colours the gem or a pickup looks its colours up here, so a palette document
// that leaves out any COLOR is refused when it is loaded rather than failing
// in the middle of a level.

#include "COLOR.h"
#include "Utility/SerializedDictionary.h"
#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/core/Serialization.h"

class ColorConstants : public Engine::Asset {
public:
    Vorel::Utility::SerializedDictionary<COLOR, Engine::Rgba> Colors;  ///< the colour of each COLOR

    static void Fields(Engine::FieldList& f);

    /// The document form of Colors, checked for completeness when it is read.
    struct CompletePalette {
        Vorel::Utility::SerializedDictionary<COLOR, Engine::Rgba> Colors;
    };

private:
    CompletePalette GetCompletePalette() const { return {Colors}; }
    void SetCompletePalette(CompletePalette palette) { Colors = std::move(palette.Colors); }
};

/// Reads the palette's list and refuses it, naming the colour, if any COLOR has no entry.
template <>
struct Engine::FieldTraits<ColorConstants::CompletePalette> {
    using Table = Vorel::Utility::SerializedDictionary<COLOR, Engine::Rgba>;
    static void Read(const Json& j, ColorConstants::CompletePalette& v, ReadContext& ctx);
    static Json Write(const ColorConstants::CompletePalette& v, WriteContext& ctx) {
        return FieldTraits<Table>::Write(v.Colors, ctx);
    }
    static void Copy(ColorConstants::CompletePalette& d, const ColorConstants::CompletePalette& s, CopyContext& ctx) {
        FieldTraits<Table>::Copy(d.Colors, s.Colors, ctx);
    }
};
