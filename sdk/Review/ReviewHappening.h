#pragma once

#include <string>

namespace Vorel::Sdk {

/// Something the store's review service did, for tools.
struct ReviewHappening {
    std::string Kind;   ///< "requested", "completed" or "launched"
    int ErrorCode = 0;  ///< for "completed": 0 when the flow may be launched
};

}  // namespace Vorel::Sdk
