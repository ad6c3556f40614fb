#pragma once
#include <filesystem>
#include <string_view>

namespace sd {

// Writes a whole text file: into a temporary file beside it, flushed to disk, then renamed
// over `path`, so a failed write never leaves half a file and an old file stays whole.
// The folder must exist. Throws std::runtime_error naming the path and the system's reason.
void WriteTextFileWhole(const std::filesystem::path& path, std::string_view text);

}  // namespace sd
