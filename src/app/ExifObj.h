// TExifObj: the comments (EXIF/TIFF tags) of the opened photo, kept so that a
// saved photo carries them on. Free of Qt; works through the imaging
// library's comment calls.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One comment: its bytes (empty when the file had none).
struct TExifItem {
    std::vector<uint8_t> Data;
    int Size() const { return int(Data.size()); }
};

class TExifObj {
public:
    // The maker text written as comment 9 (the software tag) by WriteComments.
    static const char *const MakerText;

    // Clears the items, then reads comment i = 0 ... 243 of the file into
    // item i (items without data where the file has none).
    void ReadComments(const std::string &path);
    // Replaces the imaging library's comments for the following saves by
    // every item with data, then sets comment 9 to MakerText.
    void WriteComments();
    // Frees the items, last to first, and empties the list.
    void ClearItems();

    int Count() const { return int(Items.size()); }
    const TExifItem &Item(int index) const { return *Items.at(size_t(index)); }

private:
    std::vector<std::unique_ptr<TExifItem>> Items;
};
