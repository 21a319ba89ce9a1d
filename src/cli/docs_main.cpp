// Writes the manual page and the bash completion of the tool, as read from its
// definitions: kt30418-cli-docs MAN_FILE COMPLETION_FILE (run by the build).

#include "common/atomic_file.h"
#include "docs.h"

#include <iostream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "Usage: kt30418-cli-docs MAN_FILE COMPLETION_FILE\n";
        return 2;
    }
    const kt::cli::Tool tool;
    std::string error;
    if (!kt::Write_File_Atomic(argv[1], kt::cli::Man_Page(tool), &error) ||
        !kt::Write_File_Atomic(argv[2], kt::cli::Bash_Completion(tool), &error)) {
        std::cerr << "kt30418-cli-docs: " << error << "\n";
        return 1;
    }
    return 0;
}
