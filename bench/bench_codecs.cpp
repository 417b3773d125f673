// Codec speed against the reference command-line tools, side by side in one
// run: decode of a 6000x4000 JPEG against djpeg, encode at quality 90 against
// cjpeg -quality 90 (the tools' own time includes starting the process, a
// millisecond against several hundred), and an uncompressed BMP file to a
// JPEG file against cjpeg.
//
//   build/bin/bench_codecs --benchmark_filter=Jpeg
#include "imaging/bitmap/Bitmap.h"
#include "imaging/codecs/Codecs.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

using namespace imaging;

namespace {

// These sizes are also written into the PPM header, so they must match the bitmap made by Photo.
constexpr int kWidth = 6000, kHeight = 4000;
constexpr int kQualityFactor90 = 28; // JPEG quality 90

// Files go under $OVO_HOME/bench-codecs when that variable is set and non-empty, otherwise under
// the system temporary directory. The directory is created on each call if it is absent.
std::string WorkDir() {
    const char *home = std::getenv("OVO_HOME");
    std::filesystem::path dir =
        std::filesystem::path(home && *home ? home : std::filesystem::temp_directory_path().string()) /
        "bench-codecs";
    std::filesystem::create_directories(dir);
    return dir.string();
}

// A photo-like picture: smooth shading, edges and fine grain.
const Bitmap &Photo() {
    // The lambda runs once, on the first call, so later benchmarks reuse the same 6000 x 4000
    // bitmap.
    static Bitmap photo = [] {
        Bitmap b;
        CreateBitmap(b, kWidth, kHeight, 24);
        // A fixed seed gives the same grain on every run, since std::mt19937's sequence is defined
        // by the standard.
        std::mt19937 rng(7);
        for (int y = 0; y < kHeight; ++y) {
            uint8_t *p = b.row(y);
            for (int x = 0; x < kWidth; ++x, p += 3) {
                // rng() % 9 is 0..8, so the grain is -4..4.
                const int grain = int(rng() % 9) - 4;
                // Tiles of 300 x 200 alternate between 0 and 40 to give sharp edges. For example,
                // x = 300 and y = 0 gives (1 + 0) % 2 = 1, so the band is 40.
                const int band = ((x / 300 + y / 200) % 2) * 40;
                p[0] = uint8_t(std::clamp(60 + x * 120 / kWidth + band + grain, 0, 255));
                p[1] = uint8_t(std::clamp(90 + y * 100 / kHeight + grain, 0, 255));
                p[2] =
                    uint8_t(std::clamp(200 - (x + y) * 150 / (kWidth + kHeight) + band / 2 + grain, 0, 255));
            }
        }
        return b;
    }();
    return photo;
}

// The file is written only when it does not exist yet. An older file left in the work directory is
// reused as it is, so the directory must be cleared after Photo changes.
std::string PhotoPath(const char *ext, int format) {
    const std::string path = WorkDir() + "/photo." + ext;
    if (!std::filesystem::exists(path))
        SaveBitmap(path, Photo(), format, 24, kQualityFactor90);
    return path;
}

std::string PhotoPpm() {
    const std::string path = WorkDir() + "/photo.ppm";
    if (std::filesystem::exists(path))
        return path;
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << kWidth << " " << kHeight << "\n255\n";
    // One row buffer is reused for every line of the output.
    std::vector<char> row(size_t(kWidth) * 3);
    for (int y = 0; y < kHeight; ++y) {
        const uint8_t *p = Photo().row(y);
        // Bytes p[2], p[1], p[0] of each bitmap pixel are written in that order, because PPM
        // stores red, green, blue and the bitmap rows hold the reverse order.
        for (int x = 0; x < kWidth; ++x)
            row[3 * size_t(x)] = char(p[3 * x + 2]), row[3 * size_t(x) + 1] = char(p[3 * x + 1]),
                    row[3 * size_t(x) + 2] = char(p[3 * x]);
        out.write(row.data(), std::streamsize(row.size()));
    }
    return path;
}

// The first word of the command is looked up with the shell's command -v. If it is absent, the
// benchmark is skipped before any timed iteration. Each timed run includes starting the process.
void RunTool(benchmark::State &state, const std::string &command) {
    if (std::system(("command -v " + command.substr(0, command.find(' ')) + " >/dev/null").c_str()) != 0) {
        state.SkipWithError("tool missing");
        return;
    }
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("tool failed");
}

void BM_JpegDecode_Ovo(benchmark::State &state) {
    // The JPEG is shared with the djpeg and thumbnail benchmarks, so every decode reads the same
    // file.
    const std::string path = PhotoPath("jpg", FILE_JPEG);
    for (auto _ : state) {
        // A fresh Bitmap in each iteration keeps allocating the decoded pixels inside the timing.
        Bitmap b;
        if (LoadBitmap(path, b) != SUCCESS)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(b.data.data());
    }
}
BENCHMARK(BM_JpegDecode_Ovo)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_JpegDecode_Djpeg(benchmark::State &state) {
    RunTool(state, "djpeg -outfile /dev/null " + PhotoPath("jpg", FILE_JPEG));
}
BENCHMARK(BM_JpegDecode_Djpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_JpegEncode_Ovo(benchmark::State &state) {
    const Bitmap &photo = Photo();
    for (auto _ : state) {
        std::vector<uint8_t> out;
        // Encoding goes to memory, so no file writing is timed on this side.
        if (SaveBitmapMemory(out, photo, FILE_JPEG, 24, kQualityFactor90) != SUCCESS)
            state.SkipWithError("save failed");
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_JpegEncode_Ovo)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_JpegEncode_Cjpeg(benchmark::State &state) {
    RunTool(state, "cjpeg -quality 90 -outfile /dev/null " + PhotoPpm());
}
BENCHMARK(BM_JpegEncode_Cjpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_JpegThumbnail_Eighth(benchmark::State &state) {
    const std::string path = PhotoPath("jpg", FILE_JPEG);
    LoadOptions options;
    // Asks the decoder for an eighth-size result instead of the full picture.
    options.scaleDenominator = 8;
    for (auto _ : state) {
        Bitmap b;
        LoadBitmap(path, b, 0, ORDER_BGR, nullptr, &options);
        benchmark::DoNotOptimize(b.data.data());
    }
}
BENCHMARK(BM_JpegThumbnail_Eighth)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PngDecode_Ovo(benchmark::State &state) {
    const std::string path = PhotoPath("png", FILE_PNG);
    for (auto _ : state) {
        Bitmap b;
        LoadBitmap(path, b);
        benchmark::DoNotOptimize(b.data.data());
    }
}
BENCHMARK(BM_PngDecode_Ovo)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PngDecode_Pngtopnm(benchmark::State &state) {
    // The shell redirection discards the decoded output.
    RunTool(state, "pngtopnm " + PhotoPath("png", FILE_PNG) + " > /dev/null");
}
BENCHMARK(BM_PngDecode_Pngtopnm)->Unit(benchmark::kMillisecond)->UseRealTime();

// Job b of bench/compare: an uncompressed BMP file to a quality-90 JPEG file.
void BM_BmpDecode_Ovo(benchmark::State &state) {
    // Times the BMP decode alone, so the load part of the conversion below can be told apart from
    // the encode.
    const std::string path = PhotoPath("bmp", FILE_BMP);
    for (auto _ : state) {
        Bitmap b;
        if (LoadBitmap(path, b) != SUCCESS)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(b.data.data());
    }
}
BENCHMARK(BM_BmpDecode_Ovo)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BmpToJpeg_Ovo(benchmark::State &state) {
    // The target file is overwritten in every iteration, so the time includes writing it to disk,
    // as cjpeg does below.
    const std::string path = PhotoPath("bmp", FILE_BMP), target = WorkDir() + "/from-bmp.jpg";
    for (auto _ : state) {
        Bitmap b;
        if (LoadBitmap(path, b) != SUCCESS ||
            SaveBitmap(target, b, FILE_JPEG, 24, kQualityFactor90) != SUCCESS)
            state.SkipWithError("convert failed");
    }
}
BENCHMARK(BM_BmpToJpeg_Ovo)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BmpToJpeg_Cjpeg(benchmark::State &state) {
    // cjpeg reads the same BMP and writes a real file, matching the work of BM_BmpToJpeg_Ovo.
    RunTool(state,
            "cjpeg -quality 90 -outfile " + WorkDir() + "/from-bmp-cjpeg.jpg " + PhotoPath("bmp", FILE_BMP));
}
BENCHMARK(BM_BmpToJpeg_Cjpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BmpSave_Ovo(benchmark::State &state) {
    const std::string path = WorkDir() + "/save.bmp";
    // The whole picture is written to the same file in every iteration.
    for (auto _ : state)
        SaveBitmap(path, Photo(), FILE_BMP, 24, 2);
}
BENCHMARK(BM_BmpSave_Ovo)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
