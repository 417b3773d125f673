// Whole-file reads and safe writes for the codecs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace imaging::codec {

// Reads the whole file. ERR_FILE_NOT_FOUND when it cannot be opened,
// ERR_FILE_READ on a read error, ERR_NO_MEMORY when it is too large to hold.
int ReadWholeFile(const std::string &path, std::vector<uint8_t> &bytes);

// Writes `bytes` to a new file beside `path` and renames it over `path` once
// everything is written. On failure the temporary file is removed and an
// existing `path` is left as it was (ERR_FILE_WRITE). A replaced file keeps
// its permissions; a symbolic link keeps pointing at the (replaced) file.
int WriteFileSafely(const std::string &path, const std::vector<uint8_t> &bytes);

} // namespace imaging::codec
