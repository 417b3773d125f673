// A libFuzzer entry point for one decoder (OVO_FUZZ_FORMAT), or for the whole
// registry (FILE_UNKNOWN): sniffing, header reading and decoding must never
// crash, hang or allocate without bound, whatever the bytes.
#include "imaging/codecs/CodecInternal.h"

#include <cstddef>
#include <cstdint>

using namespace imaging;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Bitmap bitmap;
    FileInfo info;
    if (OVO_FUZZ_FORMAT == FILE_UNKNOWN) {
        LoadBitmapMemory(data, size, bitmap);
        GetFileInfoMemory(data, size, info);
        return 0;
    }
    const codec::Codec *c = codec::FindCodec(OVO_FUZZ_FORMAT);
    if (!c)
        return 0;
    if (c->sniff)
        c->sniff(data, size);
    if (c->info)
        c->info(data, size, info);
    if (c->load && c->load(data, size, bitmap, LoadOptions{}) == SUCCESS && !bitmap.allocated())
        __builtin_trap(); // success must come with pixels
    if (c->loadList) {
        BitmapList list;
        c->loadList(data, size, list);
    }
    return 0;
}
