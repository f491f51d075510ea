/*
 * Keeps what follows the last "::": "A::B" gives "B", and "B" stays whole.
 */
#include "Utility/MessageBus.h"

namespace Vorel::Utility {

std::string RecordName(std::string_view qualified) {
    size_t colon = qualified.rfind("::");
    return std::string(colon == std::string_view::npos ? qualified : qualified.substr(colon + 2));
}

}  // namespace Vorel::Utility
