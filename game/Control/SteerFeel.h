#pragma once
// How far a drag steers. The controllers add movement × frame time × SteerSpeed to
// their target offset, so the unit of finger movement decides the feel: it is set
// so that, at the default SteerSpeed and 60 frames a second, a drag over a third
// of the screen's width carries the target from the centre line to the edge of a
// standard track (2 units to each side), whatever the screen.

#include "engine/input/InputSystem.h"

namespace Vorel::Control {

constexpr float c_trackHalfWidth = 2;         ///< world units from the centre line to the edge
constexpr float c_dragShareToEdge = 1.0f / 3;  ///< of the screen's width
constexpr float c_defaultSteerSpeed = 3;
constexpr float c_feelFrameTime = 1.0f / 60;

/// What a drag over the whole screen's width measures in finger units.
constexpr float c_dragUnitsPerScreenWidth =
    c_trackHalfWidth / (c_dragShareToEdge * c_defaultSteerSpeed * c_feelFrameTime);

inline void ApplySteerFeel(Engine::InputSystem& input) { input.SetUnitsPerScreenWidth(c_dragUnitsPerScreenWidth); }

}  // namespace Vorel::Control
