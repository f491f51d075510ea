#pragma once

namespace Vorel::Sdk {

/// How the simulated advertising network behaves: every rewarded advert ends with
/// Finished, Skipped or Failed; None is a network that never becomes ready.
enum class AdPolicy { Finished, Skipped, Failed, None };

}  // namespace Vorel::Sdk
