#pragma once

#include <map>
#include <string>

namespace Vorel::Sdk {

/// The publisher's analytics parameter set: made empty, text values added under text keys.
class PublisherParams {
public:
    /// Sets `key` to `value` (a later value for the same key wins); returns this set.
    PublisherParams& Add(std::string key, std::string value) {
        _values[std::move(key)] = std::move(value);
        return *this;
    }
    const std::map<std::string, std::string>& Values() const { return _values; }

private:
    std::map<std::string, std::string> _values;
};

}  // namespace Vorel::Sdk
