#pragma once
// Two finger sources as one: in a window the script, the bot or the taps of the
// command line play beside the player's own mouse and touches. The second
// source's ids are moved out of the first's way, so that each finger keeps an id
// of its own.

#include <memory>
#include <vector>

#include "engine/input/IFingerSource.h"

namespace Engine::Platform {

class FingerSourceMix final : public IFingerSource {
public:
    /// What the second source's ids are moved by.
    static constexpr int c_secondIdOffset = 1000;

    /// Either source may be null (it touches nothing).
    FingerSourceMix(std::shared_ptr<IFingerSource> first, std::shared_ptr<IFingerSource> second);
    /// The first source's touches, then the second's.
    void Poll(long frame, std::vector<Touch>& touches) override;

private:
    std::shared_ptr<IFingerSource> _first;
    std::shared_ptr<IFingerSource> _second;
    std::vector<Touch> _scratch;
};

}  // namespace Engine::Platform
