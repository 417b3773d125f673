// Bitmap lists: the frames of an animation or the pages of a document.
#pragma once

#include "imaging/bitmap/Bitmap.h"

#include <vector>

namespace imaging {

struct BitmapList {
    std::vector<Bitmap> items;
};

int CreateBitmapList(BitmapList &list);
// Inserts a copy of bitmap before index (-1 or count: append).
int InsertBitmapListItem(BitmapList &list, int index, const Bitmap &bitmap);
int GetBitmapListCount(const BitmapList &list);
// Copies item index into bitmap.
int GetBitmapListItem(const BitmapList &list, int index, Bitmap &bitmap);
int DestroyBitmapList(BitmapList &list);

} // namespace imaging
