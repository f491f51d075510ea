// One libFuzzer program per entry: the build names the entry in VOREL_FUZZ_ENTRY.

#include <cstddef>
#include <cstdint>

#include "engine/log/Log.h"
#include "fuzz/FuzzEntries.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Millions of refused inputs each log why; the fuzzer's own lines are what count.
    Engine::Log::SetStderrEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Vorel::Fuzz::VOREL_FUZZ_ENTRY(data, size);
}
