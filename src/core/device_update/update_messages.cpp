#include "device_update/update_messages.h"

#include "common/text.h"
#include "texts/extra_texts.h"
#include "texts/text_table.h"

namespace kt {

Launch_Message Updater_Result_Message(const Launch_Result& r) {
    if (!r.Started) {
        return {Launch_Message_Kind::Error, Txt(Text_Updater_Not_Started) + r.Error};
    }
    if (!r.Ended) {
        return {Launch_Message_Kind::Information, Txt(Text_Updater_Still_Running)};
    }
    std::string text;
    if (r.Term_Signal != 0) {
        text = Txt(Text_Updater_Signal);
        Replace_Arg(text, "%1", std::to_string(r.Term_Signal));
    } else if (r.Exit_Code > 0) {
        text = Txt(Text_Updater_Failed) + std::to_string(r.Exit_Code);
    } else {
        return {};
    }
    if (!r.Error_Output.empty()) {
        text += "\n\n" + Txt(Text_Updater_Said) + "\n" + r.Error_Output;
        while (!text.empty() && text.back() == '\n') {
            text.pop_back();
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
    if (std::filesystem::is_regular_file(firmware_image, ec)) {
        return {};
    }
    std::string text = Txt(Text_Firmware_Missing);
    Replace_Arg(text, "%1", firmware_image.filename().string());
    Replace_Arg(text, "%2", firmware_image.parent_path().string());
    return text;
}

} // namespace kt
