/*
 * Tests the sentences shown to the user for an update: the result of running the updater, and a
 * firmware image that is not there. Updater_Result_Message turns a Launch_Result into a kind and a
 * text; it may put a plain explanation first when it recognises a line of the updater's output and
 * knows the address. The wording comes from the shared text table, so each test loads the default
 * texts before it asks for a message.
 */
#include "device_update/update_messages.h"

#include "test_support.h"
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
    // The fields are filled by position. A program that did not start gives its error text; one
    // that ended is judged by its exit code, or by the signal when there is one, as with -1 and 9.
    // Exit code 0 gives no message even when the updater wrote a warning. One that has not ended
    // gives information and not an error, although its exit code is also -1.
    const Case cases[] = {
        {{false, -1, false, -1, 0, "/x/TCP_30418_Update: No such file or directory"},
         Launch_Message_Kind::Error,
         "The updater could not be started: /x/TCP_30418_Update: No such file or directory"},
        {{true, 10, true, 0, 0, ""}, Launch_Message_Kind::None, ""},
        {{true, 10, true, 1, 0, ""},
         Launch_Message_Kind::Error,
         "The updater reported an error, exit code 1"},
        {{true, 10, true, -1, 9, ""}, Launch_Message_Kind::Error, "The updater was ended by signal 9."},
        // A failure ends with the updater's own last lines.
        {{true, 10, true, 1, 0, "", "FW: FAILED, cannot read /a/MASTER/sim30418.sim\n"},
         Launch_Message_Kind::Error,
         "The updater reported an error, exit code 1\n\nDetails:\n"
         "FW: FAILED, cannot read /a/MASTER/sim30418.sim"},
        {{true, 10, true, 0, 0, "", "a warning\n"}, Launch_Message_Kind::None, ""},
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

TEST(Updater_Result_Message, LeadsWithWhatTheDeviceDid) {
    kt::Texts().Load_Default_Texts();
    // When a meaning is found, the exit code sentence moves from the lead to the top of the
    // details, with the updater's own lines after it.
    const char* const details = "\n\nDetails:\nThe updater reported an error, exit code 1\n";
    struct Case {
        const char* output;
        const char* lead; // empty: no meaning found, the exit code leads
    } cases[] = {
        {"TFTP write of bank1_type0.bin failed: getpeername() failed with errno 107: "
         "Transport endpoint is not connected\nTCP_30418_Update: update FAILED\n",
         "No answer from the device at 10.0.0.7:2007. Check that it is switched on, connected "
         "and in update mode, and that the address is right."},
        {"TFTP read of bank2_type0.bin failed: Connection refused\n",
         "The device at 10.0.0.7:2007 refused the connection. Check that it is in update mode."},
        {"TFTP write of fw.bin failed: Timeout was reached\n",
         "The device at 10.0.0.7:2007 did not answer in time (time-out). Check the connection "
         "and try again."},
        {"FW: FAILED, cannot read /a/MASTER/sim30418.sim\n", ""},
    };
    for (const Case& c : cases) {
        const kt::Launch_Message m =
            kt::Updater_Result_Message({true, 10, true, 1, 0, "", c.output}, "10.0.0.7");
        EXPECT_EQ(m.Kind, Launch_Message_Kind::Error);
        std::string raw = c.output;
        // Each output above ends with a newline, which the message drops; newlines between lines
        // stay, as in the first case with its two lines.
        raw.pop_back();
        if (*c.lead != '\0') {
            EXPECT_EQ(m.Text, c.lead + std::string(details) + raw);
        } else {
            EXPECT_EQ(m.Text, "The updater reported an error, exit code 1\n\nDetails:\n" + raw);
        }
    }
    // Without the address the raw lines are all there is to say.
    EXPECT_EQ(kt::Updater_Result_Message({true, 10, true, 1, 0, "", "Connection refused\n"}).Text,
              "The updater reported an error, exit code 1\n\nDetails:\nConnection refused");
}

TEST(Updater_Result_Message, LanguageFileTextWins) {
    kt::Texts().Load_Default_Texts();
    // The value loses its trailing blank when it is read, so the error follows the colon directly
    // and the result is "avviato:E".
    kt::Texts().Apply_Lang_Lines({"STR2316 = Programma non avviato: "});
    const kt::Launch_Message m = kt::Updater_Result_Message({false, -1, false, -1, 0, "E"});
    EXPECT_EQ(m.Text, "Programma non avviato:E");
    // The table is shared by the whole program, so the default wording is put back for the tests
    // that run after this one.
    kt::Texts().Load_Default_Texts();
}

TEST(Missing_Firmware_Message, NamesTheFileAndItsFolderOnlyWhenFirmwareIsAskedFor) {
    kt::Texts().Load_Default_Texts();
    kt::test::Temp_Dir dir;
    const std::filesystem::path image = dir / "MASTER" / "sim30418.sim";
    const std::string missing = "The firmware image \"sim30418.sim\" is not in the folder \"" +
                                (dir / "MASTER").string() +
                                "\". Put it there, or untick the firmware operations to update "
                                "only the configuration.";
    struct Case {
        kt::Update_Options options;
        bool present;
        bool said;
    };
    // Either of the first two options, writing or reading the firmware, is enough to ask for the
    // image; the other two alone are not. The case with the file present must stay last, because
    // the file is created in the loop and is not removed again.
    const Case cases[] = {
        {{true, true, true, true}, false, true},    {{true, false, false, false}, false, true},
        {{false, true, false, false}, false, true}, {{false, false, true, true}, false, false},
        {{true, true, true, true}, true, false},
    };
    for (const Case& c : cases) {
        if (c.present) {
            std::filesystem::create_directories(image.parent_path());
            kt::test::Write_File(image, "image");
        }
        EXPECT_EQ(kt::Missing_Firmware_Message(c.options, image), c.said ? missing : "")
            << c.options.Firmware << c.options.Read_Firm << c.options.Conf << c.present;
    }
}

} // namespace
