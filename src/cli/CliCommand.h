// Sub-commands of ovoimg. Each command lives in its own Cmd*.cpp file and
// registers itself with OVO_CLI_COMMAND, so adding one needs no other change.
#pragma once

#include <string>
#include <vector>

namespace cli {

using Args = std::vector<std::string>;

struct Command {
    const char *name;
    const char *usage;            // arguments, printed after "ovoimg <name> "
    int (*run)(const Args &args); // args after the command name; returns the exit status
};

bool Register(const Command &command);
const std::vector<Command> &Commands();

// Prints "ovoimg: <message>" on stderr and returns 1 (the failure exit status).
int Fail(const std::string &message);

// Option helpers: take "--name value" out of args (true when found).
bool TakeOption(Args &args, const std::string &name, std::string &value);
bool TakeFlag(Args &args, const std::string &name);
// Strict integer parsing; false on anything but a whole number in range.
bool ParseInt(const std::string &text, int &value);

// Takes "--qfactor Q" out of args: the JPEG quality factor, 2 (best) ... 255
// (smallest), 2 when absent. False when Q is not such a number.
bool TakeQualityFactor(Args &args, int &qualityFactor);
inline constexpr const char *kQualityFactorError = "--qfactor wants a number from 2 to 255";

// The save format a file name's extension names (imaging::FILE_UNKNOWN when none).
int FormatOfPath(const std::string &path);

} // namespace cli

#define OVO_CLI_CONCAT2(a, b) a##b
#define OVO_CLI_CONCAT(a, b) OVO_CLI_CONCAT2(a, b)
#define OVO_CLI_COMMAND(name, usage, fn)                                                                     \
    static const bool OVO_CLI_CONCAT(ovoCliRegistered_, __LINE__) = ::cli::Register({name, usage, fn})
