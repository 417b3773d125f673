#include "app/ExifObj.h"

#include "imaging/codecs/Codecs.h"

#include <cstring>

const char *const TExifObj::MakerText = "Ovo Image Editor";

void TExifObj::ReadComments(const std::string &path) {
    ClearItems();
    for (int i = 0; i < imaging::COMMENT_COUNT; ++i) {
        auto item = std::make_unique<TExifItem>();
        const int size = imaging::ReadFileComment(path, i, nullptr, 0, 0);
        if (size > 0) {
            item->Data.resize(size_t(size));
            const int got = imaging::ReadFileComment(path, i, item->Data.data(), size, 0);
            item->Data.resize(size_t(got > 0 ? got : 0));
        }
        Items.push_back(std::move(item));
    }
}

void TExifObj::WriteComments() {
    // The set is replaced as a whole: tags of an earlier photo that this one
    // lacks must not end up in its saves.
    imaging::ClearComments();
    for (size_t i = 0; i < Items.size(); ++i)
        if (Items[i] && Items[i]->Size() > 0)
            imaging::SetComment(int(i), Items[i]->Data.data(), Items[i]->Size());
    // The software tag is text: written with its terminating NUL.
    imaging::SetComment(imaging::CMT_SOFTWARE, reinterpret_cast<const uint8_t *>(MakerText),
                        int(std::strlen(MakerText) + 1));
}

void TExifObj::ClearItems() {
    while (!Items.empty())
        Items.pop_back();
}
