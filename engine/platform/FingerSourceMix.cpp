/*
 * Polls both sources and joins their touches into one list.
 */
#include "engine/platform/FingerSourceMix.h"

namespace Engine::Platform {

FingerSourceMix::FingerSourceMix(std::shared_ptr<IFingerSource> first, std::shared_ptr<IFingerSource> second)
    : _first(std::move(first)), _second(std::move(second)) {}

void FingerSourceMix::Poll(long frame, std::vector<Touch>& touches) {
    touches.clear();
    if (_first) _first->Poll(frame, touches);
    if (!_second) return;
    // Needs a list of its own: a Poll that clears its argument, as this one does, would drop the
    // first source's touches.
    _second->Poll(frame, _scratch);
    for (Touch touch : _scratch) {
        touch.Id += c_secondIdOffset;
        touches.push_back(touch);
    }
}

}  // namespace Engine::Platform
