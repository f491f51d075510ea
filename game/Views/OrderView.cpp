/*
 * Puts the order's sprite on its image, if one is linked.
 */
#include "Views/OrderView.h"

namespace Vorel::Views {

void OrderView::Bind(const std::string& icon) {
    if (auto* image = _icon.TryGet()) image->Sprite = icon;
}

}  // namespace Vorel::Views
