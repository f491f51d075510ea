#pragma once
// What an outside SDK stand-in throws when a call fails: the real SDKs can throw
// from any call, so the game must be able to take it and go on.

#include <stdexcept>

namespace Vorel::Sdk {

/// A call into an outside SDK failed.
class SdkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Vorel::Sdk
