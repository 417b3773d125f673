// Artistic effects: mosaic, oil paint, emboss, edges, contours, dry brush, dice,
// lens flare and ocean reflection.
#include "imaging/bitmap/Status.h"
#include "imaging/effects/EffectCore.h"
#include "imaging/effects/Effects.h"

#include <array>
#include <cmath>
#include <new>

namespace imaging {

using namespace fx;

namespace {

// Luma of the whole picture, one byte per pixel (for neighbourhood effects).
bool LumaPlane(const Bitmap &bitmap, std::vector<uint8_t> &plane) {
    // The plane covers the whole picture, not only the work rectangle, because neighbourhoods
    // reach past it. A failed allocation becomes false so callers can answer ERR_NO_MEMORY.
    try {
        plane.resize(size_t(bitmap.width) * bitmap.height);
    } catch (const std::bad_alloc &) {
        return false;
    }
    const int bytes = PixelBytes(bitmap);
    // Each row writes only its own slice of the plane, so rows can run in parallel.
    ParallelRows(0, bitmap.height, [&](int y) {
        const uint8_t *p = bitmap.row(y);
        uint8_t *l = plane.data() + size_t(y) * bitmap.width;
        for (int x = 0; x < bitmap.width; ++x, p += bytes)
            l[x] = uint8_t(Luma(p));
    });
    return true;
}

} // namespace

int MosaicBitmap(Bitmap &bitmap, int dimension) {
    if (dimension < 2 || dimension > 1000)
        return ERR_INV_PARAMETER;
    int rc = Prepare(bitmap);
    if (rc != SUCCESS)
        return rc;
    const Rect rect = WorkRect(bitmap);
    if (rect.isEmpty())
        return SUCCESS;
    // Tiles are aligned to the picture's corner; each takes the mean of all its pixels.
    const int bytes = PixelBytes(bitmap), W = bitmap.width;
    // Tile rows touched by the work rectangle, counted from the top edge. Example: rect rows 5 ...
    // 22 with dimension 10 give tileTop 0 and tileBottom 22 / 10 + 1 = 3, so tile rows 0, 1 and 2.
    const int tileTop = rect.top / dimension, tileBottom = (rect.bottom - 1) / dimension + 1;
    const bool region = bitmap.hasRegion();
    // Each tile row is one RunRows unit. Its mean uses every pixel of the tile, including pixels
    // outside the rectangle or region, but only pixels inside them are written. Tasks touch
    // disjoint row ranges, so reading and writing in place does not mix tiles.
    return RunRows(tileTop, tileBottom, [&](int ty) {
        const int y0 = ty * dimension, y1 = std::min(bitmap.height, y0 + dimension);
        // A partial tile at the right edge counts as a tile.
        const int tiles = (W + dimension - 1) / dimension;
        std::vector<int64_t> sums(size_t(tiles) * 3, 0);
        for (int y = y0; y < y1; ++y) {
            const uint8_t *p = bitmap.row(y);
            for (int x = 0; x < W; ++x, p += bytes) {
                int64_t *s = &sums[size_t(x / dimension) * 3];
                s[0] += p[0], s[1] += p[1], s[2] += p[2];
            }
        }
        std::vector<uint8_t> mean(size_t(tiles) * 3);
        for (int tx = 0; tx < tiles; ++tx) {
            // Pixel count of the tile, clipped at the right and bottom edges. Example: W 25 and
            // dimension 10 give the last tile (tx 2) min(25, 30) - 20 = 5 columns.
            const int64_t count = int64_t(std::min(W, (tx + 1) * dimension) - tx * dimension) * (y1 - y0);
            for (int c = 0; c < 3; ++c)
                mean[size_t(tx) * 3 + c] = uint8_t((sums[size_t(tx) * 3 + c] + count / 2) / count);
        }
        // Only rows that lie in both this tile row and the work rectangle are overwritten.
        for (int y = std::max(y0, rect.top); y < std::min(y1, rect.bottom); ++y) {
            uint8_t *p = bitmap.row(y) + size_t(rect.left) * bytes;
            const uint8_t *m = region ? bitmap.region.maskRow(y) : nullptr;
            for (int x = rect.left; x < rect.right; ++x, p += bytes) {
                if (m && !m[x])
                    continue;
                const uint8_t *v = &mean[size_t(x / dimension) * 3];
                p[0] = v[0], p[1] = v[1], p[2] = v[2];
            }
        }
    });
}

int OilifyBitmap(Bitmap &bitmap, int dimension) {
    if (dimension < 1 || dimension > 255)
        return ERR_INV_PARAMETER;
    int rc = Prepare(bitmap);
    // With dimension 1 the neighbourhood is the pixel itself, so the picture is left as Prepare
    // made it.
    if (rc != SUCCESS || dimension == 1)
        return rc;
    Output out(bitmap);
    if (out.rect().isEmpty())
        return SUCCESS;
    std::vector<uint8_t> luma;
    if (!out.ok() || !LumaPlane(bitmap, luma))
        return ERR_NO_MEMORY;
    const Rect rect = out.rect();
    const int W = bitmap.width, H = bitmap.height, bytes = PixelBytes(bitmap);
    // An even dimension puts its extra pixel after the centre. Example: dimension 4 gives before 1
    // and after 2, so rows y-1 ... y+2.
    const int before = (dimension - 1) / 2, after = dimension / 2;
    // A pixel's bin is its luma >> 3, so each bin spans 8 brightness levels.
    constexpr int kBins = 32; // brightness levels the strokes are sorted into
    rc = RunRows(rect.top, rect.bottom, [&](int y) {
        // Per row, each bin holds its pixel count and the channel sums of the pixels in the
        // sliding window.
        std::array<int, kBins> count{};
        std::array<std::array<int, 3>, kBins> sum{};
        // The neighbourhood's rows, edges repeated.
        std::vector<const uint8_t *> rows, lumaRows;
        // Rows outside the picture are clamped, so edge rows are counted again.
        for (int j = y - before; j <= y + after; ++j) {
            const int yy = std::clamp(j, 0, H - 1);
            rows.push_back(bitmap.row(yy));
            lumaRows.push_back(luma.data() + size_t(yy) * W);
        }
        // The most frequent bin (the lowest one on a tie), kept up to date as
        // columns come and go; a full search only when it lost a pixel.
        int best = 0;
        bool stale = true;
        // Adds (sign 1) or removes (sign -1) one window column. Removing a pixel from the current
        // best bin marks it stale. While the best bin is not stale, an added pixel takes over when
        // its bin then has more pixels, or as many and a lower index.
        auto column = [&](int x, int sign) {
            x = std::clamp(x, 0, W - 1);
            for (size_t j = 0; j < rows.size(); ++j) {
                const uint8_t *p = rows[j] + size_t(x) * bytes;
                const int bin = lumaRows[j][x] >> 3;
                count[size_t(bin)] += sign;
                for (int c = 0; c < 3; ++c)
                    sum[size_t(bin)][size_t(c)] += sign * p[c];
                if (sign < 0)
                    stale = stale || bin == best;
                else if (!stale && (count[size_t(bin)] > count[size_t(best)] ||
                                    (count[size_t(bin)] == count[size_t(best)] && bin < best)))
                    best = bin;
            }
        };
        // Primes the window for the first output pixel: columns rect.left-before ...
        // rect.left+after.
        for (int x = rect.left - before; x <= rect.left + after; ++x)
            column(x, 1);
        uint8_t *o = out.row(y);
        for (int x = rect.left; x < rect.right; ++x, o += bytes) {
            // The full search uses a strict comparison, so on a tie it also picks the lowest bin.
            // This keeps it in step with the incremental rule.
            if (stale) {
                best = 0;
                for (int b = 1; b < kBins; ++b)
                    if (count[size_t(b)] > count[size_t(best)])
                        best = b;
                stale = false;
            }
            // n is at least 1. A bin that gains a pixel only becomes best while it has a count,
            // and losing a pixel from the best bin forces a new search over a window that is never
            // empty.
            const int n = count[size_t(best)];
            for (int c = 0; c < 3; ++c)
                o[c] = uint8_t((sum[size_t(best)][size_t(c)] + n / 2) / n);
            // Slides the window one column right after the output, so the next x sees a window
            // centred on it. Columns past the edges are clamped.
            column(x - before, -1);
            column(x + after + 1, 1);
        }
    });
    if (rc == SUCCESS)
        out.commit(bitmap);
    return rc;
}

int EmbossBitmap(Bitmap &bitmap, int direction, int depth) {
    if (direction < EMBOSS_N || direction > EMBOSS_NW || depth < 0 || depth > 1000)
        return ERR_INV_PARAMETER;
    int rc = Prepare(bitmap);
    if (rc != SUCCESS)
        return rc;
    Output out(bitmap);
    if (out.rect().isEmpty())
        return SUCCESS;
    std::vector<uint8_t> luma;
    if (!out.ok() || !LumaPlane(bitmap, luma))
        return ERR_NO_MEMORY;
    // The direction tables follow EMBOSS_N ... EMBOSS_NW. dy -1 points up because rows grow
    // downwards.
    static const int kDx[8] = {0, 1, 1, 1, 0, -1, -1, -1}, kDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    const int dx = kDx[direction], dy = kDy[direction];
    const Rect rect = out.rect();
    const int W = bitmap.width, H = bitmap.height, bytes = PixelBytes(bitmap);
    rc = RunRows(rect.top, rect.bottom, [&](int y) {
        // The lit sample lies one step towards the light and the shaded sample one step the
        // opposite way.
        const uint8_t *lit = luma.data() + size_t(std::clamp(y + dy, 0, H - 1)) * W;
        const uint8_t *shade = luma.data() + size_t(std::clamp(y - dy, 0, H - 1)) * W;
        uint8_t *o = out.row(y);
        for (int x = rect.left; x < rect.right; ++x, o += bytes) {
            // d ranges from -255 to 255.
            const int d = lit[std::clamp(x + dx, 0, W - 1)] - shade[std::clamp(x - dx, 0, W - 1)];
            // Scales d by depth / 250 and rounds half away from zero, since integer division
            // truncates. Example: d 10 with depth 250 gives (2500 + 125) / 250 = 10, grey 138;
            // depth 500 gives 20, grey 148.
            o[0] = o[1] = o[2] = Clamp8(128 + (d * depth + (d >= 0 ? 125 : -125)) / 250);
        }
    });
    if (rc == SUCCESS)
        out.commit(bitmap);
    return rc;
}

int EdgeDetectorBitmap(Bitmap &bitmap, int threshold, int filter) {
    // Splits the filter code into kind and orientation. Example: EDGE_SOBEL_ALL 0x103 gives kind 1
    // (Sobel) and orientation 3 (both bits).
    const int kind = filter >> 8, orient = filter & 0xFF;
    const bool valid =
        ((kind == 1 || kind == 2) && orient >= 1 && orient <= 3) || (kind == 3 && orient >= 1 && orient <= 2);
    if (threshold < 0 || threshold > 255 || !valid)
        return ERR_INV_PARAMETER;
    int rc = Prepare(bitmap);
    if (rc != SUCCESS)
        return rc;
    Output out(bitmap);
    if (out.rect().isEmpty())
        return SUCCESS;
    if (!out.ok())
        return ERR_NO_MEMORY;
    const Rect rect = out.rect();
    const int bytes = PixelBytes(bitmap);
    const int side = kind == 1 ? 2 : 1; // Sobel weighs the middle row twice
    const int W = bitmap.width, H = bitmap.height;
    rc = RunRows(rect.top, rect.bottom, [&](int y) {
        uint8_t *o = out.row(y);
        // Neighbour rows and columns are clamped, so edge pixels see themselves repeated.
        const uint8_t *rows[3] = {bitmap.row(std::max(0, y - 1)), bitmap.row(y),
                                  bitmap.row(std::min(H - 1, y + 1))};
        for (int x = rect.left; x < rect.right; ++x, o += bytes) {
            const size_t at[3] = {size_t(std::max(0, x - 1)) * bytes, size_t(x) * bytes,
                                  size_t(std::min(W - 1, x + 1)) * bytes};
            const uint8_t *n[3][3];
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i)
                    n[j][i] = rows[j] + at[i];
            for (int c = 0; c < 3; ++c) {
                int m;
                if (kind == 3) {
                    // Laplace 4 compares the centre with its four direct neighbours. Laplace 8
                    // also compares it with the corners, so values up to 8 * 255 are reached
                    // before Clamp8.
                    const int cross = n[0][1][c] + n[2][1][c] + n[1][0][c] + n[1][2][c];
                    const int corners = n[0][0][c] + n[0][2][c] + n[2][0][c] + n[2][2][c];
                    m = orient == 1 ? std::abs(4 * n[1][1][c] - cross)
                                    : std::abs(8 * n[1][1][c] - cross - corners);
                } else {
                    // gx finds vertical edges, gy horizontal ones; a full step gives 2 * 255.
                    const int gx = (n[0][2][c] + side * n[1][2][c] + n[2][2][c]) -
                                   (n[0][0][c] + side * n[1][0][c] + n[2][0][c]);
                    const int gy = (n[2][0][c] + side * n[2][1][c] + n[2][2][c]) -
                                   (n[0][0][c] + side * n[0][1][c] + n[0][2][c]);
                    // norm is the weight sum of one kernel column: 4 for Sobel, 3 for Prewitt.
                    const int norm = side + 2;
                    // Bit 1 of the orientation takes gx, bit 2 takes gy, and 3 combines them as a
                    // magnitude. Example: a Sobel step from 0 to 255 gives gx 1020 and fx 2 * 1020
                    // / 4 = 510, which Clamp8 cuts to 255.
                    const double fx = orient & 1 ? 2.0 * gx / norm : 0.0,
                                 fy = orient & 2 ? 2.0 * gy / norm : 0.0;
                    m = int(std::lround(std::sqrt(fx * fx + fy * fy)));
                }
                // Threshold 0 keeps every strength.
                o[c] = m < threshold ? 0 : Clamp8(m);
            }
        }
    });
    if (rc == SUCCESS)
        out.commit(bitmap);
    return rc;
}

int ContourFilterBitmap(Bitmap &bitmap, int threshold, int deltaDirection, int maximumError, int option) {
    if (threshold < 0 || threshold > 255 || deltaDirection < 0 || deltaDirection > 180 || maximumError < 0 ||
        maximumError > 10000 || option < CONTOUR_THIN || option > CONTOUR_LINK_COLOR)
        return ERR_INV_PARAMETER;
    int rc = Prepare(bitmap);
    if (rc != SUCCESS)
        return rc;
    Output out(bitmap);
    if (out.rect().isEmpty())
        return SUCCESS;
    const int W = bitmap.width, H = bitmap.height, bytes = PixelBytes(bitmap);
    // Every plane spans the whole picture, because lines are traced across it regardless of the
    // region.
    std::vector<uint8_t> luma, strength, state;
    std::vector<uint16_t> dir; // gradient direction in degrees 0 ... 179
    try {
        strength.assign(size_t(W) * H, 0);
        state.assign(size_t(W) * H, 0);
        dir.assign(size_t(W) * H, 0);
    } catch (const std::bad_alloc &) {
        return ERR_NO_MEMORY;
    }
    if (!out.ok() || !LumaPlane(bitmap, luma))
        return ERR_NO_MEMORY;
    auto L = [&](int x, int y) {
        return int(luma[size_t(std::clamp(y, 0, H - 1)) * W + std::clamp(x, 0, W - 1)]);
    };
    // Sobel strength (a full step gives 255) and direction.
    rc = RunRows(
        0, H,
        [&](int y) {
            for (int x = 0; x < W; ++x) {
                // Full Sobel step: 4 * 255 = 1020 in gx, and the hypot / 4 on the next lines
                // brings that to 255.
                const int gx = L(x + 1, y - 1) + 2 * L(x + 1, y) + L(x + 1, y + 1) - L(x - 1, y - 1) -
                               2 * L(x - 1, y) - L(x - 1, y + 1);
                const int gy = L(x - 1, y + 1) + 2 * L(x, y + 1) + L(x + 1, y + 1) - L(x - 1, y - 1) -
                               2 * L(x, y - 1) - L(x + 1, y - 1);
                const size_t i = size_t(y) * W + x;
                strength[i] = Clamp8(int(std::lround(std::hypot(gx, gy) / 4.0)));
                // atan2 gives (-180, 180]; folding by 180 keeps only the orientation. The % 180
                // maps an exact 180 to 0.
                double a = std::atan2(double(gy), double(gx)) * 180.0 / M_PI;
                if (a < 0)
                    a += 180.0;
                dir[i] = uint16_t(int(a) % 180);
            }
        },
        0, 30);
    if (rc != SUCCESS)
        return rc;
    // Thin: keep only local maxima across the edge. state 2 = strong, 1 = weak candidate.
    const int low = std::max(1, threshold / 2), high = std::max(1, threshold);
    rc = RunRows(
        0, H,
        [&](int y) {
            for (int x = 0; x < W; ++x) {
                const size_t i = size_t(y) * W + x;
                const int s = strength[i];
                if (s < low)
                    continue;
                const int d = dir[i];
                int ox, oy; // neighbour across the edge
                // The gradient direction is quantised to one of four neighbour pairs across the
                // edge, in 45-degree sectors; y points down.
                if (d < 23 || d >= 158)
                    ox = 1, oy = 0;
                else if (d < 68)
                    ox = 1, oy = 1;
                else if (d < 113)
                    ox = 0, oy = 1;
                else
                    ox = -1, oy = 1;
                auto at = [&](int xx, int yy) {
                    return (xx < 0 || yy < 0 || xx >= W || yy >= H) ? 0 : int(strength[size_t(yy) * W + xx]);
                };
                // Uses >= on one side and > on the other, so of two equal neighbouring maxima only
                // one survives. Pixels outside the picture count as 0. Each task writes state only
                // for its own row.
                if (s >= at(x + ox, y + oy) && s > at(x - ox, y - oy))
                    state[i] = s >= high ? 2 : 1;
            }
        },
        30, 60);
    if (rc != SUCCESS)
        return rc;
    // Link: grow each line from strong pixels through candidates whose direction
    // differs by at most deltaDirection; drop lines shorter than maximumError.
    auto turn = [](int a, int b) {
        const int d = std::abs(a - b);
        return std::min(d, 180 - d);
    };
    std::vector<uint8_t> keep;
    try {
        keep.assign(size_t(W) * H, 0);
    } catch (const std::bad_alloc &) {
        return ERR_NO_MEMORY;
    }
    std::vector<size_t> stack, line;
    // Linking runs sequentially in scan order, so the result does not depend on threads. State 3
    // marks a visited pixel, so each pixel joins at most one line.
    for (size_t start = 0; start < state.size(); ++start) {
        if (state[start] != 2)
            continue;
        line.clear();
        stack.assign(1, start);
        state[start] = 3;
        while (!stack.empty()) {
            const size_t i = stack.back();
            stack.pop_back();
            line.push_back(i);
            const int x = int(i % W), y = int(i / W);
            for (int j = -1; j <= 1; ++j)
                for (int k = -1; k <= 1; ++k) {
                    const int xx = x + k, yy = y + j;
                    if ((!j && !k) || xx < 0 || yy < 0 || xx >= W || yy >= H)
                        continue;
                    const size_t n = size_t(yy) * W + xx;
                    // The turn is measured against the pixel the line grows from, not against the
                    // seed, so a line may bend gradually well beyond deltaDirection in total.
                    if ((state[n] == 1 || state[n] == 2) && turn(dir[n], dir[i]) <= deltaDirection) {
                        state[n] = 3;
                        stack.push_back(n);
                    }
                }
        }
        // maximumError 0 or 1 keeps every line. Weak candidates never reached from a strong pixel
        // stay at state 1 and are not drawn.
        if (int(line.size()) >= maximumError)
            for (size_t i : line)
                keep[i] = 1;
    }
    // The linking loop has no progress of its own; this is the last point where a stop request is
    // honoured.
    if (!ReportStatus(90))
        return ERR_USER_ABORT;
    const Rect rect = out.rect();
    ParallelRows(rect.top, rect.bottom, [&](int y) {
        uint8_t *o = out.row(y);
        const uint8_t *src = bitmap.row(y) + size_t(rect.left) * bytes;
        for (int x = rect.left; x < rect.right; ++x, o += bytes, src += bytes) {
            const size_t i = size_t(y) * W + x;
            const bool on = keep[i];
            switch (option) {
            case CONTOUR_THIN: o[0] = o[1] = o[2] = on ? 0 : 255; break;
            case CONTOUR_LINK_BW: o[0] = o[1] = o[2] = on ? 255 : 0; break;
            // Grey lines take the thinned Sobel strength of the pixel.
            case CONTOUR_LINK_GRAY: o[0] = o[1] = o[2] = on ? strength[i] : 0; break;
            // CONTOUR_LINK_COLOR copies the source pixel, read from the bitmap, which is unchanged
            // until commit.
            default: o[0] = on ? src[0] : 0, o[1] = on ? src[1] : 0, o[2] = on ? src[2] : 0; break;
            }
        }
    });
    out.commit(bitmap);
    return SUCCESS;
}

int DryBitmap(Bitmap &bitmap, int dimension) {
    if (dimension < 1 || dimension > 100)
        return ERR_INV_PARAMETER;
    int rc = Prepare(bitmap);
    if (rc != SUCCESS)
        return rc;
    Output out(bitmap);
    if (out.rect().isEmpty())
        return SUCCESS;
    std::vector<uint8_t> luma;
    if (!out.ok() || !LumaPlane(bitmap, luma))
        return ERR_NO_MEMORY;
    const Rect rect = out.rect();
    const int W = bitmap.width, H = bitmap.height, bytes = PixelBytes(bitmap), r = dimension;
    // Each square holds (r + 1)^2 pixels, so every mean and variance uses the same area.
    const int64_t area = int64_t(r + 1) * (r + 1);
    // The columns a row needs (the rectangle and r each side), edges repeated.
    const int x0 = rect.left - r, n = rect.width() + 2 * r;
    std::vector<int> columns(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        columns[size_t(i)] = std::clamp(x0 + i, 0, W - 1);
    constexpr int kPlanes = 5; // blue, green, red, luma, luma squared
    // Bands of rows: the column sums slide down a band one row at a time.
    constexpr int kBand = 16;
    // Rows are grouped into bands of kBand; each band is one RunRows unit and rebuilds its column
    // sums from scratch.
    const int bands = (rect.height() + kBand - 1) / kBand;
    rc = RunRows(0, bands, [&](int band) {
        // Column sums over the upper (y-r ... y) and lower (y ... y+r) squares, one plane per value.
        thread_local std::vector<int32_t> upBuffer, downBuffer, upSquares, downSquares;
        std::vector<int32_t> &up = upBuffer, &down = downBuffer;
        up.assign(size_t(n) * kPlanes, 0);
        down.assign(size_t(n) * kPlanes, 0);
        // Adds or subtracts one picture row (clamped) in the five planes of every needed column.
        // The planes lie one after another, n entries each.
        auto add = [&](std::vector<int32_t> &sums, int yy, int sign) {
            yy = std::clamp(yy, 0, H - 1);
            const uint8_t *row = bitmap.row(yy);
            const uint8_t *l = luma.data() + size_t(yy) * W;
            int32_t *b = sums.data(), *g = b + n, *rr = g + n, *lu = rr + n, *sq = lu + n;
            for (int i = 0; i < n; ++i) {
                const int x = columns[size_t(i)];
                const uint8_t *p = row + size_t(x) * bytes;
                const int32_t v = l[x];
                b[i] += sign * p[0], g[i] += sign * p[1], rr[i] += sign * p[2], lu[i] += sign * v;
                sq[i] += sign * v * v;
            }
        };
        const int yBegin = rect.top + band * kBand, yEnd = std::min(rect.bottom, yBegin + kBand);
        // up covers rows yBegin-r ... yBegin and down covers rows yBegin ... yBegin+r, r + 1 rows
        // each.
        for (int j = -r; j <= 0; ++j)
            add(up, yBegin + j, 1);
        for (int j = 0; j <= r; ++j)
            add(down, yBegin + j, 1);
        for (int y = yBegin; y < yEnd; ++y) {
            // Slides both windows down one row: up gains y and loses y-r-1, down gains y+r and
            // loses y-1.
            if (y > yBegin) {
                add(up, y, 1);
                add(up, y - r - 1, -1);
                add(down, y + r, 1);
                add(down, y - 1, -1);
            }
            // Square sums by a running window: squares[k] covers columns k ... k + r.
            auto squares = [&](const std::vector<int32_t> &col, std::vector<int32_t> &sq) {
                // m = n - r windows of r + 1 columns fit in n columns.
                const int m = n - r;
                sq.resize(size_t(m) * kPlanes);
                for (int plane = 0; plane < kPlanes; ++plane) {
                    const int32_t *c = col.data() + size_t(plane) * n;
                    int32_t *o = sq.data() + size_t(plane) * m;
                    int32_t run = 0;
                    for (int i = 0; i <= r; ++i)
                        run += c[i];
                    for (int k = 0; k < m; ++k) {
                        o[k] = run;
                        // The guard stops the last window from reading past column n - 1.
                        if (k + r + 1 < n)
                            run += c[k + r + 1] - c[k];
                    }
                }
            };
            std::vector<int32_t> &su = upSquares, &sd = downSquares;
            squares(up, su);
            squares(down, sd);
            const int m = n - r;
            uint8_t *o = out.row(y);
            for (int x = rect.left; x < rect.right; ++x, o += bytes) {
                // The four squares with this pixel as a corner: upper/lower, ending/starting at x.
                const int k = x - rect.left;
                const int32_t *base[4] = {su.data() + k, su.data() + k + r, sd.data() + k, sd.data() + k + r};
                int best = 0;
                int64_t bestVar = -1;
                for (int q = 0; q < 4; ++q) {
                    // Plane 3 is the luma sum and plane 4 the sum of squared luma.
                    const int64_t sum = base[q][size_t(3) * m], sumSq = base[q][size_t(4) * m];
                    // area * sumSq - sum^2 is area^2 times the variance, so squares compare
                    // without division. It needs 64 bits: for r 100 the sum of squares is up to
                    // about 6.6e8, and times area it exceeds 32 bits. A tie keeps the earlier
                    // square.
                    const int64_t var = sumSq * area - sum * sum;
                    if (bestVar < 0 || var < bestVar)
                        bestVar = var, best = q;
                }
                for (int c = 0; c < 3; ++c)
                    o[c] = uint8_t((base[best][size_t(c) * m] + area / 2) / area);
            }
        }
    });
    if (rc == SUCCESS)
        out.commit(bitmap);
    return rc;
}

int DiceEffectBitmap(Bitmap &bitmap, int xBlock, int yBlock, int randomness, int flags, Color borderColor,
                     uint32_t seed) {
    // Any flag bit outside the three known ones is rejected.
    if (xBlock < 2 || xBlock > 1000 || yBlock < 2 || yBlock > 1000 || randomness < 0 || randomness > 100 ||
        (flags & ~(DICE_BORDER | DICE_BEVEL | DICE_FIT)))
        return ERR_INV_PARAMETER;
    int rc = Prepare(bitmap);
    if (rc != SUCCESS)
        return rc;
    Output out(bitmap);
    if (out.rect().isEmpty())
        return SUCCESS;
    if (!out.ok())
        return ERR_NO_MEMORY;
    const int W = bitmap.width, H = bitmap.height, bytes = PixelBytes(bitmap);
    // Block edges along each axis, drawn once from the seed.
    Rng rng(seed);
    auto cuts = [&](int total, int block) {
        std::vector<int> edges{0};
        if (flags & DICE_FIT) {
            // DICE_FIT spreads round(total / block) blocks evenly, at least one. Example: total
            // 100 and block 30 give n 3 and edges 0, 33, 66, 100.
            const int n = std::max(1, int(std::lround(double(total) / block)));
            for (int i = 1; i <= n; ++i)
                edges.push_back(int(int64_t(total) * i / n));
            return edges;
        }
        while (edges.back() < total) {
            // Sides vary uniformly in block ± spread, at least 2. Example: block 20 and randomness
            // 25 give spread 5 and sides 15 ... 25. The last block is clipped at the picture edge
            // and can be narrower.
            const int spread = block * randomness / 100;
            const int side = std::max(2, block + (spread ? rng.below(2 * spread + 1) - spread : 0));
            edges.push_back(std::min(total, edges.back() + side));
        }
        return edges;
    };
    const std::vector<int> xs = cuts(W, xBlock), ys = cuts(H, yBlock);
    // colOf and rowOf map each pixel to its block index.
    std::vector<int> colOf(static_cast<size_t>(W)), rowOf(static_cast<size_t>(H));
    for (size_t i = 0; i + 1 < xs.size(); ++i)
        for (int x = xs[i]; x < xs[i + 1]; ++x)
            colOf[size_t(x)] = int(i);
    for (size_t j = 0; j + 1 < ys.size(); ++j)
        for (int y = ys[j]; y < ys[j + 1]; ++y)
            rowOf[size_t(y)] = int(j);
    const int cols = int(xs.size()) - 1;
    const Rect rect = out.rect();
    const uint8_t border[3] = {ColorB(borderColor), ColorG(borderColor), ColorR(borderColor)};
    rc = RunRows(rect.top, rect.bottom, [&](int y) {
        const int bj = rowOf[size_t(y)];
        const int by0 = ys[size_t(bj)], bh = ys[size_t(bj) + 1] - by0;
        uint8_t *o = out.row(y);
        for (int x = rect.left; x < rect.right; ++x, o += bytes) {
            const int bi = colOf[size_t(x)];
            const int bx0 = xs[size_t(bi)], bw = xs[size_t(bi) + 1] - bx0;
            // The turn comes from Random32, keyed by the block's index (row * cols + column) and
            // not by rng. Every pixel of a block therefore gets the same turn whatever the thread
            // or row order.
            const int turn = int(Random32(seed, uint64_t(bj) * uint64_t(cols) + uint64_t(bi)) & 3);
            // Position inside the block, normalised, turned by `turn` quarter turns.
            const double u = (x - bx0 + 0.5) / bw, v = (y - by0 + 0.5) / bh;
            double su = u, sv = v;
            switch (turn) {
            case 1: su = v, sv = 1 - u; break;
            case 2: su = 1 - u, sv = 1 - v; break;
            case 3: su = 1 - v, sv = u; break;
            default: break;
            }
            // The min keeps su * bw == bw from stepping into the next block. The source is read
            // from the bitmap, which is unchanged until commit.
            const int sx = bx0 + std::min(bw - 1, int(su * bw)), sy = by0 + std::min(bh - 1, int(sv * bh));
            const uint8_t *p = bitmap.row(sy) + size_t(sx) * bytes;
            int px[3] = {p[0], p[1], p[2]};
            const int lx = x - bx0, ly = y - by0, rx = bw - 1 - lx, ry = bh - 1 - ly;
            if (flags & DICE_BEVEL) {
                // Bevel width is min(bw, bh) / 16, at least 2. Pixels nearer the top or left edge
                // are lightened halfway to white, the others halved.
                const int bevel = std::max(2, std::min(bw, bh) / 16);
                const int edge = std::min(std::min(lx, ly), std::min(rx, ry));
                if (edge < bevel) {
                    const bool light = std::min(lx, ly) <= std::min(rx, ry);
                    for (int &c : px)
                        c = light ? c + (255 - c) / 2 : c / 2;
                }
            }
            if (flags & DICE_BORDER) {
                // Each block draws its own border of min(bw, bh) / 40 pixels, at least 1, so two
                // neighbouring blocks together show a line twice that wide.
                const int line = std::max(1, std::min(bw, bh) / 40);
                if (lx < line || ly < line || rx < line || ry < line)
                    px[0] = border[0], px[1] = border[1], px[2] = border[2];
            }
            o[0] = uint8_t(px[0]), o[1] = uint8_t(px[1]), o[2] = uint8_t(px[2]);
        }
    });
    if (rc == SUCCESS)
        out.commit(bitmap);
    return rc;
}

int LensFlareBitmap(Bitmap &bitmap, int x, int y, int brightness, int type, Color color) {
    if (brightness < 0 || brightness > 100 || type < 0 || type > 2)
        return ERR_INV_PARAMETER;
    int rc = Prepare(bitmap);
    if (rc != SUCCESS)
        return rc;
    const Rect rect = WorkRect(bitmap);
    if (rect.isEmpty())
        return SUCCESS;
    const int W = bitmap.width, H = bitmap.height, bytes = PixelBytes(bitmap);
    // Example: a 300 x 400 picture has size 500, so the glow radius is 40 pixels for types 0 and
    // 1.
    const double size = std::hypot(W, H); // everything scales with the picture
    const double k = brightness / 100.0;
    // The tint follows the B, G, R byte order of the pixels.
    const double tint[3] = {ColorB(color) / 255.0, ColorG(color) / 255.0, ColorR(color) / 255.0};
    // Ghosts lie on the line from the flare through the picture's centre.
    struct Ghost {
        double t, radius, strength;
    };
    std::vector<Ghost> ghosts;
    // t places a ghost on the line from the flare (t 0) through the centre (t 1) and beyond;
    // radius is a share of size. Type 2 has no ghosts.
    if (type == 0)
        ghosts = {{0.55, 0.020, 0.35},
                  {0.85, 0.045, 0.20},
                  {1.25, 0.030, 0.25},
                  {1.60, 0.070, 0.12},
                  {1.95, 0.015, 0.40}};
    else if (type == 1)
        ghosts = {{1.30, 0.025, 0.25}};
    // mx and my point from the flare to the picture's centre.
    const double mx = W / 2.0 - x, my = H / 2.0 - y;
    const double glowR = size * (type == 2 ? 0.05 : 0.08), ringR = size * (type == 2 ? 0.05 : 0.11);
    const double ringW = size * (type == 2 ? 0.004 : 0.012);
    const bool region = bitmap.hasRegion();
    rc = RunRows(rect.top, rect.bottom, [&](int py) {
        uint8_t *p = bitmap.row(py) + size_t(rect.left) * bytes;
        const uint8_t *m = region ? bitmap.region.maskRow(py) : nullptr;
        for (int px = rect.left; px < rect.right; ++px, p += bytes) {
            if (m && !m[px])
                continue;
            const double dx = px - x, dy = py - y, d = std::sqrt(dx * dx + dy * dy);
            // White-hot core fading into the tinted glow (the core is gone beyond 12 of its radii).
            const double coreR = glowR * 0.12;
            const double core = d < coreR * 12 ? std::exp(-d / coreR) : 0.0;
            double light = std::exp(-d / glowR) * 0.9;
            // The ring is a Gaussian across its width ringW; beyond t^2 of 30 it is negligible and
            // skipped.
            const double t = (d - ringR) / ringW;
            if (t * t < 30)
                light += std::exp(-t * t) * 0.25;
            if (type == 1 && d < glowR * 25) {
                const double a = std::atan2(dy, dx);
                // |cos(6a)|^60 peaks where 6a is a multiple of pi, which gives 12 narrow rays
                // around the flare that fade with distance.
                light += std::pow(std::fabs(std::cos(a * 6)), 60) * std::exp(-d / (glowR * 2.5)) * 0.6;
            }
            for (const Ghost &g : ghosts) {
                const double gx = px - (x + g.t * mx), gy = py - (y + g.t * my),
                             outer = g.radius * size * 1.2;
                const double gd2 = gx * gx + gy * gy;
                if (gd2 < outer * outer)
                    light += g.strength * std::clamp((outer - std::sqrt(gd2)) / (outer / 6), 0.0, 1.0);
            }
            for (int c = 0; c < 3; ++c) {
                const double add = (light * tint[c] + core) * k * 255.0;
                // Screen blend keeps highlights from clipping harshly.
                const double v = 255.0 - (255.0 - p[c]) * (255.0 - std::min(255.0, add)) / 255.0;
                p[c] = Clamp8(int(std::lround(v)));
            }
        }
    });
    return rc;
}

int OceanBitmap(Bitmap &bitmap, int amplitude, int frequency, int lowerTransparency) {
    if (amplitude < 0 || amplitude > 100 || frequency < 1 || frequency > 100)
        return ERR_INV_PARAMETER;
    int rc = Prepare(bitmap);
    if (rc != SUCCESS)
        return rc;
    Output out(bitmap);
    if (out.rect().isEmpty())
        return SUCCESS;
    if (!out.ok())
        return ERR_NO_MEMORY;
    const Rect rect = out.rect();
    const int W = bitmap.width, H = bitmap.height, bytes = PixelBytes(bitmap);
    // Example: H 5 gives horizon 3, so rows 0 ... 2 stay and rows 3 and 4 reflect. depthRows is at
    // least 1 so that H 1 does not divide by zero.
    const int horizon = (H + 1) / 2; // rows from here on show the reflection
    const int depthRows = std::max(1, H - horizon);
    rc = RunRows(rect.top, rect.bottom, [&](int y) {
        uint8_t *o = out.row(y);
        const uint8_t *self = bitmap.row(y) + size_t(rect.left) * bytes;
        // Upper rows are copied into the output because commit writes the whole work rectangle.
        if (y < horizon) {
            std::memcpy(o, self, size_t(rect.width()) * bytes);
            return;
        }
        // Example: H 10 gives horizon 5 and depthRows 5, so row 5 has t 0.2 and row 9 has t 1.0.
        const double t = double(y - horizon + 1) / depthRows; // 0 at the waterline, 1 at the bottom
        // Waves get longer and wider towards the viewer.
        const double phase = 2 * M_PI * frequency * std::sqrt(t);
        const double shiftX = amplitude * t * std::sin(phase);
        // Mirrors row y about the waterline (row horizon reads horizon - 1), shifted by a vertical
        // wobble and clamped into the upper half.
        const int sy =
            std::clamp(horizon - 1 - (y - horizon) - int(std::lround(amplitude * 0.25 * t * std::cos(phase))),
                       0, horizon - 1);
        // The share of the original, in 256ths, grows to about 154 (60 %) at the bottom; it is 0
        // when lowerTransparency is 0.
        const int keepOriginal = lowerTransparency ? int(std::lround(t * 0.6 * 256)) : 0;
        const uint8_t *srcRow = bitmap.row(sy);
        for (int x = rect.left; x < rect.right; ++x, o += bytes, self += bytes) {
            // The sideways ripple makes three sine periods across the width, offset by the row's
            // phase.
            const double fx = x + shiftX * std::sin(2 * M_PI * (x * 1.0 / std::max(1, W)) * 3 + phase);
            const int sx = std::clamp(int(std::lround(fx)), 0, W - 1);
            const uint8_t *s = srcRow + size_t(sx) * bytes;
            for (int c = 0; c < 3; ++c) {
                // Water darkens and cools the reflection a little.
                const int water = c == 0 ? s[c] * 230 / 256 + 20 : s[c] * 200 / 256 + 8;
                // Mixes water and original with weights out of 256, rounding by adding 128 before
                // the shift.
                o[c] = uint8_t((water * (256 - keepOriginal) + self[c] * keepOriginal + 128) >> 8);
            }
        }
    });
    if (rc == SUCCESS)
        out.commit(bitmap);
    return rc;
}

} // namespace imaging
