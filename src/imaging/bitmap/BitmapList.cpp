/*
 * Keeps a bitmap list as a vector of bitmap copies: inserts turn any out-of-range index into an
 * append, reads copy an item out through CopyBitmap, and destroying clears the vector and releases
 * its storage.
 */
#include "imaging/bitmap/BitmapList.h"

#include <new>

namespace imaging {

int CreateBitmapList(BitmapList &list) {
    list.items.clear();
    return SUCCESS;
}

int InsertBitmapListItem(BitmapList &list, int index, const Bitmap &bitmap) {
    if (!bitmap.allocated())
        return ERR_NO_BITMAP;
    const int count = int(list.items.size());
    // Any index outside 0 ... count, -1 included, appends.
    if (index < 0 || index > count)
        index = count;
    try {
        list.items.insert(list.items.begin() + index, bitmap);
    } catch (const std::bad_alloc &) {
        return ERR_NO_MEMORY;
    }
    return SUCCESS;
}

int GetBitmapListCount(const BitmapList &list) {
    return int(list.items.size());
}

int GetBitmapListItem(const BitmapList &list, int index, Bitmap &bitmap) {
    if (index < 0 || index >= int(list.items.size()))
        return ERR_INV_PARAMETER;
    return CopyBitmap(bitmap, list.items[size_t(index)]);
}

int DestroyBitmapList(BitmapList &list) {
    list.items.clear();
    list.items.shrink_to_fit();
    return SUCCESS;
}

} // namespace imaging
