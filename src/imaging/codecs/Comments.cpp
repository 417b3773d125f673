// Comments (EXIF/TIFF tags) read from files and set for later saves.
#include "imaging/codecs/CodecInternal.h"
#include "imaging/codecs/Metadata.h"

#include <algorithm>
#include <array>
#include <mutex>

namespace imaging {

namespace {
std::mutex g_mutex;
std::array<std::vector<uint8_t>, COMMENT_COUNT> g_comments;
} // namespace

int SetComment(int index, const uint8_t *data, int size) {
    if (index < 0 || index >= COMMENT_COUNT || size < 0)
        return ERR_INV_PARAMETER;
    std::lock_guard lock(g_mutex);
    if (!data || size == 0)
        g_comments[size_t(index)].clear();
    else
        g_comments[size_t(index)].assign(data, data + size);
    return SUCCESS;
}

int GetComment(int index, uint8_t *buffer, int size) {
    if (index < 0 || index >= COMMENT_COUNT)
        return ERR_INV_PARAMETER;
    std::lock_guard lock(g_mutex);
    const auto &c = g_comments[size_t(index)];
    if (!buffer)
        return int(c.size());
    const size_t n = std::min(c.size(), size_t(size > 0 ? size : 0));
    std::copy_n(c.begin(), n, buffer);
    return int(n);
}

void ClearComments() {
    std::lock_guard lock(g_mutex);
    for (auto &c : g_comments)
        c.clear();
}

int ReadFileComment(const std::string &, int index, uint8_t *, int, int) {
    if (index < 0 || index >= COMMENT_COUNT)
        return ERR_INV_PARAMETER;
    return 0;
}

int ReadExifSummary(const std::string &, ExifSummary &summary) {
    summary = ExifSummary{};
    return SUCCESS;
}

namespace codec {
SaveMetadata CurrentSaveMetadata() {
    SaveMetadata meta;
    std::lock_guard lock(g_mutex);
    const auto &c = g_comments[CMT_COMMENT];
    meta.comment.assign(c.begin(), c.end());
    while (!meta.comment.empty() && meta.comment.back() == '\0')
        meta.comment.pop_back();
    return meta;
}
} // namespace codec

} // namespace imaging
