/*
 * Turns the outcome of an updater launch into the text the update window shows, and words the
 * message for an absent firmware image. Updater_Result_Message sorts a launch by how far it got:
 * not started, still running, ended by a signal or ended with a positive exit code. For the last
 * two it lets Updater_Failure_Kind classify the error output and puts the explanation found ahead
 * of the raw details. No state is kept between calls.
 */
#include "device_update/update_messages.h"

#include <initializer_list>
#include <string>

#include "common/text.h"
#include "texts/extra_texts.h"
#include "texts/text_table.h"

namespace kt {

// Marks are searched as substrings of the upper-cased output, so a new mark must be written in
// capitals. The first group that hits wins: output with both "refused" and "timed out" gives
// Refused.
Updater_Failure Updater_Failure_Kind(std::string_view output) {
    const std::string text = Upper_Ascii(output);
    const auto any = [&text](std::initializer_list<std::string_view> marks) {
        for (const std::string_view m : marks) {
            if (text.find(m) != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    if (any({"REFUSED", "ERRNO 111"})) {
        return Updater_Failure::Refused;
    }
    if (any({"TIMEOUT", "TIMED OUT", "TIME-OUT", "TIME OUT", "ERRNO 110"})) {
        return Updater_Failure::Time_Out;
    }
    if (any({"NO ANSWER", "GETPEERNAME", "ERRNO 107", "NOT CONNECTED", "COULDN'T CONNECT",
             "COULD NOT CONNECT", "NO ROUTE", "UNREACHABLE", "ERRNO 113", "ERRNO 101"})) {
        return Updater_Failure::No_Answer;
    }
    return Updater_Failure::Other;
}

Launch_Message Updater_Result_Message(const Launch_Result& r, std::string_view device_address) {
    if (!r.Started) {
        return {Launch_Message_Kind::Error, Txt(Text_Updater_Not_Started) + r.Error};
    }
    if (!r.Ended) {
        return {Launch_Message_Kind::Information, Txt(Text_Updater_Still_Running)};
    }
    std::string what;
    if (r.Term_Signal != 0) {
        what = Txt(Text_Updater_Signal);
        Replace_Arg(what, "%1", std::to_string(r.Term_Signal));
    } else if (r.Exit_Code > 0) {
        what = Txt(Text_Updater_Failed) + std::to_string(r.Exit_Code);
    } else {
        return {};
    }
    std::string output = r.Error_Output;
    // Output of nothing but newlines becomes empty here and so adds no details below.
    while (!output.empty() && output.back() == '\n') {
        output.pop_back();
    }
    // What the failure means comes first; how the updater put it follows.
    int meaning = 0;
    // The explanations name the device through %1, so without an address the kind stays Other and
    // only status and output are shown.
    switch (device_address.empty() ? Updater_Failure::Other : Updater_Failure_Kind(output)) {
    case Updater_Failure::No_Answer:
        meaning = Text_Updater_No_Answer;
        break;
    case Updater_Failure::Refused:
        meaning = Text_Updater_Refused;
        break;
    case Updater_Failure::Time_Out:
        meaning = Text_Updater_Time_Out;
        break;
    case Updater_Failure::Other:
        break;
    }
    std::string text;
    if (meaning != 0) {
        text = Txt(meaning);
        Replace_Arg(text, "%1", device_address);
        Replace_Arg(text, "%2", std::to_string(Boot_Port));
        text += "\n\n" + Txt(Text_Updater_Details) + "\n" + what;
        if (!output.empty()) {
            text += "\n" + output;
        }
    } else {
        text = what;
        if (!output.empty()) {
            text += "\n\n" + Txt(Text_Updater_Details) + "\n" + output;
        }
    }
    return {Launch_Message_Kind::Error, text};
}

std::string Missing_Firmware_Message(const Update_Options& options,
                                     const std::filesystem::path& firmware_image) {
    if (!options.Firmware && !options.Read_Firm) {
        return {};
    }
    std::error_code ec;
    // The error_code overload reports failure without throwing; a path that cannot be queried
    // counts as missing, as does a folder of that name.
    if (std::filesystem::is_regular_file(firmware_image, ec)) {
        return {};
    }
    std::string text = Txt(Text_Firmware_Missing);
    Replace_Arg(text, "%1", firmware_image.filename().string());
    Replace_Arg(text, "%2", firmware_image.parent_path().string());
    return text;
}

} // namespace kt
