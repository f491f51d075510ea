#include "Views/ProgressView.h"
#include "Utility/Utils.h"

#include <algorithm>

namespace Vorel::Views {

void ProgressView::Fields(Engine::FieldList& f) {
    f.Add("_nodes", &ProgressView::_nodes);
    f.Add("_activeTextColor", &ProgressView::_activeTextColor);
    f.Add("_pendingTextColor", &ProgressView::_pendingTextColor);
    f.Add("_activeIcon", &ProgressView::_activeIcon);
    f.Add("_pendingIcon", &ProgressView::_pendingIcon);
    f.Add("_passiveIcon", &ProgressView::_passiveIcon);
}

void ProgressView::Bind(Engine::ReactiveProperty<int32_t>& level) {
    // Guarded by this view: the property belongs to Game and could outlive the strip.
    level.Subscribe([this](int32_t value) { Show(value); }, this);
}

void ProgressView::Show(int32_t level) {
    const int32_t base = level / _count * _count;
    const int32_t cur = level - base;
    // A strip laid out with fewer nodes than a group shows the ones it has.
    const auto shown = std::min<size_t>(_nodes.size(), _count);
    for (size_t i = 0; i < shown; ++i) {
        const auto index = static_cast<int32_t>(i);
        // Near the 32-bit maximum the strip's last numbers stop there rather than wrap.
        SetUpNode(_nodes[i], Utility::Utils::AddSaturated(base, index + 1), index, cur);
    }
}

// The same nodes serve every group, so each branch sets the whole look again. A number hidden as
// passed must be re-enabled once its node stands for a level ahead.
void ProgressView::SetUpNode(ProgressNode& node, int32_t no, int32_t index, int32_t cur) {
    Engine::Image* icon = node.Icon.TryGet();
    Engine::Text* text = node.Text.TryGet();
    if (text) text->Value = std::to_string(no);
    float fill = 0;
    if (index < cur) {
        if (icon) icon->Sprite = _passiveIcon;
        if (text) text->SetEnabled(false);
    } else if (index == cur) {
        if (icon) icon->Sprite = _activeIcon;
        if (text) {
            text->SetEnabled(true);
            text->Color = _activeTextColor;
        }
    } else {
        if (icon) icon->Sprite = _pendingIcon;
        if (text) {
            text->SetEnabled(true);
            text->Color = _pendingTextColor;
        }
        fill = 1;
    }
    if (auto* bar = node.Bar.TryGet()) bar->SetFillAmount(fill);
}

}  // namespace Vorel::Views
