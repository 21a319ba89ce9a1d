/*
 * Tests the table of DMX default values, whose length depends on the device settings. DMX_Channels
 * takes the channel count from ParGen.xml, DMX_File_For describes a table of a given length, and
 * Load_DMX fills that table from the values file. Unlike a list with a key column, this table has
 * no row that ends its content: saving and checking cover all channels, even those with an empty
 * value.
 */
#include "family/dmx/dmx_default_values.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "test_support.h"
#include "texts/text_table.h"

namespace kt::family {
namespace {

using test::Temp_Dir;
using test::Write_File;

class DMX_Default_Values : public ::testing::Test {
protected:
    void SetUp() override { Texts().Load_Default_Texts(); }
    Temp_Dir dir;
    // Built from dir, as is path below, so dir must stay declared first.
    std::filesystem::path par_gen = dir / "ParGen.xml";
    std::filesystem::path path = dir / "DMX_Default_Values.xml";
};

// A missing file, a missing element and text that is no number, such as "24 " with its trailing
// space, all give 512 without a message. A readable number out of range is moved to the nearer
// limit and reported: 513 becomes 512 and -1 becomes 0. A dollar sign marks hexadecimal, so $18 is
// 24.
TEST_F(DMX_Default_Values, ChannelCountFromParGen) {
    struct Case {
        const char* channels_element; // nullptr: no ParGen.xml
        int channels;
        std::string message;
    };
    const Case cases[] = {
        {nullptr, 512, ""},
        {"", 512, ""}, // ParGen.xml without the element
        {"<DMX_Num_Channels>24</DMX_Num_Channels>", 24, ""},
        {"<DMX_Num_Channels>$18</DMX_Num_Channels>", 24, ""},
        {"<DMX_Num_Channels>24 </DMX_Num_Channels>", 512, ""},
        {"<DMX_Num_Channels>0</DMX_Num_Channels>", 0, ""},
        {"<DMX_Num_Channels>512</DMX_Num_Channels>", 512, ""},
        {"<DMX_Num_Channels>513</DMX_Num_Channels>", 512,
         "DMX_Num_Channels of ParGen.xml is 513; the table shows 512 channels."},
        {"<DMX_Num_Channels>-1</DMX_Num_Channels>", 0,
         "DMX_Num_Channels of ParGen.xml is -1; the table shows 0 channels."},
    };
    for (const Case& c : cases) {
        // Without this the file of the previous case would still be there when a case expects
        // none.
        std::filesystem::remove(par_gen);
        if (c.channels_element) {
            Write_File(par_gen, std::string("<ParGen><BACnet_Master_Type>0</BACnet_Master_Type>") +
                                    c.channels_element + "</ParGen>");
        }
        std::string message;
        EXPECT_EQ(DMX_Channels(par_gen, message), c.channels)
            << (c.channels_element ? c.channels_element : "no file");
        EXPECT_EQ(message, c.message);
    }
}

// The file has 512 rows but the table only 24. The surplus is dropped and the load still counts as
// complete.
TEST_F(DMX_Default_Values, LoadsAtMostTheChannelsAndSavesEveryChannel) {
    std::string rows;
    // Row index i holds i % 256 and the mnemonic c(i + 1), so index 23 must come back as "23" and
    // "c24".
    for (int i = 0; i < 512; ++i) {
        rows += "<Row Default_Value='" + std::to_string(i % 256) + "' Mnemonic='c" +
                std::to_string(i + 1) + "'/>";
    }
    Write_File(path, "<DMX_Default_Values>" + rows + "</DMX_Default_Values>");
    const File file = DMX_File_For(24);
    File_Data data;
    const Load_Result r = Load_DMX(file, path, data);
    EXPECT_TRUE(r.Complete()) << r.message;
    ASSERT_EQ(data.tables[0].size(), 24u);
    EXPECT_EQ(data.tables[0][23], (Row{"23", "c24"}));
    const std::string text = DMX_File_Text(data);
    // The 3 extra lines are the opening root tag, the closing root tag and the version comment.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 24 + 3); // root, rows, comment

    // Fewer rows than channels: the rest keep "0"; a missing attribute too.
    Write_File(path, "<DMX_Default_Values><Row Mnemonic='Dimmer'/><Row Default_Value='9'/>"
                     "</DMX_Default_Values>");
    // data still holds the 24 rows of the first load. The load must replace them, since the text
    // below has exactly three rows.
    const File three = DMX_File_For(3);
    ASSERT_TRUE(Load_DMX(three, path, data).Complete());
    EXPECT_EQ(DMX_File_Text(data), "<DMX_Default_Values>\n"
                                   "  <Row Default_Value=\"0\" Mnemonic=\"Dimmer\" />\n"
                                   "  <Row Default_Value=\"9\" Mnemonic=\"\" />\n"
                                   "  <Row Default_Value=\"0\" Mnemonic=\"\" />\n"
                                   "</DMX_Default_Values>\n"
                                   "<!--SW_VERSION = 1.001-->\n");

    // A channel whose value is empty is still written (saving keeps every row).
    data.tables[0][0][DMX_Col::Default_Value] = "";
    EXPECT_NE(DMX_File_Text(data).find("<Row Default_Value=\"\" Mnemonic=\"Dimmer\" />\n"),
              std::string::npos);
    // The empty value was written without complaint just above; only the check rejects it.
    EXPECT_EQ(DMX_Check(data), "Error row 1!! Default Value must be between 0 and 255");
}

// The last channel is emptied in each case. If channel 7 is legal, the message must name row 512,
// which proves that the check runs to the end; if it is not, row 7 is reported first.
TEST_F(DMX_Default_Values, EveryChannelIsChecked) {
    struct Case {
        std::string value; // of channel 7
        std::string message;
    };
    const std::string last = "Error row 512!! Default Value must be between 0 and 255";
    const Case cases[] = {
        {"255", last}, // channel 7 passes; the empty last channel is checked too
        {"0xFF", last},
        {"256", "Error row 7!! Default Value must be between 0 and 255"},
        {"", "Error row 7!! Default Value must be between 0 and 255"},
        {"-1", "Error row 7!! Default Value must be between 0 and 255"},
    };
    for (const Case& c : cases) {
        File_Data data = Reset_Data(DMX_File());
        // Channels count from 1, so channel 7 is row index 6.
        data.tables[0][6][DMX_Col::Default_Value] = c.value;
        data.tables[0][511][DMX_Col::Default_Value] = "";
        EXPECT_EQ(DMX_Check(data), c.message);
    }
    // A table straight from Reset_Data must pass, so its initial values are legal.
    File_Data all_zero = Reset_Data(DMX_File());
    EXPECT_EQ(DMX_Check(all_zero), "");
}

} // namespace
} // namespace kt::family
