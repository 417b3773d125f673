// ovoimg info FILE: size, depth and format of a picture.
#include "cli/CliCommand.h"
#include "imaging/codecs/Codecs.h"

#include <cstdio>

namespace {

// Prints what GetFileInfo reports, e.g. "800x600x24b" followed by the format name. A failure gives
// "ovoimg: FILE: reason" with exit status 1.
int RunInfo(const cli::Args &args) {
    if (args.size() != 1)
        return cli::Fail("usage: ovoimg info FILE");
    imaging::FileInfo info;
    const int rc = imaging::GetFileInfo(args[0], info);
    if (rc != imaging::SUCCESS)
        return cli::Fail(args[0] + ": " + imaging::ResultText(rc));
    std::printf("%dx%dx%db %s\n", info.width, info.height, info.bitsPerPixel, info.formatName.c_str());
    return 0;
}

} // namespace

OVO_CLI_COMMAND("info", "FILE", RunInfo);
