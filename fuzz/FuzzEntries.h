#pragma once
// The fuzzers' entry functions: each takes one input of bytes and feeds it to one
// reader of outside data the way the game would meet it. The libFuzzer programs of
// fuzz/ call them under clang's sanitizers; the ordinary test suite calls the same
// functions, built by the usual compiler, on every input a fuzzer once crashed on
// (fuzz/regressions/<entry name>/), so a fault that was fixed stays fixed.
//
// An entry returns 0 for any input it was given, good or bad; a broken rule it checks
// (a value it reads back that differs from what it stored, ...) ends the process with
// a line saying which, as a crash would.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace Vorel::Fuzz {

/// A level or prefab template document: read, resolved and put through the level checks.
int FuzzLevelDocument(const uint8_t* data, size_t size);
/// A remote configuration file: loaded, then every key the game reads is read.
int FuzzRemoteConfig(const uint8_t* data, size_t size);
/// The stored settings file, damaged: opened, read, written and read back.
int FuzzSettingsFile(const uint8_t* data, size_t size);
/// A finger script: read, put on a finger source's timeline and polled.
int FuzzFingerScript(const uint8_t* data, size_t size);
/// A level document played headless for a few seconds by the random bot.
int FuzzLevelPlay(const uint8_t* data, size_t size);

/// One entry under the name its fuzzer program and its regression folder carry.
struct FuzzEntry {
    std::string_view Name;
    int (*Run)(const uint8_t* data, size_t size);
};

/// Every entry, in a fixed order.
std::span<const FuzzEntry> FuzzEntries();

/// Ends the process after a line naming the entry and the rule the input broke.
[[noreturn]] void Broken(std::string_view entry, std::string_view rule);

}  // namespace Vorel::Fuzz
