#pragma once

namespace Vorel::Painting {

/// The names under which a painted object's maps are known to its material.
struct PaintMap {
    /// The material property that receives the colour map.
    static constexpr const char* ColorMap = "_ColorMap";
    /// Reserved for the mud map; nothing binds the mud map under it yet.
    static constexpr const char* MudMap = "_MudMap";
};

}  // namespace Vorel::Painting
