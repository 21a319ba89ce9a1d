#pragma once
// The compile driver: reads ParGen.xml and BACnet_Master_Access.xml of a
// configuration and builds the two images the device receives, then writes them
// into the configuration's "bin" folder.
//
//     kt::Bank_Compiler c;
//     if (auto type = c.Create_Banks(paths)) {
//         c.Save_Banks(project_dir);
//         if (!kt::Bank_Type_Accepted(*type)) ... text 44
//     } else {
//         show c.Error();
//     }

#include "image_compiler/bank_layout.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_node;
}

namespace kt {

/// Bank type values: 0 BACnet/IP, 1 BACnet MS/TP, 2 accepted as a third value.
inline constexpr std::int32_t Bank_Type_IP = 0;
inline constexpr std::int32_t Bank_Type_MSTP = 1;

/// The main window's rule: a bank type in 0..2 goes on to the update window,
/// anything else gets text 44 "Error with banks created!".
inline bool Bank_Type_Accepted(std::int32_t bank_type) {
    return bank_type >= 0 && bank_type <= 2;
}
inline constexpr int Text_Banks_Error = 44;

/// The two project files the compiler reads.
struct Bank_Sources {
    std::filesystem::path file_par_gen;              // File_ParGen
    std::filesystem::path file_bacnet_master_access; // File_BACnet_Master_Access

    /// The standard names inside a configuration folder.
    static Bank_Sources In_Project(const std::filesystem::path& project_dir);
};

/// The files the images are written to.
std::filesystem::path Bank1_Path(const std::filesystem::path& project_dir);
std::filesystem::path Bank2_Path(const std::filesystem::path& project_dir);

/// The address value stored in the first bytes of an access record for the text
/// of IP_Address_Slave_ID: a dotted address for type 0, the MS/TP address (low 8
/// bits, 1 when not an integer) for type 1, 0 for any other type.
std::uint32_t Convert_Slave_Address(std::string_view text, std::int32_t bank_type);

/// Compile state: the result of the last build, kept until the next one.
class Bank_Compiler {
public:
    Bank_Compiler();

    /// Builds both images in memory from the two files (a missing file gives the
    /// defaults). Returns the bank type, or an empty optional when the build stops
    /// (a file that is not well-formed or cannot be read, an access file without
    /// BACnet_Read or BACnet_Write, more than 1024 enabled rows, a destination list
    /// of more than 8 items); then Error() says why and there is nothing to save.
    std::optional<std::int32_t> Create_Banks(const Bank_Sources& sources);

    /// Writes bin/bank1.bin and bin/bank2.bin of the last successful build, each
    /// replaced atomically; the bin folder is created when missing. False with a
    /// message when there is no build or a file cannot be written.
    bool Save_Banks(const std::filesystem::path& project_dir, std::string* error = nullptr) const;

    /// Convert_Slave_Address with the bank type of the build in progress.
    std::uint32_t Convert_Slave_Address(std::string_view text) const;

    /// Encodes one `row` element of BACnet_Read (write_rows false) or BACnet_Write
    /// into `record` exactly as a build with `bank_type` does, for tools that act on
    /// single rows (the device check). False when the row cannot be encoded; then
    /// Error() says why.
    bool Encode_Row(const pugi::xml_node& row, bool write_rows, std::int32_t bank_type,
                    int row_number, Access_Record& record);

    bool Built() const { return built_; }
    std::int32_t Bank_Type() const { return bank_type_; }
    std::uint32_t Record_Count() const { return record_count_; }
    const std::string& Error() const { return error_; }
    const General_Param_Block& Params() const { return params_; }
    /// The filled records (Record_Count() of them).
    std::span<const Access_Record> Records() const { return {records_.data(), record_count_}; }
    const std::vector<std::uint8_t>& Bank1_Image() const { return bank1_; }
    const std::vector<std::uint8_t>& Bank2_Image() const { return bank2_; }

private:
    bool Fail(std::string message);
    void Read_Par_Gen(const std::filesystem::path& path, bool& ok);
    void Read_Access(const std::filesystem::path& path, bool& ok);
    bool Read_Table(const pugi::xml_node& table, bool write_rows);
    struct Row_Text;
    bool Fill_Record(const Row_Text& row, bool write_rows, int row_number, Access_Record& r);

    bool built_ = false;
    std::int32_t bank_type_ = -1;
    std::uint32_t record_count_ = 0;
    std::string error_;
    General_Param_Block params_;
    std::vector<Access_Record> records_; // always Max_Access_Records entries
    std::vector<std::uint8_t> bank1_;
    std::vector<std::uint8_t> bank2_;
    char decimal_separator_ = '.';
};

/// Result of compiling and saving a configuration folder (used by the command line).
struct Compile_Result {
    bool ok = false;   // built and both files written
    std::string error; // why not
    std::int32_t bank_type = -1;
    std::uint32_t record_count = 0;
};
Compile_Result Compile_Project(const std::filesystem::path& project_dir);

} // namespace kt
