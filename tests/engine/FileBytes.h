#pragma once
// A file's bytes as a string, and a file made of given bytes: how the storage tests
// look at and damage what a store wrote.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace EngineTest {

inline std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace EngineTest
