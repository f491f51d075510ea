/*
 * Keeps the fixed table of named fuzz entries and the shared way to report a broken rule.
 */
#include "fuzz/FuzzEntries.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace Vorel::Fuzz {

namespace {

constexpr std::array c_entries{
    FuzzEntry{"level_document", FuzzLevelDocument}, FuzzEntry{"remote_config", FuzzRemoteConfig},
    FuzzEntry{"settings_file", FuzzSettingsFile},   FuzzEntry{"finger_script", FuzzFingerScript},
    FuzzEntry{"level_play", FuzzLevelPlay},
};

}  // namespace

std::span<const FuzzEntry> FuzzEntries() { return c_entries; }

void Broken(std::string_view entry, std::string_view rule) {
    // A string_view may lack a terminator, so the lengths bound the output.
    std::fprintf(stderr, "fuzz %.*s: %.*s\n", static_cast<int>(entry.size()), entry.data(),
                 static_cast<int>(rule.size()), rule.data());
    // abort skips exit handlers, so a scratch folder already made stays behind.
    std::abort();
}

}  // namespace Vorel::Fuzz
