#pragma once
// Easing curves: how a tween's progress in time maps to progress in value.

namespace Engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,  ///< the default of every tween
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,      ///< pulls back below 0 before leaving
    OutBack,     ///< overshoots past 1 before settling
    OutBounce,
    OutElastic,  ///< overshoots and rings before settling
};

/// The eased progress at time progress `t`: exactly 0 for t <= 0 and 1 for t >= 1;
/// the back and elastic curves leave 0..1 in between.
float ApplyEase(Ease ease, float t);

}  // namespace Engine
