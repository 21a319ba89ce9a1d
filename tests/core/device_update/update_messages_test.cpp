#include "device_update/update_messages.h"

#include "texts/text_table.h"

#include <gtest/gtest.h>

namespace {

using kt::Launch_Message_Kind;

TEST(Updater_Result_Message, SaysWhatHappened) {
    kt::Texts().Load_Default_Texts();
    struct Case {
        kt::Launch_Result result;
        Launch_Message_Kind kind;
        const char* text;
    };
    const Case cases[] = {
        {{false, -1, false, -1, 0, "/x/TCP_30418_Update: No such file or directory"},
         Launch_Message_Kind::Error,
         "The updater could not be started: /x/TCP_30418_Update: No such file or directory"},
        {{true, 10, true, 0, 0, ""}, Launch_Message_Kind::None, ""},
        {{true, 10, true, 1, 0, ""},
         Launch_Message_Kind::Error,
         "The updater reported an error, exit code 1"},
        {{true, 10, true, -1, 9, ""},
         Launch_Message_Kind::Error,
         "The updater reported an error, exit code (signal 9)"},
        {{true, 10, false, -1, 0, ""},
         Launch_Message_Kind::Information,
         "The updater is still running; the Configurator has stopped waiting for it."},
    };
    for (const Case& c : cases) {
        const kt::Launch_Message m = kt::Updater_Result_Message(c.result);
        EXPECT_EQ(m.Kind, c.kind) << c.text;
        EXPECT_EQ(m.Text, c.text);
    }
}

TEST(Updater_Result_Message, LanguageFileTextWins) {
    kt::Texts().Load_Default_Texts();
    kt::Texts().Apply_Lang_Lines({"STR2316 = Programma non avviato: "});
    const kt::Launch_Message m = kt::Updater_Result_Message({false, -1, false, -1, 0, "E"});
    EXPECT_EQ(m.Text, "Programma non avviato:E");
    kt::Texts().Load_Default_Texts();
}

} // namespace
