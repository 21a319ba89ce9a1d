#include "bacnet_access/ede_import.h"

#include "bacnet_access/code_tables.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "test_support.h"
#include "texts/text_table.h"

namespace kt {
namespace {

using test::Shared_Fixture;
using test::Temp_Dir;
using test::Write_File;

const std::string Header = "# Proposal_Engineering-Data-Exchange - B.I.G.-EU\n"
                           "PROJECT_NAME;Test\n"
                           "VERSION_OF_REFERENCEFILE;1\n"
                           "TIMESTAMP_OF_LAST_CHANGE;today\n"
                           "AUTHOR_OF_LAST_CHANGE;me\n"
                           "VERSION_OF_LAYOUT;2.2\n";
const std::string Marker = "#mandatory;mandatory;mandatory;mandatory;mandatory;optional\n";
const std::string Captions = "# keyname;device obj.-instance;object-name;object-type;...\n";

std::vector<TBACnet_Var> Read(const std::string& bytes, bool ok = true) {
    std::vector<TBACnet_Var> list;
    std::string error;
    EXPECT_EQ(Read_EDE_Bytes(bytes, list, error), ok) << error;
    EXPECT_EQ(error.empty(), ok);
    return list;
}

std::vector<int> Instances(const std::vector<TBACnet_Var>& list) {
    std::vector<int> r;
    for (const auto& v : list) {
        r.push_back(v.object_instance);
    }
    return r;
}

TEST(EDE_Split, Sixteen_Fields_Trailing_Semicolon_And_Short_Lines) {
    auto f = Split_EDE_Line("k; 1 ;n;0;5;d;p;mi;ma;Y;N;hi;lo;st;62;vendor");
    EXPECT_EQ(f[1], "1");
    EXPECT_EQ(f[9], "Y");
    EXPECT_EQ(f[14], "62");
    EXPECT_EQ(f[15], "vendor");
    f = Split_EDE_Line("k;1;n;0;5;d;p;mi;ma;Y;N;hi;lo;st;62;vendor ;");
    EXPECT_EQ(f[15], "vendor");
    // More than 16 fields: the rest stays in field 16.
    f = Split_EDE_Line("k;1;n;0;5;d;p;mi;ma;Y;N;hi;lo;st;62;v1;v2");
    EXPECT_EQ(f[15], "v1;v2");
    // Only the mandatory fields: the instance stays in field 5.
    f = Split_EDE_Line("k;1;n;0;5");
    EXPECT_EQ(f[3], "0");
    EXPECT_EQ(f[4], "5");
    EXPECT_EQ(f[15], "");
    f = Split_EDE_Line("k;1;n;0;5;");
    EXPECT_EQ(f[4], "5");
    EXPECT_EQ(f[5], "");
    EXPECT_EQ(f[15], "");
    f = Split_EDE_Line("k;1;n;0;5;desc");
    EXPECT_EQ(f[5], "desc");
    EXPECT_EQ(f[15], "");
    f = Split_EDE_Line("lonely");
    EXPECT_EQ(f[0], "lonely");
}

TEST(EDE_Read, Marker_At_Line_6_Or_Further_Down) {
    const std::string objects = "a;1;A;0;10;desc a\n"
                                "b;1;B;3;11;desc b\n";
    // Standard layout: marker at line 6, captions at 7, data from 8.
    EXPECT_EQ(Instances(Read(Header + Marker + Captions + objects)), (std::vector<int>{10, 11}));
    // Marker at line 9 (three more lines before it): data from line 11.
    const std::string late = Header + "x\ny\nz\n" + Marker + Captions + objects;
    EXPECT_EQ(Instances(Read(late)), (std::vector<int>{10, 11}));
    // A second marker further down moves the start two lines below it.
    const std::string twice = late + "# mandatory second\nc;1;C;0;12\nd;1;D;0;13\n";
    EXPECT_EQ(Instances(Read(twice)), (std::vector<int>{13}));
    // With the marker at line 6, a later marker line does not matter.
    const std::string first = Header + Marker + Captions + objects + "# mandatory\nc;1;C;0;12\n";
    EXPECT_EQ(Instances(Read(first)), (std::vector<int>{10, 11, 12}));
    // "Mandatory" must be lower case; without a marker there are no objects.
    EXPECT_TRUE(Read(Header + "# Mandatory\n" + Captions + objects).empty());
}

TEST(EDE_Read, Short_Files_Are_Refused) {
    kt::Texts().Load_Default_Texts(); // the messages come from the text table
    Read("", false);
    Read("1\n2\n3\n4\n5\n6\n", false);
    Read("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n\r\n\r\n", true); // seven lines, the last empty
    std::vector<TBACnet_Var> list(3);
    std::string error;
    Temp_Dir dir;
    Write_File(dir / "short.csv", "a\nb\n");
    EXPECT_FALSE(Load_EDE_File(dir / "short.csv", list, error));
    EXPECT_TRUE(list.empty());
    EXPECT_NE(error.find("short.csv"), std::string::npos);
    EXPECT_FALSE(Load_EDE_File(dir / "none.csv", list, error));
    EXPECT_FALSE(error.empty());
}

TEST(EDE_Read, Fields_Types_And_Marks) {
    const std::string objects = "dev;1;Dev;8;1;device\n"            // device: dropped
                                "piv;1;Piv;48;2;positive;;;;N;Y\n"  // kept
                                "bo;1;Bo;4;3;output;;;;y;n;;;;;v\n" // commandable
                                "bad;1;Bad;x;4;type is no number\n" // dropped
                                "   \n"                             // blank line
                                "noinst;x;NoInst;0;;\n"             // instance -1
                                "lsz;;Lsz;22;6;\"quoted; text\"\n"; // quotes stay as they are
    const auto list = Read(Header + Marker + Captions + objects);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].object_type, 48);
    EXPECT_EQ(list[0].object_name, "Piv");
    EXPECT_FALSE(list[0].commandable);
    EXPECT_TRUE(list[0].support_COV);
    EXPECT_TRUE(list[0].import && list[0].read && !list[0].write);
    EXPECT_EQ(list[1].keyname, "bo");
    EXPECT_TRUE(list[1].commandable);
    EXPECT_TRUE(list[1].write);
    EXPECT_FALSE(list[1].support_COV);
    EXPECT_EQ(list[1].vendor_specific_address, "v");
    EXPECT_EQ(list[2].device_obj_instance, -1);
    EXPECT_EQ(list[2].object_instance, -1);
    EXPECT_EQ(list[3].description, "\"quoted");
    EXPECT_EQ(list[3].present_value_default, "text\"");
}

TEST(EDE_Read, Encodings_And_Line_Ends) {
    const std::string body = Header + Marker + Captions +
                             "t;1;Temp\xE9rature;0;7;Fl\xFC"
                             "ssig\n";
    // Windows-1252 without byte-order mark.
    auto list = Read(body);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].object_name, "Temp\xC3\xA9rature");
    EXPECT_EQ(list[0].description, "Fl\xC3\xBCssig");
    // UTF-8 with byte-order mark and CR LF line ends.
    std::string crlf =
        "\xEF\xBB\xBF" + Header + Marker + Captions + "t;1;Gr\xC3\xBC\xC3\x9F;0;7;d;\n";
    std::string converted;
    for (char c : crlf) {
        if (c == '\n') {
            converted += '\r';
        }
        converted += c;
    }
    list = Read(converted);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].object_name, "Gr\xC3\xBC\xC3\x9F");
    EXPECT_EQ(list[0].description, "d");
    // UTF-16 LE with byte-order mark.
    const std::string ascii = Header + Marker + Captions + "t;1;N;2;9;d\r\n";
    std::string utf16 = "\xFF\xFE";
    for (char c : ascii) {
        utf16 += c;
        utf16 += '\0';
    }
    list = Read(utf16);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].object_instance, 9);
}

TEST(EDE_Read, Big_Eu_Example) {
    const auto path = Shared_Fixture("ede/big-eu-2.2-example_EDE.csv");
    if (path.empty()) {
        GTEST_SKIP() << "third-party EDE samples absent";
    }
    std::vector<TBACnet_Var> list;
    std::string error;
    ASSERT_TRUE(Load_EDE_File(path, list, error)) << error;
    // Seven objects, the device object (type 8) dropped.
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[0].keyname, "Building03Room15Temperature");
    EXPECT_EQ(list[0].object_type, 0);
    EXPECT_EQ(list[0].object_instance, 4123);
    EXPECT_EQ(list[0].device_obj_instance, 10);
    EXPECT_EQ(list[0].vendor_specific_address, "T1.128.15");
    EXPECT_EQ(list[1].object_name, "Damper");
    EXPECT_TRUE(list[1].commandable);
    EXPECT_TRUE(list[1].write);
    EXPECT_FALSE(list[0].write);
    EXPECT_EQ(list[4].object_type, 14);
    EXPECT_EQ(list[4].stete_text_reference, "35");
    EXPECT_EQ(list[5].object_instance, 1000);
}

TEST(EDE_Read, Desigo_Style_Export) {
    const auto path = Shared_Fixture("ede/desigo-style_EDE.csv");
    if (path.empty()) {
        GTEST_SKIP() << "third-party EDE samples absent";
    }
    std::vector<TBACnet_Var> list;
    std::string error;
    ASSERT_TRUE(Load_EDE_File(path, list, error)) << error;
    // The "# mandatory" marker is line 4: data from line 6. Of the 202 objects the
    // device, programs, logs, schedules, calendars and proprietary types are dropped.
    EXPECT_EQ(list.size(), 150u);
    for (const auto& v : list) {
        EXPECT_NE(Object_Type_Name(v.object_type), std::nullopt) << v.keyname;
        EXPECT_GE(v.object_instance, 0) << v.keyname;
        EXPECT_FALSE(v.commandable) << v.keyname; // field 10 holds other data in this export
    }
    EXPECT_EQ(list[0].keyname, "Infra'AsSta");
    EXPECT_EQ(list[0].object_type, 19);
    EXPECT_EQ(list[0].object_instance, 4186111);
    const auto umlaut = std::find_if(list.begin(), list.end(), [](const TBACnet_Var& v) {
        return v.description.find("\xC3\xBC") != std::string::npos; // ü
    });
    EXPECT_NE(umlaut, list.end());
}

// ---- Exports of other shapes ------------------------------------------------------

struct Expected_Object {
    std::string name;
    int type;
    int instance;
    bool commandable;
    std::string description;
};

struct Export_Case {
    const char* file;
    char separator;
    bool by_captions;
    std::vector<Expected_Object> objects;
};

TEST(EDE_Read, Exports_Of_Other_Shapes) {
    Texts().Load_Default_Texts();
    const Export_Case cases[] = {
        // Comma-separated, no "#mandatory" line: read from the line after the captions.
        {"ede/comma_no_marker.csv",
         ',',
         true,
         {{"AHU1 Supply Air Temp", 0, 1, false, "Supply air, after heating coil"},
          {"AHU1 Supply Fan", 4, 2, true, "Supply fan command"},
          {"AHU1 Outside Air Damper", 1, 3, true, "Damper \"OA\" position"},
          {"AHU1 Filter Alarm", 3, 4, false, "Filter dirty"},
          {"AHU1 Mode", 19, 5, true, "Operating mode"}}},
        // 13 columns without present-value-default, every text in quotes.
        {"ede/semicolon_13_columns_quoted.csv",
         ';',
         true,
         {{"VAV 2.1 Zone Temp", 0, 21, false, "Zone temperature; open office"},
          {"VAV 2.1 Setpoint", 2, 22, true, "Zone setpoint"},
          {"VAV 2.1 Damper", 1, 23, true, "Damper \"primary\" air"},
          {"VAV 2.1 Occupancy", 3, 24, false, "Presence detector"},
          {"VAV 2.1 Energy", 46, 25, false, "Energy meter, kWh"}}},
        // 22 comma-separated columns: the sixteen standard ones and six more.
        {"ede/comma_22_columns.csv",
         ',',
         true,
         {{"Chiller 1 Leaving Water", 0, 101, false, "Leaving water, evaporator"},
          {"Chiller 1 Enable", 5, 102, true, "Chiller enable"},
          {"Chiller 1 Setpoint", 2, 103, true, "Leaving water setpoint"},
          {"Chiller 1 Stage", 14, 104, true, "Compressor stage"},
          {"Chiller 1 Runtime", 48, 105, false, "Runtime hours"}}},
    };
    for (const Export_Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<TBACnet_Var> list;
        EDE_Summary summary;
        std::string error;
        ASSERT_TRUE(Load_EDE_File(test::Fixture(c.file), list, summary, error)) << error;
        EXPECT_EQ(summary.layout.separator, c.separator);
        EXPECT_EQ(summary.layout.by_captions, c.by_captions);
        ASSERT_EQ(list.size(), c.objects.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Expected_Object& e = c.objects[i];
            EXPECT_EQ(list[i].object_name, e.name);
            EXPECT_EQ(list[i].object_type, e.type) << e.name;
            EXPECT_EQ(list[i].object_instance, e.instance) << e.name;
            EXPECT_EQ(list[i].commandable, e.commandable) << e.name;
            EXPECT_EQ(list[i].write, e.commandable) << e.name;
            EXPECT_EQ(list[i].description, e.description) << e.name;
        }
    }
}

TEST(EDE_Read, Fields_Follow_Their_Captions) {
    // The 13-column export: the fields after the missing present-value-default
    // come from the columns their captions name.
    std::vector<TBACnet_Var> list;
    EDE_Summary summary;
    std::string error;
    ASSERT_TRUE(
        Load_EDE_File(test::Fixture("ede/semicolon_13_columns_quoted.csv"), list, summary, error));
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list[0].keyname, "FL2.VAV21.ZT");
    EXPECT_EQ(list[0].device_obj_instance, 2101);
    EXPECT_EQ(list[0].present_value_default, "");
    EXPECT_EQ(list[0].hi_limit, "26");
    EXPECT_EQ(list[0].low_limit, "18");
    EXPECT_EQ(list[0].unit_code, "62");
    EXPECT_TRUE(list[0].support_COV);
    EXPECT_EQ(list[1].min_present_value, "15");
    EXPECT_EQ(list[1].max_present_value, "28");
    EXPECT_EQ(summary.layout.caption[9], "settable");
    EXPECT_EQ(summary.layout.column[9], 8);
    EXPECT_EQ(summary.layout.column[6], -1);

    // Variants of the captions and their letter case.
    EXPECT_EQ(EDE_Caption_Field("Device obj.-Instance"), 1);
    EXPECT_EQ(EDE_Caption_Field("device-obj-instance"), 1);
    EXPECT_EQ(EDE_Caption_Field(" COMMANDABLE "), 9);
    EXPECT_EQ(EDE_Caption_Field("settable"), 9);
    EXPECT_EQ(EDE_Caption_Field("# keyname"), 0);
    EXPECT_EQ(EDE_Caption_Field("supports COV"), 10);
    EXPECT_EQ(EDE_Caption_Field("commandValue"), -1);
}

TEST(EDE_Read, Summary_Says_What_Was_Detected) {
    Texts().Load_Default_Texts();
    std::vector<TBACnet_Var> list;
    EDE_Summary summary;
    std::string error;
    ASSERT_TRUE(Load_EDE_File(test::Fixture("ede/comma_22_columns.csv"), list, summary, error));
    EXPECT_EQ(summary.objects, 5);
    EXPECT_EQ(summary.left_out_type, 1);
    EXPECT_EQ(summary.left_out_types, (std::vector<int>{20}));
    EXPECT_EQ(summary.left_out_no_type, 1);
    EXPECT_EQ(summary.left_out_not_number, 1);
    const std::vector<std::string> lines = EDE_Summary_Lines(summary);
    const std::vector<std::string> expected = {
        Txt(750) + Txt(752),
        Txt(754) + "keyname, device obj.-instance, object-name, object-type, object-instance, "
                   "description, present-value-default, min-present-value, max-present-value, "
                   "commandable, supports COV, hi-limit, low-limit, state-text-reference, "
                   "unit-code, vendor-specific-address",
        Txt(755) + "5",
        Txt(756) + "1" + Txt(757) + "20)",
        Txt(758) + "1",
        Txt(759) + "1",
    };
    EXPECT_EQ(lines, expected);

    // A standard file says so.
    ASSERT_TRUE(Read_EDE_Bytes(Header + Marker + Captions + "a;1;A;0;10;d\nb;1;B;8;11\n", list,
                               summary, error));
    EXPECT_EQ(EDE_Summary_Lines(summary),
              (std::vector<std::string>{Txt(750) + Txt(751), Txt(753), Txt(755) + "1",
                                        Txt(756) + "1" + Txt(757) + "8)"}));
}

TEST(EDE_Read, Why_Nothing_Is_Listed) {
    Texts().Load_Default_Texts();
    struct Case {
        std::string text;
        EDE_Empty_Reason reason;
        int why_text;
    };
    const Case cases[] = {
        {Header + "x\ny\na;1;A;0;10\n", EDE_Empty_Reason::No_Start, 760},
        {Header + "# Mandatory\n" + Captions + "a;1;A;0;10\n", EDE_Empty_Reason::Marker_Case, 761},
        {Header + Marker + Captions, EDE_Empty_Reason::No_Data_Lines, 762},
        {Header + Marker + Captions + "d;1;D;8;1\nx;1;X;;2\n", EDE_Empty_Reason::All_Left_Out, 763},
    };
    for (const Case& c : cases) {
        std::vector<TBACnet_Var> list;
        EDE_Summary summary;
        std::string error;
        ASSERT_TRUE(Read_EDE_Bytes(c.text, list, summary, error)) << error;
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(summary.empty_reason, c.reason) << c.why_text;
        EXPECT_EQ(EDE_Summary_Lines(summary).back(), Txt(c.why_text));
    }
}

TEST(EDE_Read, Short_Export_With_Captions_And_Quotes) {
    // Three lines are enough when they name their columns; a quoted field may hold
    // the separator and doubled quotes, and text after the closing quote is kept.
    const std::string text = "keyname,object-name,object-type,object-instance,settable\n"
                             "k1,\"Hall, east\",0,7,N\n"
                             "k2,\"Fan \"\"A\"\"\" speed,2,8,Y\n";
    const auto list = Read(text);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].object_name, "Hall, east");
    EXPECT_EQ(list[0].object_instance, 7);
    EXPECT_EQ(list[1].object_name, "Fan \"A\"speed");
    EXPECT_TRUE(list[1].commandable);
    EXPECT_EQ(list[1].device_obj_instance, -1);

    // In the standard layout a ";" always splits, and a field entirely in quotes
    // loses them.
    const auto standard = Read(Header + Marker + Captions + "k;1;\"Boiler \"\"B1\"\"\";0;3;d\n");
    ASSERT_EQ(standard.size(), 1u);
    EXPECT_EQ(standard[0].object_name, "Boiler \"B1\"");
}

TEST(EDE_Read, Quoted_Fields_Hold_Line_Breaks) {
    // Quoted captions: quoted fields, in which line breaks of any kind belong to
    // the field and the row goes on. The data begin at line 9 (1-based).
    Texts().Load_Default_Texts();
    const std::string quoted_captions = "\"# keyname\";\"device obj.-instance\";\"object-name\";"
                                        "\"object-type\";\"object-instance\";\"description\"\n";
    struct Case {
        const char* name;
        std::string data;
        std::vector<std::string> names; // name|description of each object
        int unclosed_line; // 1-based, 0 when every quote is closed
        int data_lines;
    };
    const Case cases[] = {
        {"CR LF inside, CR LF ends", "a;1;\"two\r\nlines\";0;1;d\r\nb;1;B;0;2;e\r\n",
         {"two\r\nlines|d", "B|e"}, 0, 2},
        {"LF and CR inside", "a;1;\"x\ny\";0;1;\"p\rq\"\nb;1;B;0;2\n", {"x\ny|p\rq", "B|"}, 0, 2},
        {"separator, doubled quotes and an empty line inside",
         "a;1;\"l1;\n\"\"l2\"\"\n\nl4\";0;1;d\n", {"l1;\n\"l2\"\n\nl4|d"}, 0, 1},
        {"last row without line end", "a;1;A;0;1\nb;1;\"B\nb\";0;2;\"\n\"", {"A|", "B\nb|\n"}, 0, 2},
        // A quote that is never closed does not take the rest of the file: its row
        // is read to the end of the line (here without an object type).
        {"unclosed quote", "a;1;A;0;1\nb;1;\"open;0;2\nc;1;C;0;3\n", {"A|", "C|"}, 10, 3},
        {"unclosed quote in the last line", "a;1;A;0;1\nb;1;B;0;2;\"open", {"A|", "B|open"}, 10, 2},
        // The line named counts the lines of the rows before it, whatever their ends;
        // quotes after it are in pairs ("" is a quoted empty field).
        {"unclosed after rows over several lines",
         "a;1;\"x\r\ny\r\nz\";0;1\r\nb;1;\"v\rw\";0;2\rc;1;\"open;0;3\r\nd;1;D;0;4;\"\"\n",
         {"x\r\ny\r\nz|", "v\rw|", "D|"}, 14, 4},
        // A later quote closes the field, however far down (as CSV readers do).
        {"closed lines further down", "a;1;\"A\nb;1;B\";0;1\nc;1;C;0;2\n", {"A\nb;1;B|", "C|"}, 0,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TBACnet_Var> list;
        EDE_Summary summary;
        std::string error;
        ASSERT_TRUE(Read_EDE_Bytes(Header + Marker + quoted_captions + c.data, list, summary, error))
            << error;
        std::vector<std::string> names;
        for (const auto& v : list) {
            names.push_back(v.object_name + "|" + v.description);
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(summary.data_lines, c.data_lines);
        EXPECT_EQ(summary.unclosed_quote_line + 1, c.unclosed_line);
        std::string said = Txt(2640);
        said.replace(said.find("%1"), 2, std::to_string(c.unclosed_line));
        const std::vector<std::string> lines = EDE_Summary_Lines(summary);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), said), c.unclosed_line > 0 ? 1 : 0);
    }

    // A comma file reads its quoted fields the same way.
    const auto comma = Read("keyname,object-name,object-type,object-instance\r\n"
                            "k1,\"Hall,\r\neast\",0,7\r\nk2,West,0,8\r\n");
    ASSERT_EQ(comma.size(), 2u);
    EXPECT_EQ(comma[0].object_name, "Hall,\r\neast");
    EXPECT_EQ(comma[1].object_instance, 8);
}

TEST(EDE_Read, Line_Ends_Are_Found_Once_Whatever_Their_Kind) {
    // Only CR, mixed CR LF / LF / CR: the same objects.
    std::string lf = Header + Marker + Captions + "a;1;A;0;10\nb;1;B;3;11\n\nc;1;C;4;12";
    std::string cr = lf;
    std::replace(cr.begin(), cr.end(), '\n', '\r');
    std::string mixed = Header + Marker + Captions + "a;1;A;0;10\r\nb;1;B;3;11\r\rc;1;C;4;12\r\n";
    for (const std::string& text : {lf, cr, mixed}) {
        EXPECT_EQ(Instances(Read(text)), (std::vector<int>{10, 11, 12}));
    }
}

// ---- Appending -----------------------------------------------------------------

TBACnet_Var Var(int type, int instance, const std::string& name, bool commandable = false) {
    TBACnet_Var v;
    v.object_type = type;
    v.object_instance = instance;
    v.object_name = name;
    v.description = "d " + name;
    v.commandable = commandable;
    v.write = commandable;
    return v;
}

TEST(EDE_Append, Positions_Advance_By_NByte) {
    Access_Table read(Access_Kind::Read);
    Access_Table write(Access_Kind::Write);
    const std::vector<TBACnet_Var> list{Var(0, 1, "ai"), Var(3, 2, "bi"), Var(46, 3, "lav", true)};
    const auto r = Append_EDE_Objects(list, "192.168.0.9", 0, read, write);
    EXPECT_EQ(r.read_added, 3);
    EXPECT_EQ(r.write_added, 1);
    EXPECT_EQ(r.Left_Out(), 0);
    const std::vector<std::string> expected_read[] = {
        {"Y", "192.168.0.9", "Analog Input", "1", "Present Value (85)", "4", "N", "", "", "",
         "1000", "0", "0", "0", "N", "N", "", "ai - d ai"},
        {"Y", "192.168.0.9", "Binary Input", "2", "Present Value (85)", "1", "N", "", "", "",
         "1000", "0", "4", "0", "N", "N", "", "bi - d bi"},
        {"Y", "192.168.0.9", "Large Analog Value", "3", "Present Value (85)", "8", "N", "", "", "",
         "1000", "0", "5", "0", "N", "N", "", "lav - d lav"},
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(read.Row_Cells(i), expected_read[i]) << "read row " << i + 1;
    }
    EXPECT_EQ(read.Content_Rows(0), 3);
    const std::vector<std::string> expected_write{"Y",
                                                  "192.168.0.9",
                                                  "Large Analog Value",
                                                  "Double",
                                                  "3",
                                                  "Present Value (85)",
                                                  "0",
                                                  "8",
                                                  "N",
                                                  "",
                                                  "",
                                                  "",
                                                  "N",
                                                  "N",
                                                  "1000",
                                                  "0",
                                                  "0",
                                                  "0",
                                                  "N",
                                                  "N",
                                                  "",
                                                  "lav - d lav"};
    EXPECT_EQ(write.Row_Cells(0), expected_write);
    EXPECT_EQ(write.Content_Rows(0), 1);
}

TEST(EDE_Append, Append_Row_And_Next_Position_Of_A_Filled_Table) {
    Access_Table read(Access_Kind::Read);
    Access_Table write(Access_Kind::Write);
    auto fill = [&](int row, const char* device, const char* position, const char* nbyte) {
        read.Cell(row, Read_Col::Device) = device;
        read.Cell(row, Read_Col::Position) = position;
        read.Cell(row, Read_Col::NumByte) = nbyte;
    };
    fill(0, "10.0.0.1", "10", "4");
    fill(1, "10.0.0.1", "0", "2");
    fill(2, "10.0.0.1", "x", "100"); // not a number: not counted
    fill(4, "10.0.0.1", "500", "4"); // beyond the first free row: still counted
    fill(5, "10.0.0.1", "1", "1");
    const Append_Point p = Find_Append_Point(read, 0);
    EXPECT_EQ(p.row, 3);
    EXPECT_EQ(p.position, 504);
    fill(4, "10.0.0.1", "-5", "4");
    EXPECT_EQ(Find_Append_Point(read, 0).position, 14);
    // Rows 4, 5, 6 (0-based 3, 4, 5) are overwritten.
    const auto r = Append_EDE_Objects({Var(0, 1, "a"), Var(0, 2, "b"), Var(0, 3, "c")}, "10.0.0.2",
                                      0, read, write);
    EXPECT_EQ(r.first_read_row, 3);
    EXPECT_EQ(read.Cell(3, Read_Col::Position), "14");
    EXPECT_EQ(read.Cell(4, Read_Col::Position), "18");
    EXPECT_EQ(read.Cell(5, Read_Col::Instance), "3");
    EXPECT_EQ(read.Cell(5, Read_Col::Position), "22");
    EXPECT_EQ(read.Content_Rows(0), 6);

    // A hand-edited Position at the top of the integer range must not wrap around
    // to a negative sum (which would drop it and restart the positions at 0): the
    // next position lies past the data area, so the object is left out.
    Access_Table big(Access_Kind::Read);
    big.Cell(0, Read_Col::Device) = "10.0.0.1";
    big.Cell(0, Read_Col::Position) = "2147483647";
    big.Cell(0, Read_Col::NumByte) = "255";
    EXPECT_EQ(Find_Append_Point(big, 0).position, 2147483902LL);
    const auto past = Append_EDE_Objects({Var(0, 1, "a")}, "10.0.0.2", 0, big, write);
    EXPECT_EQ(past.read_past_end, 1);
    EXPECT_EQ(big.Cell(1, Read_Col::Position), "");
}

TEST(EDE_Append, No_Value_Past_Byte_1439) {
    // 541 Analog Inputs of 4 bytes from an empty table would end at byte 2163. The
    // first 360 fill bytes 0..1439; the rest are left out and counted, and a
    // one-byte object after them still finds no room.
    std::vector<TBACnet_Var> list;
    for (int i = 0; i < 541; ++i) {
        list.push_back(Var(0, i, "ai" + std::to_string(i)));
    }
    Access_Table read(Access_Kind::Read);
    Access_Table write(Access_Kind::Write);
    auto r = Append_EDE_Objects(list, "10.0.0.2", 0, read, write);
    EXPECT_EQ(r.read_added, 360);
    EXPECT_EQ(r.read_past_end, 181);
    EXPECT_EQ(r.read_left_out, 0);
    EXPECT_EQ(read.Cell(359, Read_Col::Position), "1436");
    EXPECT_EQ(read.Cell(360, Read_Col::Device), "");

    // Room for a smaller object after a larger one that does not fit: a Large
    // Analog Value (8 bytes) at 1436 is left out, the Binary Input (1 byte) after
    // it takes byte 1436.
    Access_Table part(Access_Kind::Read);
    part.Cell(0, Read_Col::Device) = "10.0.0.1";
    part.Cell(0, Read_Col::Position) = "0";
    part.Cell(0, Read_Col::NumByte) = "1436";
    r = Append_EDE_Objects({Var(46, 1, "lav"), Var(3, 2, "bi")}, "10.0.0.2", 0, part, write);
    EXPECT_EQ(r.read_past_end, 1);
    EXPECT_EQ(r.read_added, 1);
    EXPECT_EQ(part.Cell(1, Read_Col::Object_Type), "Binary Input");
    EXPECT_EQ(part.Cell(1, Read_Col::Position), "1436");

    // The object left out is named, with its type, instance and table, under
    // the counts of what went in.
    ASSERT_EQ(r.left_out.size(), 1u);
    EXPECT_EQ(r.left_out[0].name, "lav");
    EXPECT_EQ(r.left_out[0].object_instance, 1);
    EXPECT_TRUE(r.left_out[0].read_table && r.left_out[0].past_end);
    Texts().Load_Default_Texts();
    EXPECT_EQ(EDE_Append_Lines(r),
              (std::vector<std::string>{
                  "Imported: 1 objects into the read table, 0 into the write table.",
                  "Left out, because their bytes would pass byte 1439 of the data area:",
                  "lav (Large Analog Value, instance 1), read table"}));
}

TEST(EDE_Append, Marks_And_Overflow) {
    Access_Table read(Access_Kind::Read);
    Access_Table write(Access_Kind::Write);
    std::vector<TBACnet_Var> list;
    for (int i = 0; i < 6; ++i) {
        list.push_back(Var(4, i, "bo" + std::to_string(i), true));
    }
    list[1].import = false;
    list[2].read = false;
    list[3].write = false;
    for (int r = 0; r < Access_Row_Count - 2; ++r) {
        read.Cell(r, Read_Col::Device) = "1.1.1.1";
    }
    const auto result = Append_EDE_Objects(list, "1.1.1.2", 0, read, write);
    // Read: objects 0, 3, 4, 5 are marked; two rows are free.
    EXPECT_EQ(result.read_added, 2);
    EXPECT_EQ(result.read_left_out, 2);
    EXPECT_EQ(read.Cell(510, Read_Col::Instance), "0");
    EXPECT_EQ(read.Cell(511, Read_Col::Instance), "3");
    // Write: objects 0, 2, 4, 5.
    EXPECT_EQ(result.write_added, 4);
    EXPECT_EQ(result.write_left_out, 0);
    EXPECT_EQ(write.Cell(1, Write_Col::Instance), "2");
    EXPECT_EQ(write.Cell(3, Write_Col::Position), "3");
    EXPECT_EQ(write.Content_Rows(0), 4);
}

TEST(EDE_Append, Without_Device_Column_The_Object_Type_Is_The_Key) {
    // BACnet type 2 hides the device column: rows with an object type are taken,
    // so a second import with an empty address does not overwrite the first one.
    Access_Table read(Access_Kind::Read);
    Access_Table write(Access_Kind::Write);
    Append_EDE_Objects({Var(0, 1, "a"), Var(0, 2, "b")}, "", 2, read, write);
    const auto r = Append_EDE_Objects({Var(2, 3, "c")}, "", 2, read, write);
    EXPECT_EQ(r.first_read_row, 2);
    EXPECT_EQ(read.Cell(2, Read_Col::Position), "8");
    EXPECT_EQ(read.Content_Rows(2), 3);
}

TEST(EDE_Append, Device_Address_Check) {
    EXPECT_EQ(Check_EDE_Device_Address("192.168.0.1", 0), 0);
    EXPECT_EQ(Check_EDE_Device_Address("192.168.0", 0), 716);
    EXPECT_EQ(Check_EDE_Device_Address("192.168.0.1 ", 0), 716);
    EXPECT_EQ(Check_EDE_Device_Address("254", 1), 0);
    EXPECT_EQ(Check_EDE_Device_Address("255", 1), 717);
    EXPECT_EQ(Check_EDE_Device_Address("", 1), 717);
    EXPECT_EQ(Check_EDE_Device_Address("", 2), 0);
}

} // namespace
} // namespace kt
