// The PROFIBUS GSD file: the whole file against a hand-written one, the module and
// slot lists for the data sizes, reading the sizes and the file name rule.

#include "family/profibus/gsd_writer.h"
#include "generator_test_support.h"
#include "texts/text_table.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kt {
namespace {

using test::Crlf_Lines;
using test::Fixture;
using test::Has_Line;
using test::Read_File;
using test::Temp_Dir;
using test::Test_Maker;
using test::Write_File;

// Lines between two marker lines (exclusive).
std::vector<std::string> Between(const std::vector<std::string>& lines, const std::string& from,
                                 const std::string& to) {
    std::vector<std::string> out;
    // Set by the start marker, so an end marker that comes earlier in the text is passed over.
    bool in = false;
    for (const std::string& l : lines) {
        if (l == to && in) {
            return out;
        }
        if (in) {
            out.push_back(l);
        }
        // Tested last, after the line could have been collected, which keeps the start marker
        // itself out of the result.
        if (l == from) {
            in = true;
        }
    }
    // Reached when either marker is missing. The failure does not stop the test, and the lines
    // collected so far go back to the caller.
    ADD_FAILURE() << from << " ... " << to << " not found";
    return out;
}

// The lines of the module list: after the banner and its empty line, up to the
// next empty line.
std::vector<std::string> Module_Lines(const std::vector<std::string>& lines) {
    // The text before the fill is 29 characters long, so 50 equals signs bring the line to 79. The
    // search is for the whole line, so another width would not be found.
    const std::string banner = ";==== Module-Definition-List " + std::string(79 - 29, '=');
    auto it = std::find(lines.begin(), lines.end(), banner);
    // Guards the jump of three lines below, which would otherwise leave the range. With exactly
    // three lines left the jump lands on the end and the list is empty.
    if (it == lines.end() || lines.end() - it < 3) {
        ADD_FAILURE() << "no module banner";
        return {};
    }
    it += 3;
    // Builds the list from the range up to the next empty line, or up to the end if there is none.
    // With no modules the first line is already empty, and so is the result.
    return {it, std::find(it, lines.end(), std::string())};
}

// The sizes are given as bytes in, then bytes out. The zero count shows that the maker's test
// values all have a place in the character set of the file.
TEST(Gsd_Writer, Whole_File_For_130_Bytes_Out_And_10_In) {
    const Encoded_Text file = Gsd_File(Gsd_Sizes{10, 130}, Test_Maker());
    EXPECT_EQ(file.Bytes, Read_File(Fixture("description_files/out130_in10.gsd")));
    EXPECT_EQ(file.Replaced, 0);
}

// The directions cross over: NB_Out sets Max_Input_Len and the DI modules, NB_In sets
// Max_Output_Len and the DO modules. A module holds up to 64 bytes and its second code is its size
// less one, so 65 bytes give one module with 0x3F and one with 0x00. A negative size makes no
// module but goes into the lengths as it is: -5 and 1 give Max_Data_Len=-4.
TEST(Gsd_Writer, Modules_And_Slots_Follow_The_Data_Sizes) {
    struct Case {
        Gsd_Sizes Sizes;
        std::vector<std::string> Must_Have;
        std::vector<std::string> Modules; // the lines of the module list
        std::vector<std::string> Slots;
    };
    const Case cases[] = {
        {{0, 64},
         {"Max_Module=1", "Max_Input_Len=64", "Max_Output_Len=0", "Max_Data_Len=64"},
         {"Module=\"DI  (PORT1)    \" 0x42,0x3F,0x00,0x01", "1", "EndModule"},
         {"Slot(1) = \"Slot 1\" 1 1"}},
        {{0, 0}, {"Max_Module=0", "Max_Input_Len=0", "Max_Output_Len=0", "Max_Data_Len=0"}, {}, {}},
        {{65, 0},
         {"Max_Module=2", "Max_Input_Len=0", "Max_Output_Len=65", "Max_Data_Len=65"},
         {"Module=\"DO  (PORT1)    \" 0x82,0x3F,0x00,0x01", "1", "EndModule",
          "Module=\"DO  (PORT2)    \" 0x82,0x00,0x00,0x02", "2", "EndModule"},
         {"Slot(1) = \"Slot 1\" 1 1", "Slot(2) = \"Slot 2\" 2 2"}},
        {{-5, 1},
         {"Max_Module=1", "Max_Input_Len=1", "Max_Output_Len=-5", "Max_Data_Len=-4"},
         {"Module=\"DI  (PORT1)    \" 0x42,0x00,0x00,0x01", "1", "EndModule"},
         {"Slot(1) = \"Slot 1\" 1 1"}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = Crlf_Lines(Gsd_Text(c.Sizes, Test_Maker()));
        for (const std::string& l : c.Must_Have) {
            EXPECT_TRUE(Has_Line(lines, l)) << l;
        }
        EXPECT_EQ(Module_Lines(lines), c.Modules) << c.Sizes.NB_Out << "/" << c.Sizes.NB_In;
        EXPECT_EQ(Between(lines, "SlotDefinition", "EndSlotDefinition"), c.Slots);
    }
}

// DI modules are numbered first and DO modules go on from there, so the output module is 257,
// written 0x101. Sizes this large reach the writer only because Gsd_Text is called directly;
// Read_Gsd_Sizes refuses anything above 244.
TEST(Gsd_Writer, Module_Numbers_From_256_Have_Three_Hex_Digits) {
    // 255 full input modules and one of 1 byte, then one output module of 64 bytes.
    const std::vector<std::string> lines =
        Crlf_Lines(Gsd_Text(Gsd_Sizes{64, 255 * 64 + 1}, Test_Maker()));
    EXPECT_TRUE(Has_Line(lines, "Module=\"DI  (PORT255)    \" 0x42,0x3F,0x00,0xFF"));
    EXPECT_TRUE(Has_Line(lines, "Module=\"DI  (PORT256)    \" 0x42,0x00,0x00,0x100"));
    EXPECT_TRUE(Has_Line(lines, "Module=\"DO  (PORT257)    \" 0x82,0x3F,0x00,0x101"));
    EXPECT_TRUE(Has_Line(lines, "Max_Module=257"));
    EXPECT_TRUE(Has_Line(lines, "Slot(257) = \"Slot 257\" 257 257"));
}

TEST(Gsd_Writer, Maker_Values_Outside_Windows_1252_Are_Replaced_And_Counted) {
    Maker_Values m = Test_Maker();
    m.Name = "M\xC3\xBCller \xE6\xBC\xA2"; // u-umlaut has a code, the CJK sign has none
    // The count is of characters, not of their UTF-8 bytes: the three bytes of the last sign
    // become one question mark. The u-umlaut is converted to one byte and not counted.
    const Encoded_Text file = Gsd_File(Gsd_Sizes{0, 0}, m);
    // Vendor_Name and Info_Text each carry the name once.
    EXPECT_EQ(file.Replaced, 2);
    EXPECT_NE(file.Bytes.find("Vendor_Name = \"M\xFCller ?\""), std::string::npos);
}

// "$82" and "0x40" are read as hexadecimal, 130 and 64, and a leading blank is allowed. A trailing
// blank, a word or a missing element gives 0 without an error, and the root's name does not
// matter.
TEST(Gsd_Writer, Reads_The_Sizes_Leniently_From_ParGen) {
    Texts().Load_Default_Texts();
    struct Case {
        const char* Xml;
        Gsd_Sizes Sizes;
    };
    const Case cases[] = {
        {"<Par_Gen><PROFIBUS_Slave_NB_IN>10</PROFIBUS_Slave_NB_IN>"
         "<PROFIBUS_Slave_NB_OUT>$82</PROFIBUS_Slave_NB_OUT></Par_Gen>",
         {10, 130}},
        {"<Par_Gen><PROFIBUS_Slave_NB_OUT> 0x40</PROFIBUS_Slave_NB_OUT></Par_Gen>", {0, 64}},
        {"<Par_Gen><PROFIBUS_Slave_NB_IN>10 </PROFIBUS_Slave_NB_IN>"
         "<PROFIBUS_Slave_NB_OUT>abc</PROFIBUS_Slave_NB_OUT></Par_Gen>",
         {0, 0}},
        {"<Other><PROFIBUS_Slave_NB_IN>7</PROFIBUS_Slave_NB_IN></Other>", {7, 0}},
    };
    Temp_Dir dir;
    for (const Case& c : cases) {
        Write_File(dir / "ParGen.xml", c.Xml);
        std::string error;
        const auto sizes = Read_Gsd_Sizes(dir / "ParGen.xml", error);
        ASSERT_TRUE(sizes.has_value()) << error;
        EXPECT_EQ(sizes->NB_In, c.Sizes.NB_In) << c.Xml;
        EXPECT_EQ(sizes->NB_Out, c.Sizes.NB_Out) << c.Xml;
    }
    // Broken XML is the case that is not forgiven: no sizes come back, and the error names the
    // file.
    Write_File(dir / "ParGen.xml", "<Par_Gen><PROFIBUS_Slave_NB_IN>");
    std::string error;
    EXPECT_FALSE(Read_Gsd_Sizes(dir / "ParGen.xml", error).has_value());
    EXPECT_NE(error.find("ParGen.xml"), std::string::npos) << error;
}

// The limit holds for each direction by itself, so 244 and 244 pass together. Four modules are
// enough for it: three of 64 bytes make 192 and the fourth carries the other 52.
TEST(Gsd_Writer, Sizes_Beyond_What_PROFIBUS_DP_Carries_Are_Refused) {
    Texts().Load_Default_Texts();
    struct Case {
        const char* In;
        const char* Out;
        const char* Refused; // the element named, empty when accepted
    };
    const Case cases[] = {
        {"244", "244", ""},
        {"0", "245", "PROFIBUS_Slave_NB_OUT of ParGen.xml is 245"},
        {"$100", "10", "PROFIBUS_Slave_NB_IN of ParGen.xml is 256"},
        {"-1", "10", "PROFIBUS_Slave_NB_IN of ParGen.xml is -1"},
    };
    Temp_Dir dir;
    for (const Case& c : cases) {
        Write_File(dir / "ParGen.xml", std::string("<Par_Gen><PROFIBUS_Slave_NB_IN>") + c.In +
                                           "</PROFIBUS_Slave_NB_IN><PROFIBUS_Slave_NB_OUT>" +
                                           c.Out + "</PROFIBUS_Slave_NB_OUT></Par_Gen>");
        std::string error;
        const auto sizes = Read_Gsd_Sizes(dir / "ParGen.xml", error);
        // Tests for an empty string. An accepted case has no message to look at, so the loop goes
        // on.
        if (*c.Refused == 0) {
            EXPECT_TRUE(sizes.has_value()) << error;
            continue;
        }
        EXPECT_FALSE(sizes.has_value()) << c.In << " " << c.Out;
        // Searching backwards from position 0 can only match at the start, so this requires the
        // message to begin with the refused element and its value in decimal, as 256 for "$100".
        EXPECT_EQ(error.rfind(c.Refused, 0), 0u) << error;
        EXPECT_NE(error.find("0 to 244 bytes each way (at most 4 modules"), std::string::npos)
            << error;
    }
}

// Upper and lower case are equal when the ending is looked for, and an ending that is there stays
// as typed. Only the end of the name counts: ".gs" is not enough, and a folder with ".gsd" in its
// name does not replace the extension.
TEST(Gsd_Writer, File_Name_Gets_Its_Extension_Unless_It_Has_It) {
    const std::pair<const char*, const char*> cases[] = {
        {"/p/plant.GSD", "/p/plant.GSD"},
        {"/p/plant.gsd", "/p/plant.gsd"},
        {"/p/plant", "/p/plant.gsd"},
        {"/p/plant.gs", "/p/plant.gs.gsd"},
        {"/p/my.gsd files/plant", "/p/my.gsd files/plant.gsd"},
        {"/p/old.gsd files/plant.gsd", "/p/old.gsd files/plant.gsd"},
    };
    for (const auto& [chosen, expected] : cases) {
        EXPECT_EQ(Gsd_File_Name(chosen).string(), expected);
    }
}

} // namespace
} // namespace kt
