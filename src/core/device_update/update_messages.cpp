#include "device_update/update_messages.h"

#include "common/text.h"
#include "texts/text_table.h"

namespace kt {

std::string Txt_Or(int index, const char* english) {
    const std::string& t = Txt(index);
    return Trim_View(t).empty() ? std::string(english) : t;
}

Launch_Message Updater_Result_Message(const Launch_Result& r) {
    if (!r.Started) {
        return {Launch_Message_Kind::Error,
                Txt_Or(Text_Updater_Not_Started, "The updater could not be started: ") + r.Error};
    }
    if (!r.Ended) {
        return {Launch_Message_Kind::Information,
                Txt_Or(Text_Updater_Still_Running,
                       "The updater is still running; the Configurator has stopped waiting "
                       "for it.")};
    }
    const std::string failed =
        Txt_Or(Text_Updater_Failed, "The updater reported an error, exit code ");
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
