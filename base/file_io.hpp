#pragma once
// File helpers. Every call opens, works and closes within itself and reports
// failure instead of guessing; each goes through the file-system interface
// (base/file_system.hpp), the real one unless a caller passes another.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/file_system.hpp"
#include "base/outcome.hpp"

namespace vantrel {

namespace fs = std::filesystem;

// Size of a regular file, or nothing when it cannot be read.
std::optional<std::uint64_t> FileSize(const fs::path& path);

// Reads exactly `count` bytes at `start` into `buffer`. False when the file
// cannot be opened or holds fewer bytes there.
bool ReadFileRange(const fs::path& path, std::uint64_t start, std::size_t count, std::uint8_t* buffer,
                   FileSystem& files = FileSystem::System());

// Reads the whole file. False when it cannot be opened or read.
bool ReadWholeFile(const fs::path& path, std::vector<std::uint8_t>& out, FileSystem& files = FileSystem::System());

// Creates (or empties) the file and writes the bytes. False on any failure;
// a partly written file is removed.
bool WriteWholeFile(const fs::path& path, std::span<const std::uint8_t> bytes,
                    FileSystem& files = FileSystem::System());

// Writes the bytes to a temporary file in the same folder, flushes it to disk
// and renames it over `path`, so that readers see either the old or the new
// file, never a mix. False on any failure, with the temporary file removed.
bool ReplaceFileAtomically(const fs::path& path, std::span<const std::uint8_t> bytes,
                           FileSystem& files = FileSystem::System());

// Flushes a folder's entry list to disk (after a rename inside it).
bool SyncFolder(const fs::path& folder);

// Converts a path to UTF-8 text for messages and labels.
std::string PathText(const fs::path& path);

// Path from UTF-8 text.
fs::path PathFromText(const std::string& utf8);

}  // namespace vantrel
