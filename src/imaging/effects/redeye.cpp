// Red-eye removal.
#include "imaging/effects/EffectCore.h"
#include "imaging/effects/Effects.h"

namespace imaging {

using namespace fx;

int RemoveRedeyeBitmap(Bitmap &bitmap, Color newColor, int threshold, int lightness) {
    if (threshold < 0 || threshold > 255 || lightness < 0 || lightness > 200)
        return ERR_INV_PARAMETER;
    int rc = Prepare(bitmap);
    if (rc != SUCCESS)
        return rc;
    const int target[3] = {ColorB(newColor), ColorG(newColor), ColorR(newColor)};
    const int cut = 255 - threshold;
    ForEachPixel(bitmap, [&](uint8_t *p) {
        const int b = p[0], g = p[1], r = p[2];
        const int other = std::max(g, b);
        if (r <= other)
            return;
        // How much red dominates, relative to the red itself: 0 ... 255.
        const int redness = (r - other) * 255 / r;
        const int weight = std::clamp((redness - cut) * 8, 0, 256); // soft over 32 levels
        if (weight == 0)
            return;
        // The eye's own brightness is what the green and blue keep; the red is the flash.
        const int level = other * lightness / 100;
        for (int c = 0; c < 3; ++c) {
            const int want = std::min(255, target[c] * level / 255);
            p[c] = uint8_t(p[c] + ((want - p[c]) * weight) / 256);
        }
    });
    return SUCCESS;
}

} // namespace imaging
