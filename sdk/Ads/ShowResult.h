#pragma once

namespace Vorel::Sdk {

/// How a shown rewarded advert ended.
enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

}  // namespace Vorel::Sdk
