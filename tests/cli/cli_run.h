#pragma once
// Runs the command-line tool in-process and keeps what it printed.

#include "command.h"

#include <sstream>
#include <string>

namespace kt::test {

struct Cli_Result {
    int status;
    std::string out;
    std::string err;
};

inline Cli_Result Run_Cli(const kt::cli::Args& args) {
    std::ostringstream out, err;
    const int status = kt::cli::Run(args, out, err);
    return {status, out.str(), err.str()};
}

} // namespace kt::test
