// ovoimg decode | thumbnail | batch: whole-file decoding, thumbnails and
// folder conversions, through the same batch routines the editor uses.
#include "cli/CliCommand.h"

#include "imaging/batch/Batch.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/transform/Transform.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;
using cli::Args;

// Pictures of a folder (files whose extension names a format we read, hidden
// files skipped), sorted by name so every run handles them in the same order.
bool ListPictures(const fs::path &folder, std::vector<fs::path> &files, std::string &error) {
    // The error_code overloads turn an unreadable folder or entry into a message in `error`
    // instead of an exception, so the caller can report it through cli::Fail.
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    if (ec) {
        error = folder.string() + ": " + ec.message();
        return false;
    }
    // `increment(ec)` reports a failed step through `ec`. Whenever the loop body is reached after
    // such a step, the listing stops with the folder's message.
    for (; it != end; it.increment(ec)) {
        if (ec) {
            error = folder.string() + ": " + ec.message();
            return false;
        }
        const fs::path &p = it->path();
        // The entry's own error code is kept apart from `ec`. If an entry's type cannot be read,
        // is_regular_file returns false and only that entry is skipped; the whole listing does not
        // fail.
        std::error_code typeError;
        if (!it->is_regular_file(typeError) || p.filename().string().starts_with("."))
            continue;
        // Files whose extension maps to FILE_UNKNOWN are skipped silently.
        if (imaging::FormatFromExtension(p.extension().string()) != imaging::FILE_UNKNOWN)
            files.push_back(p);
    }
    // `files` may already hold entries from earlier folders or explicit files, as RunThumbnail
    // passes one vector for every source. This sort reorders that whole vector by path, not just
    // this folder's part.
    std::sort(files.begin(), files.end());
    return true;
}

// Takes the options every batch command shares.
bool TakeBatchOptions(Args &args, imaging::BatchOptions &options, std::string &error) {
    std::string text;
    // The quality factor is taken first. When --qfactor is absent it stays 2, as the header says.
    if (!cli::TakeQualityFactor(args, options.qualityFactor)) {
        error = cli::kQualityFactorError;
        return false;
    }
    // --threads is optional. When absent, options.threads keeps the BatchOptions default. When
    // given, it must parse and lie in 0..256, so "-1" and "300" both fail.
    if (cli::TakeOption(args, "--threads", text) &&
        (!cli::ParseInt(text, options.threads) || options.threads < 0 || options.threads > 256)) {
        error = "--threads wants a number from 0 (one per core) to 256";
        return false;
    }
    return true;
}

// Output folder: created when missing, never the input folder itself.
bool PrepareOutput(const fs::path &out, const std::vector<fs::path> &inputFolders, std::string &error) {
    std::error_code ec;
    // create_directories leaves an existing folder alone. The is_directory check also rejects a
    // path that exists but is not a folder.
    fs::create_directories(out, ec);
    if (ec || !fs::is_directory(out)) {
        error = out.string() + ": cannot create the folder" + (ec ? " (" + ec.message() + ")" : "");
        return false;
    }
    // `equivalent` compares the actual filesystem entries, so "pics" and "pics/../pics" are
    // caught. When it fails, for instance on a missing path, it returns false and the pair is not
    // treated as the same.
    for (const fs::path &in : inputFolders)
        if (fs::equivalent(in, out, ec)) {
            error = "the output folder is the input folder; the pictures would be overwritten";
            return false;
        }
    return true;
}

// Items for the files, each target named after its source with `extension`
// (empty: the source's own); two sources that would share a target fail.
bool MakeItems(const std::vector<fs::path> &files, const fs::path &out, const std::string &extension,
               std::vector<imaging::BatchItem> &items, std::string &error) {
    // Maps each target path to the first source that claimed it. Example: with extension ".jpg",
    // "a.png" and "a.bmp" both give OUTDIR/a.jpg, so the second one fails with both names. The
    // comparison is by exact string.
    std::map<std::string, std::string> seen;
    for (const fs::path &f : files) {
        fs::path target = out / f.filename();
        if (!extension.empty())
            target.replace_extension(extension);
        // emplace leaves the map unchanged for a key already present and returns that entry with
        // fresh false, so it->second is the earlier source.
        const auto [it, fresh] = seen.emplace(target.string(), f.string());
        if (!fresh) {
            error = f.string() + " and " + it->second + " would both be written to " + target.string();
            return false;
        }
        // Items keep the order of `files`. The indexes in result.failed point into this vector,
        // which is how Report finds each failed file's name.
        items.push_back({f.string(), target.string()});
    }
    return true;
}

int Report(const std::vector<imaging::BatchItem> &items, int rc, const imaging::BatchResult &result) {
    if (rc != imaging::SUCCESS)
        return cli::Fail(imaging::ResultText(rc));
    for (size_t k = 0; k < result.failed.size(); ++k)
        std::fprintf(stderr, "ovoimg: %s: %s\n", items[size_t(result.failed[k])].source.c_str(),
                     imaging::ResultText(result.codes[k]));
    return result.failed.empty() ? 0 : 1;
}

// Decodes the whole file and prints its size and depth, e.g. "640x480x24b".
int RunDecode(const Args &args) {
    if (args.size() != 1)
        return cli::Fail("usage: ovoimg decode FILE");
    imaging::Bitmap bitmap;
    const int rc = imaging::LoadBitmap(args[0], bitmap);
    if (rc != imaging::SUCCESS)
        return cli::Fail(args[0] + ": " + imaging::ResultText(rc));
    std::printf("%dx%dx%db\n", bitmap.width, bitmap.height, bitmap.bitsPerPixel);
    return 0;
}

// The arguments are copied because the Take* helpers remove the options they find.
int RunThumbnail(const Args &given) {
    Args args = given;
    imaging::BatchOptions options;
    std::string error;
    if (!TakeBatchOptions(args, options, error))
        return cli::Fail(error);
    int size = 0;
    // args[0] is OUTDIR, args[1] is SIZE and the rest are sources, so at least one source is
    // required.
    if (args.size() < 3 || !cli::ParseInt(args[1], size))
        return cli::Fail("usage: ovoimg thumbnail OUTDIR SIZE FILE|FOLDER ... [--qfactor Q] [--threads N]");
    if (size < 1 || size > 65536)
        return cli::Fail("SIZE is the longer side in pixels, 1 to 65536");
    std::vector<fs::path> files, folders;
    // A folder is expanded into its pictures and remembered, so PrepareOutput can refuse it as the
    // output. Anything else is passed on as a file.
    for (size_t i = 2; i < args.size(); ++i) {
        std::error_code ec;
        if (fs::is_directory(args[i], ec)) {
            folders.push_back(args[i]);
            if (!ListPictures(args[i], files, error))
                return cli::Fail(error);
        } else {
            files.push_back(args[i]); // a missing file fails on its own below
        }
    }
    std::vector<imaging::BatchItem> items;
    // Every target ends in ".jpg", so "a.png" and "a.bmp" among the sources collide and the run
    // fails before any picture is written. The output folder is created before that check.
    if (!PrepareOutput(args[0], folders, error) || !MakeItems(files, args[0], ".jpg", items, error))
        return cli::Fail(error);
    // Set after TakeBatchOptions, so thumbnails are always JPEG.
    options.format = imaging::FILE_JPEG;
    imaging::BatchResult result;
    const int rc = imaging::BatchThumbnails(items, size, options, result);
    return Report(items, rc, result);
}

int RunBatch(const Args &given) {
    Args args = given;
    imaging::BatchOptions options;
    // A resize without --filter uses "4", which the error text below calls bicubic.
    std::string error, filterText = "4", formatText;
    if (!TakeBatchOptions(args, options, error))
        return cli::Fail(error);
    // Options are taken before the sub-command is read, so they may stand anywhere in the
    // arguments.
    const bool hasFilter = cli::TakeOption(args, "--filter", filterText);
    const bool hasFormat = cli::TakeOption(args, "--format", formatText);
    const char *usage = "usage: ovoimg batch resize INDIR OUTDIR PERCENT [--filter 0|1|2|4] [--format EXT] "
                        "[--qfactor Q] [--threads N]\n"
                        "       ovoimg batch convert INDIR OUTDIR --format EXT [--qfactor Q] [--threads N]";
    if (args.empty())
        return cli::Fail(usage);
    const std::string what = args[0];
    int percent = 100, filter = 0;
    if (what == "resize") {
        // resize needs exactly "resize INDIR OUTDIR PERCENT".
        if (args.size() != 4 || !cli::ParseInt(args[3], percent))
            return cli::Fail(usage);
        if (percent < 1 || percent > 1000)
            return cli::Fail("PERCENT is 1 to 1000");
        if (!cli::ParseInt(filterText, filter) || (filter != 0 && filter != 1 && filter != 2 && filter != 4))
            return cli::Fail("the filter is 0 (normal), 1 (favour black), 2 (resample) or 4 (bicubic)");
    } else if (what == "convert") {
        // convert needs --format and rejects --filter.
        if (args.size() != 3 || !hasFormat || hasFilter)
            return cli::Fail(usage);
    } else {
        return cli::Fail(usage);
    }
    std::string extension;
    // With no --format, `extension` stays empty, so each target keeps its source's name and
    // extension.
    options.format = imaging::FILE_UNKNOWN; // each target's own extension
    if (hasFormat) {
        // The leading dot is optional: "png" and ".png" both become ".png".
        extension = "." + (formatText.starts_with(".") ? formatText.substr(1) : formatText);
        options.format = imaging::FormatFromExtension(extension);
        // A format is accepted only when SavedDepth gives a nonzero depth for a 24-bit picture.
        if (imaging::SavedDepth(options.format, 24) == 0)
            return cli::Fail("--format " + formatText + ": not a format we write (jpg, png, bmp, tif ...)");
    }
    std::vector<fs::path> files;
    std::vector<imaging::BatchItem> items;
    // The short-circuit order lists INDIR before OUTDIR is created, so a bad input folder leaves
    // nothing behind.
    if (!ListPictures(args[1], files, error) || !PrepareOutput(args[2], {args[1]}, error) ||
        !MakeItems(files, args[2], extension, items, error))
        return cli::Fail(error);
    imaging::BatchResult result;
    // Both routines fill the same BatchResult, so one Report call serves resize and convert.
    const int rc = what == "resize" ? imaging::BatchResize(items, percent, filter, options, result)
                                    : imaging::ProcessFiles(items, nullptr, options, result);
    return Report(items, rc, result);
}

} // namespace

// Each macro use defines a static bool, named after its line, that is initialised by Register. One
// use per line keeps the names unique.
OVO_CLI_COMMAND("decode", "FILE", RunDecode);
OVO_CLI_COMMAND("thumbnail", "OUTDIR SIZE FILE|FOLDER ... [--qfactor Q] [--threads N]", RunThumbnail);
OVO_CLI_COMMAND("batch",
                "resize INDIR OUTDIR PERCENT [--filter 0|1|2|4] [--format EXT] [--qfactor Q] [--threads N] | "
                "convert INDIR OUTDIR --format EXT [--qfactor Q] [--threads N]",
                RunBatch);
