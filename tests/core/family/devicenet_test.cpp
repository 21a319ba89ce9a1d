/*
 * Tests the DeviceNet network list and the byte offsets that belong to its slaves. The network
 * file gives the slaves in order with their input and output byte counts; the offsets file is read
 * against that list, its n-th node going to the n-th slave, which is why loading offsets needs
 * both paths. Checks return an empty string or the first message, while loading reports through a
 * Load_Result whether it was complete, partial or refused. Tests that need files write them to the
 * temporary directory or read the plant fixtures.
 */
#include "family/devicenet/devicenet_network.h"
#include "family/devicenet/devicenet_offsets.h"

#include <gtest/gtest.h>

#include "test_support.h"
#include "texts/text_table.h"

namespace kt::family {
namespace {

using test::Read_File;
using test::Temp_Dir;
using test::Write_File;

class DeviceNet : public ::testing::Test {
protected:
    void SetUp() override { Texts().Load_Default_Texts(); }
    Temp_Dir dir;
    // Both paths are built from dir, so dir must stay declared above them: members are initialised
    // in order of declaration.
    std::filesystem::path net = dir / "DeviceNet_Master_Network.xml";
    std::filesystem::path off = dir / DeviceNet_Offset_File_Name;
};

// The "0 or 63" and "0 or 65535" in the messages name the two ends of a range, not two permitted
// values: ID 5 and a byte count of 1 both pass.
TEST_F(DeviceNet, NetworkChecksGiveTheFirstMessage) {
    struct Case {
        std::vector<Row> rows;
        std::string message;
    };
    const Case cases[] = {
        {{{"64", "1", "1", ""}}, "Error in row 1!! ID must be 0 or 63"},
        {{{"0", "65535", "0", ""}, {"63", "0", "65535", ""}}, ""},
        {{{"1", "1", "1", ""}, {"1", "65536", "1", ""}},
         "Error in row 2!! Number Byte IN must be 0 or 65535"},
        {{{"1", "-1", "1", ""}}, "Error in row 1!! Number Byte IN must be 0 or 65535"},
        {{{"1", "1", "x", ""}}, "Error in row 1!! Number Byte OUT must be 0 or 65535"},
        {{{"5", "1", "1", ""}, {"5", "2", "2", ""}}, ""}, // the same ID twice passes
        // Below the first empty ID nothing is checked.
        {{{"1", "1", "1", ""}, {" ", "", "", ""}, {"99", "1", "1", ""}}, ""},
    };
    for (const Case& c : cases) {
        File_Data data = Reset_Data(DeviceNet_Network_File());
        // Only the first rows are replaced. The rest keep the empty ID from Reset_Data, which ends
        // the list for the check.
        std::copy(c.rows.begin(), c.rows.end(), data.tables[0].begin());
        EXPECT_EQ(DeviceNet_Network_Check(data), c.message);
    }
}

// With all 64 rows filled there is no empty ID to end the list, so check, save and load must stop
// at the end of the table and still include its last row.
TEST_F(DeviceNet, NetworkFullTableIsCheckedAndSavedToTheLastRow) {
    const File& file = DeviceNet_Network_File();
    File_Data data = Reset_Data(file);
    // IDs 0 to 63 use up the whole legal range, so row index 63 is the only one that can be at
    // fault below.
    for (int r = 0; r < 64; ++r) {
        data.tables[0][static_cast<std::size_t>(r)] = {std::to_string(r), "2", "4",
                                                       "slave " + std::to_string(r)};
    }
    // The fault is in the last row, which proves that the check gets that far. Index 63 is
    // reported as row 64.
    data.tables[0][63][DeviceNet_Net_Col::NB_OUT] = "70000";
    EXPECT_EQ(DeviceNet_Network_Check(data), "Error in row 64!! Number Byte OUT must be 0 or 65535");
    data.tables[0][63][DeviceNet_Net_Col::NB_OUT] = "4";
    ASSERT_TRUE(Save_File(file, data, net));
    // A separate File_Data, so the last row compared below can come only from the saved file.
    File_Data back;
    const Load_Result r = Load_DeviceNet_Network(net, back);
    EXPECT_TRUE(r.Complete()) << r.message;
    EXPECT_EQ(back.tables[0][63], (Row{"63", "2", "4", "slave 63"}));
}

// Row index 2 is left empty, so the filled row with ID 4 after it is not written: an empty ID ends
// the list, it is not skipped over.
TEST_F(DeviceNet, NetworkSavesRowsUpToTheFirstEmptyId) {
    const File& file = DeviceNet_Network_File();
    File_Data data = Reset_Data(file);
    data.tables[0][0] = {"1", "8", "4", "Drive & pump"};
    data.tables[0][1] = {"2", "0", "2", ""};
    data.tables[0][3] = {"4", "1", "1", "not saved"};
    EXPECT_EQ(File_Text(file, data),
              "<DeviceNet_Master_Net>\n"
              "  <row ID=\"1\" NB_IN=\"8\" NB_OUT=\"4\" Mnemonic=\"Drive &amp; pump\" />\n"
              "  <row ID=\"2\" NB_IN=\"0\" NB_OUT=\"2\" Mnemonic=\"\" />\n"
              "</DeviceNet_Master_Net>\n");
}

// A missing attribute or unreadable XML refuses the file, whereas too many rows give a partial
// load with a message.
TEST_F(DeviceNet, NetworkFaultsKeepTheWindowClosedButALongListOpens) {
    struct Case {
        std::string xml;
        Load_Result::Status status;
        std::string message_part;
    };
    std::string long_list;
    // 65 rows are one more than the table holds, so loading stops at row 65. The repeated ID is
    // not what gets reported.
    for (int i = 0; i < 65; ++i) {
        long_list += "<row ID='1' NB_IN='1' NB_OUT='1' Mnemonic=''/>";
    }
    using S = Load_Result::Status;
    const Case cases[] = {
        {"<R><row ID='1' NB_IN='1' NB_OUT='1' Mnemonic=''/><row ID='2' NB_IN='1' Mnemonic=''/></R>",
         S::Refused, "row 2 of \"DeviceNet_Master_Net\" lacks the attribute \"NB_OUT\""},
        {"<R><row ID='1'", S::Refused, "cannot be read"},
        {"<R>" + long_list + "</R>", S::Partial, "loading stopped at row 65"},
    };
    for (const Case& c : cases) {
        Write_File(net, c.xml);
        File_Data data;
        const Load_Result r = Load_DeviceNet_Network(net, data);
        EXPECT_EQ(r.status, c.status) << c.xml;
        EXPECT_NE(r.message.find(c.message_part), std::string::npos) << r.message;
        // In the first case row 1 was well formed, yet nothing of it may remain after a refusal.
        // The cell is read by index, so a refused load must still leave a table with rows in data.
        if (r.status == S::Refused) {
            EXPECT_EQ(data.tables[0][0][0], "");
        }
    }
}

// ---- Offsets -------------------------------------------------------------------

std::string Network(const std::vector<std::array<const char*, 3>>& slaves) {
    // Each slave is given as ID, NB_IN and NB_OUT in text form, so a case can also pass an ID that
    // is no number. The values go into the XML unescaped and must not contain quotes or markup
    // characters.
    std::string xml = "<DeviceNet_Master_Net>";
    for (const auto& s : slaves) {
        xml += std::string("<row ID='") + s[0] + "' NB_IN='" + s[1] + "' NB_OUT='" + s[2] +
               "' Mnemonic='m'/>";
    }
    return xml + "</DeviceNet_Master_Net>";
}

TEST_F(DeviceNet, OffsetsLoadPerSlaveInListOrderAndGrowWithTheByteCounts) {
    // The second of three slaves was removed from the network: the former third
    // slave takes the second Nodo_DNET. Its byte counts grew: the old bytes stay,
    // the new ones are "None"; rows and nodes beyond the list are ignored.
    Write_File(net, Network({{"5", "1", "2"}, {"9", "2", "3"}}));
    // The first node has two input rows for a slave with one input byte, so the row with mnemonic
    // x is dropped. The third node has no ByteOUT, which would refuse the load if a slave used it;
    // with two slaves it is never needed.
    Write_File(off, "<Define_Offset>"
                    "<Nodo_DNET><ByteIN><row Offset='0' Mnemonic='a'/><row Offset='1' Mnemonic='x'/>"
                    "</ByteIN><ByteOUT><row Offset='10' Mnemonic='b'/><row Offset='None' Mnemonic=''/>"
                    "</ByteOUT></Nodo_DNET>"
                    "<Nodo_DNET><ByteIN><row Offset='20' Mnemonic='c'/></ByteIN>"
                    "<ByteOUT><row Offset='30' Mnemonic='d'/></ByteOUT></Nodo_DNET>"
                    "<Nodo_DNET><ByteIN/></Nodo_DNET>"
                    "</Define_Offset>");
    DeviceNet_Offsets dn;
    const Load_Result r = Load_DeviceNet_Offsets(net, off, dn);
    ASSERT_TRUE(r.Complete()) << r.message;
    ASSERT_EQ(dn.slaves.size(), 2u);
    // slave_rows keeps the network row as text beside the parsed slave of the same index.
    EXPECT_EQ(dn.slave_rows[1], (Row{"9", "2", "3", "m"}));
    EXPECT_EQ(dn.slaves[0].SL_ByteIN, (std::vector<std::string>{"0"}));
    // The _M lists hold the mnemonics, index for index with the offsets.
    EXPECT_EQ(dn.slaves[0].SL_ByteOUT_M, (std::vector<std::string>{"b", ""}));
    EXPECT_EQ(dn.slaves[1].ID, 9);
    EXPECT_EQ(dn.slaves[1].SL_ByteIN, (std::vector<std::string>{"20", "None"}));
    // The slave now has three output bytes but only one stored row: 30 is kept and two "None" are
    // added.
    EXPECT_EQ(dn.slaves[1].SL_ByteOUT, (std::vector<std::string>{"30", "None", "None"}));
}

// Load, check and write must form a round trip without any change. The text is compared whole, so
// the fixture has to be in exactly the layout that Offset_File_Text produces.
TEST_F(DeviceNet, RealisticOffsetsPassAndResaveUnchanged) {
    const auto net_file = test::Fixture("family/plant/DeviceNet_Master_Network.xml");
    const auto off_file = test::Fixture("family/plant/" + std::string(DeviceNet_Offset_File_Name));
    DeviceNet_Offsets dn;
    ASSERT_TRUE(Load_DeviceNet_Offsets(net_file, off_file, dn).Complete());
    ASSERT_EQ(dn.slaves.size(), 3u);
    EXPECT_EQ(Check_Data(dn), "");
    EXPECT_EQ(Offset_File_Text(dn), Read_File(off_file));
}

TEST_F(DeviceNet, OffsetLoadFaultsKeepTheWindowClosed) {
    struct Case {
        std::string network;
        // Empty means that no offsets file exists for the case.
        std::string offsets;
        std::string message_part;
    };
    // An absent NB_IN is reported here as not being an integer, while Load_DeviceNet_Network names
    // a missing attribute as such. In the cases without offsets the fault must come from the
    // network file, since a missing offsets file alone is accepted.
    const Case cases[] = {
        {Network({{"5", "1", "1"}, {"x", "1", "1"}}), "",
         "row 2 of \"DeviceNet_Master_Net\": \"ID\" is not an integer"},
        {"<R><row ID='5' NB_OUT='1' Mnemonic=''/></R>", "", "\"NB_IN\" is not an integer"},
        {Network({{"5", "1", "1"}}), "<D><Nodo_DNET><ByteIN/></Nodo_DNET></D>",
         "Nodo_DNET 1: the element \"ByteOUT\" is missing"},
        {Network({{"5", "1", "1"}}),
         "<D><Nodo_DNET><ByteIN><row Offset='1'/></ByteIN><ByteOUT/></Nodo_DNET></D>",
         "row 1 of \"Nodo_DNET 1 ByteIN\" lacks the attribute \"Mnemonic\""},
        {Network({{"5", "1", "1"}}), "<D><Nodo_DNET>", "cannot be read"},
    };
    for (const Case& c : cases) {
        Write_File(net, c.network);
        // Removes the offsets of the previous case, which would otherwise be read in a case that
        // has none.
        std::filesystem::remove(off);
        if (!c.offsets.empty()) {
            Write_File(off, c.offsets);
        }
        DeviceNet_Offsets dn;
        const Load_Result r = Load_DeviceNet_Offsets(net, off, dn);
        EXPECT_EQ(r.status, Load_Result::Status::Refused) << c.offsets;
        EXPECT_NE(r.message.find(c.message_part), std::string::npos) << r.message;
    }
}

// Offsets are compared by value, so 1439 and 0x59F collide. "None", negative numbers and text such
// as "abc" claim no byte, and 1440 lies just past the array. Byte positions count from 0 within
// the slave: in the first case the second "10" is the third entry of ID 7, hence Byte = 2.
TEST_F(DeviceNet, OutputOffsetsAreUniqueOverTheArray) {
    const auto slave = [](int id, std::vector<std::string> in, std::vector<std::string> out) {
        TSlave_DN s;
        s.ID = static_cast<std::uint8_t>(id);
        // The mnemonic lists must be sized before the moves below, because in and out no longer
        // have a dependable size afterwards.
        s.SL_ByteIN_M.resize(in.size());
        s.SL_ByteOUT_M.resize(out.size());
        s.SL_ByteIN = std::move(in);
        s.SL_ByteOUT = std::move(out);
        return s;
    };
    struct Case {
        std::vector<TSlave_DN> slaves;
        std::string message;
    };
    const std::string same =
        "Error in ByteOUT! The same byte of BACnet Master is used in two bytes DeviceNet\n\r";
    const Case cases[] = {
        {{slave(5, {}, {"10"}), slave(7, {}, {"None", "0", "10"})},
         same + "(First ID = 5 Byte = 0, Second ID = 7 Byte = 2)"},
        {{slave(5, {"10", "10"}, {"11"}), slave(7, {"10"}, {"12"})}, ""}, // inputs may share
        {{slave(1, {}, {"0", "1439", "None", "-3", "abc"}), slave(2, {}, {"$10"})}, ""},
        {{slave(1, {}, {"1439"}), slave(2, {}, {"0x59F"})},
         same + "(First ID = 1 Byte = 0, Second ID = 2 Byte = 0)"},
        {{slave(1, {}, {"0"}), slave(3, {}, {"None", "1440"})},
         "Error in ByteOUT! The offset lies outside the BACnet array (0..1439)\n\r(ID = 3 Byte = 1, "
         "Offset = 1440)"},
    };
    for (const Case& c : cases) {
        DeviceNet_Offsets dn;
        // Only slaves is filled and slave_rows stays empty, so the result must follow from the
        // slaves alone.
        dn.slaves = c.slaves;
        EXPECT_EQ(Check_Data(dn), c.message);
    }
}

// A slave without any offset still gets its node, and one without input bytes an empty ByteIN.
// Nodes are matched to slaves by position, so leaving one out would shift the offsets of the
// slaves after it.
TEST_F(DeviceNet, OffsetsSaveOneNodePerSlaveWithNoneKept) {
    Write_File(net, Network({{"3", "1", "2"}, {"4", "0", "1"}}));
    DeviceNet_Offsets dn;
    // No offsets file exists yet. The load is complete all the same and sets each byte to "None"
    // with an empty mnemonic.
    ASSERT_TRUE(Load_DeviceNet_Offsets(net, off, dn).Complete());
    dn.slaves[1].SL_ByteOUT[0] = "7";
    dn.slaves[1].SL_ByteOUT_M[0] = "Valve";
    EXPECT_EQ(Check_Data(dn), "");
    ASSERT_TRUE(Save_Offset_Slave_DN(off, dn));
    EXPECT_EQ(Read_File(off), "<Define_Offset>\n"
                              "  <Nodo_DNET>\n"
                              "    <ByteIN>\n"
                              "      <row Offset=\"None\" Mnemonic=\"\" />\n"
                              "    </ByteIN>\n"
                              "    <ByteOUT>\n"
                              "      <row Offset=\"None\" Mnemonic=\"\" />\n"
                              "      <row Offset=\"None\" Mnemonic=\"\" />\n"
                              "    </ByteOUT>\n"
                              "  </Nodo_DNET>\n"
                              "  <Nodo_DNET>\n"
                              "    <ByteIN />\n"
                              "    <ByteOUT>\n"
                              "      <row Offset=\"7\" Mnemonic=\"Valve\" />\n"
                              "    </ByteOUT>\n"
                              "  </Nodo_DNET>\n"
                              "</Define_Offset>\n");
}

} // namespace
} // namespace kt::family
