#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

namespace Vorel::Views {

/// The customer's order picture on the HUD.
class OrderView : public Engine::Component {
public:
    /// The editor fields, under their scene-document names.
    static void Fields(Engine::FieldList& f) { f.Add("_icon", &OrderView::_icon); }

    /// Shows the order sprite `icon`; the level calls it when it is created.
    void Bind(const std::string& icon);

private:
    Engine::Handle<Engine::Image> _icon;
};

}  // namespace Vorel::Views
