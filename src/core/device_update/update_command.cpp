/*
 * Checks the choices for a device update, turns them into the updater's parameter text and works
 * out the paths involved. Quote_Argument and Split_Command_Line are two halves of one convention:
 * the text built here is taken apart again when Start_Program makes its argument vector, so a
 * change to the backslash or quote rules in one must be matched in the other.
 */
#include "device_update/update_command.h"

#include "device_update/icmp_echo.h"
#include "image_compiler/bank_pair.h"
#include "texts/text_table.h"

#include <system_error>

namespace kt {

std::string Join_IP(const std::array<std::string, 4>& boxes) {
    return boxes[0] + "." + boxes[1] + "." + boxes[2] + "." + boxes[3];
}

std::string Check_Before_Update(const std::array<std::string, 4>& boxes,
                                const Update_Options& options,
                                const std::filesystem::path& images_folder) {
    // The address is checked first, so its message wins when the images are at fault too. The bank
    // pair matters only when one of the two Conf options is set.
    if (!Parse_IPv4_Literal(Join_IP(boxes))) {
        return Txt(Text_Check_Address);
    }
    if (options.Conf || options.Read_Conf) {
        return Check_Bank_Pair(images_folder);
    }
    return {};
}

std::string Build_Update_Parameters(const std::array<std::string, 4>& boxes,
                                    const Update_Options& options, int bank_type,
                                    const std::filesystem::path& firmware_image,
                                    const std::filesystem::path& images_folder) {
    const std::string address = Join_IP(boxes);
    // The boxes are joined as they stand and not validated here; quoting keeps an address with
    // blanks or quotes a single argument.
    std::string text = address.find_first_of(" \t\"") == std::string::npos
                           ? address
                           : Quote_Argument(address);
    text += ' ';
    text += std::to_string(Boot_Port);
    // The four options are positional, so an unset one still writes NO to hold its place. Firmware
    // and Conf alone give " FW NO PW NO".
    text += options.Firmware ? " FW" : " NO";
    text += options.Read_Firm ? " FR" : " NO";
    text += options.Conf ? " PW" : " NO";
    text += options.Read_Conf ? " PR" : " NO";
    text += ' ';
    text += std::to_string(bank_type);
    text += ' ';
    text += Quote_Argument(firmware_image.string());
    text += ' ';
    text += Quote_Argument(images_folder.string());
    return text;
}

std::string Quote_Argument(std::string_view argument) {
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            // Backslashes before a quote are doubled, and the quote is escaped.
            out.append(backslashes * 2 + 1, '\\');
        } else {
            out.append(backslashes, '\\');
        }
        backslashes = 0;
        out += c;
    }
    // Backslashes before the closing quote are doubled too.
    out.append(backslashes * 2, '\\');
    out += '"';
    return out;
}

// Scans once, with in_argument recording that an argument has begun even if it has no characters
// yet. That is how "" yields an empty argument while a run of blanks yields none.
std::vector<std::string> Split_Command_Line(std::string_view text) {
    std::vector<std::string> args;
    std::string current;
    bool in_argument = false;
    bool quoted = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (!quoted && (c == ' ' || c == '\t')) {
            if (in_argument) {
                args.push_back(current);
                current.clear();
                in_argument = false;
            }
            ++i;
            continue;
        }
        in_argument = true;
        if (c == '\\') {
            std::size_t n = 0;
            while (i < text.size() && text[i] == '\\') {
                ++n;
                ++i;
            }
            // Before a quote, each pair of backslashes stands for one. Three give one backslash
            // and a literal quote; two give one backslash, and the quote then opens or closes
            // quoting.
            if (i < text.size() && text[i] == '"') {
                current.append(n / 2, '\\');
                if (n % 2 == 1) {
                    current += '"';
                    ++i;
                }
                // With an even count the quote is handled as a delimiter next round.
            } else {
                current.append(n, '\\');
            }
            continue;
        }
        if (c == '"') {
            // Inside quotes, a doubled quote is a literal one and quoting continues: "a""b" yields
            // a"b.
            if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
                current += '"';
                i += 2;
                continue;
            }
            quoted = !quoted;
            ++i;
            continue;
        }
        current += c;
        ++i;
    }
    // Stores the last argument, which has no blank after it; an unclosed quote simply runs to the
    // end of the text.
    if (in_argument) {
        args.push_back(current);
    }
    return args;
}

std::filesystem::path Firmware_Image_Path(const std::filesystem::path& master_dir) {
    return master_dir / Firmware_File_Name;
}

std::filesystem::path Images_Folder(const std::filesystem::path& project_dir) {
    return project_dir / Images_Folder_Name;
}

// Looks in the application folder, beside the executable and then in the installed location; for
// an executable in /usr/bin the last lies under /usr/libexec. An empty exe_dir leaves only the
// first.
std::filesystem::path Updater_Program_Path(const std::filesystem::path& app_dir,
                                           const std::filesystem::path& exe_dir) {
    const std::filesystem::path in_app_dir = app_dir / Updater_Program_Name;
    // With an error code, exists does not throw on a file system error; a path that cannot be
    // examined counts as absent.
    std::error_code ec;
    if (std::filesystem::exists(in_app_dir, ec) || exe_dir.empty()) {
        return in_app_dir;
    }
    const std::filesystem::path beside_exe = exe_dir / Updater_Program_Name;
    if (std::filesystem::exists(beside_exe, ec)) {
        return beside_exe;
    }
    // An installed program keeps its helpers under <prefix>/libexec/kt30418.
    const std::filesystem::path installed =
        exe_dir.parent_path() / "libexec" / "kt30418" / Updater_Program_Name;
    if (std::filesystem::exists(installed, ec)) {
        return installed;
    }
    // Nothing was found, so the preferred path is returned although it may not exist; callers
    // cannot take the result as proof that the program is there.
    return in_app_dir;
}

} // namespace kt
