#pragma once
// The physics layers the levels use (a layer mask field names them as 1 << layer).

namespace Vorel::Utility {

constexpr int c_floorLayer = 8;   ///< what the laser's floor ray stands on
constexpr int c_gemLayer = 9;     ///< the gem model, and the pieces cut off it
constexpr int c_pieceLayer = 10;  ///< loose scenery a crusher breaks free

}  // namespace Vorel::Utility
