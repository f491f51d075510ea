#pragma once
// A data asset: designer-authored data (a palette, an accessory, an unlockable)
// loaded from a document and shared by every object that names it.

#include <string>

#include "engine/core/Object.h"

namespace Engine {

class Asset : public Object {
public:
    /// The path it was loaded from, relative to the asset folder.
    std::string Path;
};

}  // namespace Engine
