#pragma once

namespace Vorel::Sdk {

/// How the simulated advertising network behaves: every rewarded advert ends with
/// Finished, Skipped or Failed; None is a network that never becomes ready. Player
/// leaves it to the person watching: a rewarded advert ends Skipped when they skip it
/// and Finished when its countdown runs out, and every advert stays until closed.
enum class AdPolicy { Finished, Skipped, Failed, None, Player };

}  // namespace Vorel::Sdk
