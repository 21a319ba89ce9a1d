/*
 * Runs the tool on the process's arguments and standard streams.
 */
#include "command.h"

#include <iostream>

int main(int argc, char** argv) {
    kt::cli::Args args(argv + 1, argv + argc);
    return kt::cli::Run(args, std::cout, std::cerr);
}
