#pragma once
// Reading the game's JSON documents from outside: a file read whole but only up to
// a size no document of the game comes near, and a text parsed into JSON with every
// refusal of the JSON reader, and too deep a nesting, turned into one document
// error that names the file, the line and the column.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Serialization.h"

namespace Engine {

/// The largest document file read: the biggest level is a few hundred kilobytes.
constexpr size_t c_maxDocumentBytes = 16u << 20;
/// The deepest nesting of lists and objects a document may have; a level nests about 20.
constexpr int c_maxJsonDepth = 200;

/// Reads a whole file into a string; throws TemplateError naming the file if it is
/// missing, a folder, unreadable or larger than c_maxDocumentBytes.
std::string ReadTextFile(const std::filesystem::path& file);
/// Parses JSON text; throws TemplateError naming the file, line and column of what
/// the reader refused (a syntax error, a number out of range, nesting deeper than
/// c_maxJsonDepth, an empty text).
Json ParseJson(std::string_view text, const std::string& file);

}  // namespace Engine
