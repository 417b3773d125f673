// A whole file's bytes for the decoders, without copying them where the
// system allows it.
//
// A regular file is mapped read-only: the decoder reads the system's cached
// pages of the file directly, so loading a picture neither fills a buffer of
// the file's size with zeros nor copies the file into it. Anything else (a
// pipe, a device) and systems or files that cannot be mapped are read into
// memory instead. The bytes stay valid until the FileBytes is destroyed or
// opened again.
//
// Another program may shorten a file while we read it (copying a file over
// an existing one does). The pages past its new end then read as zeros
// instead of stopping the program, and damaged() says so: the loaders then
// fail with ERR_FILE_READ whatever the decoder made of the zeros. Files we
// replace are written under a new name and renamed (see WriteFileSafely),
// which leaves a mapping intact.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace imaging::codec {

class FileBytes {
public:
    // How the bytes will be read: all of them front to back (the system
    // reads ahead), or only here and there (a header).
    enum Access { WHOLE, HEADER };

    FileBytes() = default;
    ~FileBytes();
    FileBytes(const FileBytes &) = delete;
    FileBytes &operator=(const FileBytes &) = delete;

    // SUCCESS, ERR_FILE_NOT_FOUND (missing, a folder, no right to open),
    // ERR_FILE_READ (a read error) or ERR_NO_MEMORY (too large to hold).
    int open(const std::string &path, Access access = WHOLE);
    // Drops the bytes (unmaps the file).
    void close();

    const uint8_t *data() const { return data_; }
    size_t size() const { return size_; }
    bool mapped() const { return mapping_ != nullptr; }
    // True when the file was shortened while mapped: some bytes read as zeros.
    bool damaged() const;

private:
    int slot_ = -1; // where the mapping is registered
    const uint8_t *data_ = nullptr;
    size_t size_ = 0;
    void *mapping_ = nullptr; // the mapped region (null: the bytes are in `buffer_`)
    size_t mappedSize_ = 0;
    std::vector<uint8_t> buffer_;
};

// Says that the decoder is done with the bytes [data, data + size): where
// they are part of a file mapped by a FileBytes, the pages
// leave the process's memory (they stay in the system's file cache and come
// back if read again). Any other memory is left alone. A decoder that reads
// its input front to back calls it behind itself, so a large file does not
// sit in memory beside the picture decoded from it.
void ReleaseFileBytes(const uint8_t *data, size_t size);

} // namespace imaging::codec
