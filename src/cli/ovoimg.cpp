// ovoimg: command-line access to the imaging engine of the editor.
#include "cli/CliCommand.h"

#include "imaging/codecs/Codecs.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace cli {

namespace {
// A function-local static is built on first use, so registrations made while other files' statics
// are initialised find the list ready, whatever the initialisation order.
std::vector<Command> &Registry() {
    static std::vector<Command> commands;
    return commands;
}
} // namespace

// Returns true only so a registration can initialise a static; Usage and main see commands in
// registration order.
bool Register(const Command &command) {
    Registry().push_back(command);
    return true;
}

const std::vector<Command> &Commands() {
    return Registry();
}

// Returns exit status 1 so a command can end with "return Fail(...)".
int Fail(const std::string &message) {
    std::fprintf(stderr, "ovoimg: %s\n", message.c_str());
    return 1;
}

// Removes the first "name value" pair and hands back the value. A name in the last position has no
// value and stays in args. For ["a", "--qfactor", "8"] the value is "8" and args become ["a"].
bool TakeOption(Args &args, const std::string &name, std::string &value) {
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == name) {
            value = args[i + 1];
            args.erase(args.begin() + long(i), args.begin() + long(i) + 2);
            return true;
        }
    return false;
}

// Only the first occurrence is removed; a repeated flag leaves the rest in args.
bool TakeFlag(Args &args, const std::string &name) {
    for (size_t i = 0; i < args.size(); ++i)
        if (args[i] == name) {
            args.erase(args.begin() + long(i));
            return true;
        }
    return false;
}

bool ParseInt(const std::string &text, int &value) {
    const char *begin = text.data(), *end = text.data() + text.size();
    // std::from_chars accepts no leading "+", so one is skipped here. The whole text must be
    // consumed, so "", "+", "12x" and out-of-range numbers fail.
    if (begin != end && *begin == '+')
        ++begin;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    return ec == std::errc() && ptr == end && begin != end;
}

bool TakeQualityFactor(Args &args, int &qualityFactor) {
    std::string text;
    qualityFactor = 2;
    // An absent option keeps 2 and succeeds. A present one must parse and lie in 2 ... 255, or the
    // call returns false.
    if (!TakeOption(args, "--qfactor", text))
        return true;
    return ParseInt(text, qualityFactor) && qualityFactor >= 2 && qualityFactor <= 255;
}

int FormatOfPath(const std::string &path) {
    // Both separators count, so Windows-style names behave the same.
    const size_t slash = path.find_last_of("/\\"), dot = path.find_last_of('.');
    // A dot before the last separator belongs to a folder, as in "v1.2/photo", so that path has no
    // extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return imaging::FILE_UNKNOWN;
    return imaging::FormatFromExtension(path.substr(dot + 1));
}

} // namespace cli

static void Usage() {
    std::fprintf(stderr, "usage: ovoimg <command> [arguments]\n\ncommands:\n");
    for (const auto &c : cli::Commands())
        std::fprintf(stderr, "  ovoimg %s %s\n", c.name, c.usage);
}

int main(int argc, char **argv) {
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        Usage();
        // No command at all exits with 2; an explicit help request exits with 0.
        return argc < 2 ? 2 : 0;
    }
    for (const auto &c : cli::Commands())
        if (!std::strcmp(argv[1], c.name))
            return c.run(cli::Args(argv + 2, argv + argc));
    Usage();
    return cli::Fail(std::string("unknown command \"") + argv[1] + "\"");
}
