#pragma once
// The one list of the family's table files: each kind names its file
// declaration and the checks its window runs on OK. The command-line tool and
// the tests find a file kind here by its file name; a new kind is one entry.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "family/common/table_file.h"

namespace kt::family {

struct File_Kind {
    const File& (*file)();
    /// The first message of the window's OK checks; empty when all pass.
    std::string (*check)(const File_Data& data);
    /// Loading and saving where the file needs more than its declaration, as
    /// its window does them (nullptr: Load_File and Save_File).
    Load_Result (*load)(const std::filesystem::path& path, File_Data& data) = nullptr;
    bool (*save)(const File_Data& data, const std::filesystem::path& path,
                 std::string* error) = nullptr;
};

/// Every table file of the family, in the order of the project files.
const std::vector<File_Kind>& File_Kinds();

/// The kind of a file name ("SNMP_Trap.xml"), compared exactly; nullptr when
/// the name is not a family table file.
const File_Kind* Find_File_Kind(std::string_view file_name);

} // namespace kt::family
