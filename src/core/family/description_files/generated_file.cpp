/*
 * Words the count of characters the encoding could not hold, and writes encoded bytes in one
 * atomic step, turning a failure into a message with path and cause.
 */
#include "family/description_files/generated_file.h"

#include "common/atomic_file.h"
#include "texts/text_table.h"

namespace kt {

std::string Replaced_Message(int replaced) {
    if (replaced <= 0) {
        return {};
    }
    // Exactly 1 takes text 2406; 2 or more take 2407.
    return std::to_string(replaced) + Txt(replaced == 1 ? 2406 : 2407);
}

bool Write_Generated_File(const std::filesystem::path& path, const Encoded_Text& file,
                          std::string& error) {
    std::string why;
    if (!Write_File_Atomic(path, file.Bytes, &why)) {
        error = Txt(2408) + path.string() + ": " + why;
        return false;
    }
    return true;
}

} // namespace kt
