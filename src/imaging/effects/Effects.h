// Effect and colour operations.
//
// Every operation changes the bitmap in place and returns SUCCESS or a failure
// code. Rules shared by all of them:
// - When the bitmap has a region, only the pixels inside it change (pixels
//   outside may still be read as neighbours).
// - 24- and 32-bit bitmaps are processed as they are; the fourth byte of a
//   32-bit pixel is kept unchanged. 1-, 4-, 8- and 16-bit bitmaps are first
//   expanded to 24 bits, so they come back as 24-bit bitmaps.
// - Random effects take a seed: the same seed gives the same picture.
// - Results do not depend on the number of threads.
// - Long operations report progress through the status callback; when it asks
//   to stop they return ERR_USER_ABORT and leave the bitmap unchanged.
// Angles are in hundredths of a degree, counter-clockwise, 0 pointing right
// (9000 points up). Colours are 0x00BBGGRR.
#pragma once

#include "imaging/bitmap/Bitmap.h"

#include <cstdint>

namespace imaging {

// ------------------------------------------------------------ tone and colour

// Negative: every channel value v becomes 255 - v.
int InvertBitmap(Bitmap &bitmap);
// levels 2 ... 64: each channel is reduced to that many evenly spaced values.
int PosterizeBitmap(Bitmap &bitmap, int levels);
// threshold 0 ... 255: channel values above the threshold are inverted.
int SolarizeBitmap(Bitmap &bitmap, int threshold);
// change -1000 ... 1000 (brightness): positive moves every channel change/1000 of the way to white, negative
// to black.
int ChangeBitmapIntensity(Bitmap &bitmap, int change);
// change -1000 ... 1000: slope tan((change/1000 + 1) * 45 degrees) around mid grey; -1000 flat grey, 1000
// black/white.
int ChangeBitmapContrast(Bitmap &bitmap, int change);
// change -1000 ... 1000: turns the hue by change * 180 / 1000 degrees, keeping saturation and value.
int ChangeBitmapHue(Bitmap &bitmap, int change);
// change -1000 ... 1000: distance of each channel from the pixel's grey times (1000 + change) / 1000; -1000
// grey.
int ChangeBitmapSaturation(Bitmap &bitmap, int change);
// gamma 1 ... 1000 in hundredths (100 unchanged): v = 255 * (v / 255)^(100 / gamma); above 100 brightens.
int GammaCorrectBitmap(Bitmap &bitmap, int gamma);

// Weights of the input red, green and blue in one output channel.
struct ColorBalance {
    double toRed = 0.0;
    double toGreen = 0.0;
    double toBlue = 0.0;
};
// Output red = r*red.toRed + g*red.toGreen + b*red.toBlue (likewise green and blue), clamped to 0 ... 255.
int BalanceColors(Bitmap &bitmap, const ColorBalance &red, const ColorBalance &green,
                  const ColorBalance &blue);

// Modes of AutoColorLevelBitmap.
enum AutoLevelMode : int {
    AUTO_LEVEL = 1,     // stretch each channel on its own (also removes colour casts)
    AUTO_CONTRAST = 2,  // one stretch for all channels (keeps the hues)
    AUTO_INTENSITY = 3, // a gamma curve that brings the mean brightness to mid grey
};
// What AutoColorLevelBitmap applied: per channel (0 red, 1 green, 2 blue) the
// input values mapped to 0 and 255, and the gamma in hundredths.
struct ColorLevels {
    int low[3] = {0, 0, 0};
    int high[3] = {255, 255, 255};
    int gamma = 100;
};
// Automatic levels; blackClip/whiteClip 0 ... 5000 are the share of darkest/brightest pixels ignored, in
// hundredths of a percent (50 = 0.5 %); mode one of AutoLevelMode; levels (may be null) receives what was
// done.
int AutoColorLevelBitmap(Bitmap &bitmap, ColorLevels *levels, int blackClip, int whiteClip, int mode);

enum HalfToneType : int {
    HT_PRINT =
        0, // round clustered dots on a screen of `dimension`-pixel cells (at least 4), turned by `angle`
    HT_VIEW = 1, // dispersed 8 x 8 ordered dots of `dimension` x `dimension` pixels, turned by `angle`
};
// Black-and-white halftone of the brightness; type HT_PRINT or HT_VIEW, angle of the screen, dimension in
// pixels.
int HalfToneBitmap(Bitmap &bitmap, int type, int angle, int dimension);

// ------------------------------------------------------------ sharpness and blur

// sharpness -1000 ... 1000: positive adds sharpness/500 times the detail above a 3x3 blur; negative mixes
// -sharpness/1000 of the way to that blur (-1000 is the blur itself).
int SharpenBitmap(Bitmap &bitmap, int sharpness);
// dimension 1 ... 1000: each pixel becomes the mean of the dimension x dimension square around it.
int AverageFilterBitmap(Bitmap &bitmap, int dimension);
// radius 1 ... 1000: Gaussian blur with sigma = radius / 3 (the kernel reaches `radius` pixels).
int GaussianFilterBitmap(Bitmap &bitmap, int radius);

enum MotionBlurFlags : int {
    MOTION_BIDIRECTIONAL = 0,  // the streak extends both ways
    MOTION_UNIDIRECTIONAL = 1, // the streak trails behind the motion only
};
// dimension 1 ... 1000: streak length in pixels; angle: direction of the motion; flags: MotionBlurFlags.
int MotionBlurBitmap(Bitmap &bitmap, int dimension, int angle, int flags);
// dimension 1 ... 1000: streak length at the farthest corner, falling to 0 at (centerX, centerY) as
// (distance / farthest distance)^stress; stress 1 ... 10 (1 = linear).
int ZoomBlurBitmap(Bitmap &bitmap, int dimension, int stress, int centerX, int centerY);

// ------------------------------------------------------------ artistic

// dimension 2 ... 1000: tiles of that side (from the top-left corner) take their mean colour.
int MosaicBitmap(Bitmap &bitmap, int dimension);
// dimension 1 ... 255: oil paint; each pixel takes the mean colour of the most frequent brightness in its
// dimension x dimension neighbourhood.
int OilifyBitmap(Bitmap &bitmap, int dimension);

enum EmbossDirection : int {
    EMBOSS_N = 0,
    EMBOSS_NE = 1,
    EMBOSS_E = 2,
    EMBOSS_SE = 3,
    EMBOSS_S = 4,
    EMBOSS_SW = 5,
    EMBOSS_W = 6,
    EMBOSS_NW = 7,
};
// Grey relief lit from `direction` (EmbossDirection); depth 0 ... 1000 is the relief height (250 = 1:1
// slope).
int EmbossBitmap(Bitmap &bitmap, int direction, int depth);

// Edge filters: kind in the high byte, edge orientation in the low byte.
enum EdgeFilter : int {
    EDGE_SOBEL_VERT = 0x101,
    EDGE_SOBEL_HORZ = 0x102,
    EDGE_SOBEL_ALL = 0x103,
    EDGE_PREWITT_VERT = 0x201,
    EDGE_PREWITT_HORZ = 0x202,
    EDGE_PREWITT_ALL = 0x203,
    EDGE_LAPLACE_4 = 0x301,
    EDGE_LAPLACE_8 = 0x302,
};
// Per channel edge strength (bright edges on black); strengths below threshold 0 ... 255 become 0.
int EdgeDetectorBitmap(Bitmap &bitmap, int threshold, int filter);

enum ContourOption : int {
    CONTOUR_THIN = 0,       // one-pixel black contour lines on white
    CONTOUR_LINK_BW = 1,    // white contour lines on black
    CONTOUR_LINK_GRAY = 2,  // contour lines in grey by their strength, on black
    CONTOUR_LINK_COLOR = 3, // contour lines in the picture's colours, on black
};
// Thin contours of the brightness: edges of strength >= threshold (0 ... 255) seed lines that grow through
// weaker edges (>= threshold / 2) turning by at most deltaDirection degrees (0 ... 180) per pixel; lines of
// fewer than maximumError pixels are dropped as noise; option: ContourOption.
int ContourFilterBitmap(Bitmap &bitmap, int threshold, int deltaDirection, int maximumError, int option);

enum NoiseChannel : int { CHANNEL_MASTER = 0, CHANNEL_RED = 1, CHANNEL_GREEN = 2, CHANNEL_BLUE = 3 };
// range 0 ... 1000: uniform noise of +-range * 255 / 1000; channel: CHANNEL_MASTER adds the same grey
// noise to all channels, the others only to that channel.
int AddBitmapNoise(Bitmap &bitmap, int range, int channel, uint32_t seed = 0);
// dimension 1 ... 1000: length of the streaks that bright pixels trail towards `angle`; transparency
// 0 ... 100 lets that much of the original show through the streaks.
int WindBitmap(Bitmap &bitmap, int dimension, int angle, int transparency, uint32_t seed = 0);
// Lens flare centred at (x, y) in `color`; brightness 0 ... 100 (percent); type 0 zoom lens (glow, ring
// and ghosts), 1 prime lens (glow and rays), 2 long lens (glow and a narrow ring).
int LensFlareBitmap(Bitmap &bitmap, int x, int y, int brightness, int type, Color color);
// The upper half reflected as in water into the lower half: amplitude 0 ... 100 is the largest wave sideways
// in pixels at the bottom, frequency 1 ... 100 the number of waves down the reflection; lowerTransparency
// non-zero lets the original lower half show through more and more towards the bottom.
int OceanBitmap(Bitmap &bitmap, int amplitude, int frequency, int lowerTransparency);

// How AgingBitmap draws each kind of damage (three bits each: scratches, dust, pits).
enum AgingFlags : int {
    AGING_SCRATCH_COLOR = 0x001,   // scratches in scratchColor
    AGING_SCRATCH_INVERSE = 0x002, // scratches invert the picture
    AGING_DUST_COLOR = 0x008,
    AGING_DUST_INVERSE = 0x010,
    AGING_PITS_COLOR = 0x040,
    AGING_PITS_INVERSE = 0x080,
};
// Old-film damage: hScratchCount/vScratchCount horizontal/vertical scratches (0 ... 100) up to
// maxScratchLength percent (1 ... 100) of the picture long; dustDensity and pitsDensity (0 ... 100) specks
// per 10 000 pixels; pits up to maxPitSize pixels (1 ... 100) across; the colours of each; flags: AgingFlags
// (a kind with neither of its bits is not drawn).
int AgingBitmap(Bitmap &bitmap, int hScratchCount, int vScratchCount, int maxScratchLength, int dustDensity,
                int pitsDensity, int maxPitSize, Color scratchColor, Color dustColor, Color pitsColor,
                int flags, uint32_t seed = 0);
// Dry brush: dimension 1 ... 100; each pixel takes the mean colour of the smoothest of the four
// (dimension + 1)-pixel squares that have it as a corner (Kuwahara).
int DryBitmap(Bitmap &bitmap, int dimension);

enum DiceFlags : int {
    DICE_BORDER = 0x001, // lines of borderColor around each block
    DICE_BEVEL = 0x010,  // light top and left, dark bottom and right edges on each block
    DICE_FIT = 0x100,    // block sides adjusted so the blocks tile the picture exactly
};
// The picture cut into xBlock x yBlock pixel blocks (2 ... 1000), each turned by a random quarter turn;
// randomness 0 ... 100 lets block sides vary by that percent; flags: DiceFlags.
int DiceEffectBitmap(Bitmap &bitmap, int xBlock, int yBlock, int randomness, int flags, Color borderColor,
                     uint32_t seed = 0);

// ------------------------------------------------------------ red eye

// Recolours red-dominant pixels (inside the region) with newColor at the pixel's own brightness: threshold
// 0 ... 255 is the strength (higher also catches pixels where red dominates less), lightness 0 ... 200
// percent of that brightness (100 keeps it); highlights and non-red pixels are kept.
int RemoveRedeyeBitmap(Bitmap &bitmap, Color newColor, int threshold, int lightness);

} // namespace imaging
