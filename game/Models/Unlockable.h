#pragma once

#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Serialization.h"

namespace Vorel::Models {

/// An item earned over three won levels (a new gem cut).
class Unlockable : public Engine::Asset {
public:
    std::string Name;      ///< first word of the unlock message
    std::string Icon;      ///< sprite: the full-colour picture
    std::string DarkIcon;  ///< sprite: the dark background picture
    float Progress = 0;    ///< 0..1, written at each win; kept in memory only

    static void Fields(Engine::FieldList& f) {
        f.Add("Name", &Unlockable::Name);
        f.Add("Icon", &Unlockable::Icon);
        f.Add("DarkIcon", &Unlockable::DarkIcon);
    }
};

}  // namespace Vorel::Models
