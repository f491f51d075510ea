// Every input a fuzzer once crashed on (fuzz/regressions/<entry>/), and the hand-made
// seeds the fuzzers start from (fuzz/seeds/<entry>/), fed again to the same entry
// function, built here by the ordinary compiler: a fault that was fixed stays fixed
// without clang, and the rules each entry checks hold for the inputs it starts from.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/FuzzEntries.h"

namespace {

namespace fs = std::filesystem;

const fs::path c_fuzzDir = VOREL_FUZZ_DIR;
const char* const c_inputFolders[] = {"regressions", "seeds"};

std::vector<uint8_t> ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool IsEntry(const std::string& name) {
    const auto entries = Vorel::Fuzz::FuzzEntries();
    return std::any_of(entries.begin(), entries.end(), [&](const auto& e) { return e.Name == name; });
}

TEST(FuzzRegressionTest, EveryFolderOfInputsIsNamedAfterAnEntry) {
    // A folder under another name would never be replayed.
    int folders = 0;
    for (const char* kind : c_inputFolders) {
        if (!fs::is_directory(c_fuzzDir / kind)) continue;
        for (const auto& folder : fs::directory_iterator(c_fuzzDir / kind)) {
            EXPECT_TRUE(folder.is_directory()) << folder.path() << " is not a folder of inputs";
            EXPECT_TRUE(IsEntry(folder.path().filename().string())) << folder.path() << " is named after no fuzz entry";
            ++folders;
        }
    }
    EXPECT_GT(folders, 0) << "no inputs under " << c_fuzzDir;
}

TEST(FuzzRegressionTest, EveryKeptInputRunsThroughItsEntry) {
    int replayed = 0;
    for (const auto& entry : Vorel::Fuzz::FuzzEntries())
        for (const char* kind : c_inputFolders) {
            const fs::path folder = c_fuzzDir / kind / std::string(entry.Name);
            if (!fs::is_directory(folder)) continue;
            std::vector<fs::path> inputs;
            for (const auto& file : fs::directory_iterator(folder)) inputs.push_back(file.path());
            std::sort(inputs.begin(), inputs.end());
            for (const fs::path& input : inputs) {
                SCOPED_TRACE(input.string());
                const std::vector<uint8_t> bytes = ReadBytes(input);
                // A broken rule or a crash ends the test program; an entry only ever returns 0.
                EXPECT_EQ(entry.Run(bytes.data(), bytes.size()), 0);
                ++replayed;
            }
        }
    EXPECT_GT(replayed, 0);
}

}  // namespace
