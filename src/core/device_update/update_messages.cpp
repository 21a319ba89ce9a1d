#include "device_update/update_messages.h"

#include "texts/text_table.h"

namespace kt {

Launch_Message Updater_Result_Message(const Launch_Result& r) {
    if (!r.Started) {
        return {Launch_Message_Kind::Error, Txt(Text_Updater_Not_Started) + r.Error};
    }
    if (!r.Ended) {
        return {Launch_Message_Kind::Information, Txt(Text_Updater_Still_Running)};
    }
    const std::string failed = Txt(Text_Updater_Failed);
    if (r.Term_Signal != 0) {
        return {Launch_Message_Kind::Error,
                failed + "(signal " + std::to_string(r.Term_Signal) + ")"};
    }
    if (r.Exit_Code > 0) {
        return {Launch_Message_Kind::Error, failed + std::to_string(r.Exit_Code)};
    }
    return {};
}

} // namespace kt
