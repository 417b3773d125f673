// PackBits run-length coding (Apple's, also Photoshop's RLE and the IFF
// ByteRun1): a header byte n in 0 ... 127 copies n + 1 bytes, -127 ... -1
// repeats the next byte 1 - n times, -128 does nothing.
#pragma once

#include "imaging/codecs/CodecInternal.h"

namespace imaging::codec {

// Unpacks exactly `size` bytes into out; false when the data runs short or a
// run overflows the row.
inline bool UnpackBits(Reader &r, uint8_t *out, size_t size) {
    size_t done = 0;
    while (done < size) {
        const int8_t n = int8_t(r.u8());
        if (!r.ok())
            return false;
        if (n >= 0) {
            const size_t count = size_t(n) + 1;
            if (count > size - done || !r.read(out + done, count))
                return false;
            done += count;
        } else if (n != -128) {
            const size_t count = size_t(1 - n);
            const uint8_t v = r.u8();
            if (!r.ok() || count > size - done)
                return false;
            std::memset(out + done, v, count);
            done += count;
        }
    }
    return true;
}

// Packs `size` bytes, appending to out.
inline void PackBits(const uint8_t *in, size_t size, std::vector<uint8_t> &out) {
    size_t i = 0;
    while (i < size) {
        // A run of at least 3 equal bytes is worth a repeat packet.
        size_t run = 1;
        while (i + run < size && run < 128 && in[i + run] == in[i])
            ++run;
        if (run >= 3 || (run == 2 && i + run == size)) {
            out.push_back(uint8_t(int8_t(1 - int(run))));
            out.push_back(in[i]);
            i += run;
            continue;
        }
        // Literal bytes up to the next run of 3.
        size_t start = i, count = 0;
        while (i < size && count < 128) {
            if (i + 2 < size && in[i] == in[i + 1] && in[i] == in[i + 2])
                break;
            ++i;
            ++count;
        }
        out.push_back(uint8_t(count - 1));
        out.insert(out.end(), in + start, in + start + count);
    }
}

} // namespace imaging::codec
