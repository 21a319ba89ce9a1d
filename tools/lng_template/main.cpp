// Writes the translators' template English.lng from the built-in texts:
// kt30418-lng-template OUT_FILE (run by the build).

#include "common/atomic_file.h"
#include "texts/text_table.h"

#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "Usage: kt30418-lng-template OUT_FILE\n";
        return 2;
    }
    std::string error;
    if (!kt::Write_File_Atomic(argv[1], kt::English_Template(), &error)) {
        std::cerr << "kt30418-lng-template: " << error << "\n";
        return 1;
    }
    return 0;
}
