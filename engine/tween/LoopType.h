#pragma once
// How a looping tween starts its next loop.

namespace Engine {

enum class LoopType {
    Restart,      ///< jumps back to the start value
    Yoyo,         ///< plays backwards, then forwards again
    Incremental,  ///< carries on from the end value by the same change
};

}  // namespace Engine
