#pragma once
// The manual page and the bash completion of the tool, read from the same
// definitions that parse its arguments (the build writes both from them).

#include "command.h"

#include <string>

namespace kt::cli {

/// The manual page, in troff with the man macros.
std::string Man_Page(const Tool& tool);

/// A bash script defining the completion of the tool's commands, options and
/// (for FILE and DIR arguments) paths.
std::string Bash_Completion(const Tool& tool);

} // namespace kt::cli
