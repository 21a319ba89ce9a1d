#pragma once
// Every command of the tool, one line each, in the order the help lists them.
// COMMAND(name) stands for `void Define_name(Tool&)`, defined in cmd_<name>.cpp.
// A new command is a new cmd_<name>.cpp plus one line here.

#define KT_CLI_COMMANDS(COMMAND)                                                                   \
    COMMAND(compile)                                                                               \
    COMMAND(validate)                                                                              \
    COMMAND(resave)                                                                                \
    COMMAND(map)                                                                                   \
    COMMAND(points)                                                                                \
    COMMAND(report)                                                                                \
    COMMAND(inspect)                                                                               \
    COMMAND(import_ede)                                                                            \
    COMMAND(discover)                                                                              \
    COMMAND(read_objects)                                                                          \
    COMMAND(check_devices)                                                                         \
    COMMAND(mib)                                                                                   \
    COMMAND(eds)                                                                                   \
    COMMAND(gsd)                                                                                   \
    COMMAND(profinet_name)                                                                         \
    COMMAND(texts)
