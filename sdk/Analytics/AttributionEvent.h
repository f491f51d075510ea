#pragma once

#include <string>
#include <utility>

namespace Vorel::Sdk {

/// An attribution event, made from the token the attribution dashboard gave it.
class AttributionEvent {
public:
    explicit AttributionEvent(std::string token) : _token(std::move(token)) {}
    const std::string& Token() const { return _token; }

private:
    std::string _token;
};

}  // namespace Vorel::Sdk
