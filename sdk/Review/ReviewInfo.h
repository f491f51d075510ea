#pragma once

#include <cstdint>

namespace Vorel::Sdk {

/// The store's permission to launch one review flow, handed out by a successful request.
struct ReviewInfo {
    uint64_t Id = 0;  ///< 0 names no flow
};

}  // namespace Vorel::Sdk
