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

} // namespace cli

#define OVO_CLI_CONCAT2(a, b) a##b
#define OVO_CLI_CONCAT(a, b) OVO_CLI_CONCAT2(a, b)
#define OVO_CLI_COMMAND(name, usage, fn)                                                                     \
    static const bool OVO_CLI_CONCAT(ovoCliRegistered_, __LINE__) = ::cli::Register({name, usage, fn})
