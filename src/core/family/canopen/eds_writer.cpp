/*
 * Turns the PDO and SDO rows of a configuration into the text of a CANopen EDS file. Eds_Text cuts
 * both PDO lists to the supported length, groups the SDO rows by index, and then sends everything
 * through one Writer: general sections, object lists, and one section for each object and
 * sub-index. The lists and the sections are produced by separate code from the same vectors and
 * base indexes, so a change to one side needs the same change on the other. Check_Eds_Sdo_Rows is
 * not called by Eds_Text; a caller that needs unique object sections has to run it first.
 */
#include "family/canopen/eds_writer.h"

#include "common/text.h"
#include "texts/text_table.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <initializer_list>

namespace kt {
namespace {

constexpr const char* Eds_File_Name = "BACnetMaster_CANopen.eds";
constexpr const char* Description = "Converter BACnet Master / CANopen";
constexpr const char* Product_Number = "462";
constexpr const char* Order_Code = "DV30462";

// Element i names the data bytes of receive PDO i + 1, with the byte number appended by
// Data_Objects. The order is not alphabetical ("i" follows "k"), so sorting the list would rename
// objects. Raising Eds_Max_Pdos without adding names would leave null pointers at the end of the
// array, which Data_Objects would then append to a string.
constexpr std::array<const char*, Eds_Max_Pdos> Rpdo_Names{
    "b",  "c",  "d",  "e",  "f",  "g",  "h",  "j",  "k",  "i",  "aa", "ab", "ac", "ad", "ae",
    "af", "ag", "ah", "ai", "al", "am", "an", "ao", "ap", "aq", "ar", "as", "at", "au", "av"};
// No name stands in both lists, so the byte names of the two directions cannot collide: "l3" is
// byte 3 of the first transmit PDO, "b3" byte 3 of the first receive PDO.
constexpr std::array<const char*, Eds_Max_Pdos> Tpdo_Names{
    "l",  "m",  "n",  "o",  "p",  "q",  "r",  "s",  "t",  "u",  "ca", "cb", "cc", "cd", "ce",
    "cf", "cg", "ch", "ci", "cl", "cm", "cn", "co", "cp", "cq", "cr", "cs", "ct", "cu", "cv"};

// x as upper-case hexadecimal of at least `digits` digits (a negative number as
// its 32-bit two's complement).
std::string Hex(std::int64_t x, int digits) {
    char buf[32];
    // The cast to 32 bits comes first; widening a negative number directly would print sixteen
    // digits, while -1 now gives FFFFFFFF. The width is only a minimum: 300 with two digits gives
    // 12C, so callers must keep values within the field they fill.
    std::snprintf(buf, sizeof buf, "%0*llX", digits,
                  static_cast<unsigned long long>(static_cast<std::uint32_t>(x)));
    return buf;
}
std::string H2(std::int64_t x) {
    return Hex(x, 2);
}
std::string H4(std::int64_t x) {
    return Hex(x, 4);
}
std::string H8(std::int64_t x) {
    return Hex(x, 8);
}
std::string D(std::int64_t x) {
    return std::to_string(x);
}
// A sub-index in a section name: hexadecimal without leading zeros, as EDS
// readers read it ("[2200subC]" is sub-index 12).
std::string Sub(std::int64_t x) {
    return Hex(x, 1);
}

// Collects the whole file in one string. Text is added to it by Line alone, and that is what keeps
// CR LF at the end of every line.
class Writer {
public:
    void Line(const std::string& text) {
        text_ += text;
        text_ += "\r\n";
    }
    void Lines(std::initializer_list<const char*> lines) {
        for (const char* l : lines) {
            Line(l);
        }
    }
    // A section: its header, its lines and the empty line that ends it.
    void Section(const std::string& name, std::initializer_list<std::string> lines,
                 bool end_with_empty = true) {
        Line("[" + name + "]");
        for (const std::string& l : lines) {
            Line(l);
        }
        // Without the empty line, the next section's header follows directly on this section's
        // last entry.
        if (end_with_empty) {
            Line("");
        }
    }
    // Moves the text out, so this has to be the last call on a Writer.
    std::string Take() { return std::move(text_); }

private:
    std::string text_;
};

// The objects every file contains, whatever the configuration. They must match the lists in
// Eds_Text: 1000, 1001 and 1018 are listed there as mandatory, the other eight as optional. Adding
// an object here also means changing that list, its count of 8 and the running number that starts
// at 9.
void Fixed_Objects(Writer& w) {
    w.Section("1000", {"ParameterName=Device Type", "ObjectType=0x07", "DataType=0x0007",
                       "AccessType=const", "DefaultValue=0x000101A4", "PDOMapping=0"});
    w.Section("1001", {"ParameterName=Error Register", "ObjectType=0x07", "DataType=0x0005",
                       "AccessType=ro", "DefaultValue=0x00", "PDOMapping=0"});
    w.Section("1005", {"ParameterName=COB-ID SYNC", "ObjectType=0x07", "DataType=0x0007",
                       "AccessType=rw", "DefaultValue=0x80000080", "PDOMapping=0"});
    w.Section("1006", {"ParameterName=Communication Cycle Period", "ObjectType=0x07",
                       "DataType=0x0007", "AccessType=rw", "DefaultValue=0x00000000",
                       "PDOMapping=0"});
    w.Section("1008", {"ParameterName=Manufacturer Device Name", "ObjectType=0x07",
                       "DataType=0x0009", "AccessType=const", "DefaultValue=s1", "PDOMapping=0"});
    w.Section("1014", {"ParameterName=COB-ID EMCY", "ObjectType=0x07", "DataType=0x0007",
                       "AccessType=ro", "DefaultValue=$NODEID+0x80", "PDOMapping=0"});
    // SubNumber counts sub0 as well, while the default value of sub0 is the highest sub-index: two
    // consumer entries give SubNumber=3 and 0x02. The loop below must stay in step with both.
    w.Section("1016",
              {"SubNumber=3", "ParameterName=Heartbeat Consumer Entries", "ObjectType=0x08"});
    w.Section("1016sub0", {"ParameterName=Number of Entries", "ObjectType=0x07",
                           "DataType=0x0005", "AccessType=ro", "DefaultValue=0x02",
                           "PDOMapping=0"});
    for (int k = 1; k <= 2; ++k) {
        w.Section("1016sub" + D(k),
                  {"ParameterName=Consumer Heartbeat Time " + D(k), "ObjectType=0x07",
                   "DataType=0x0007", "AccessType=rw", "DefaultValue=0x00000000",
                   "PDOMapping=0"});
    }
    w.Section("1017", {"ParameterName=Producer Heartbeat Time", "ObjectType=0x07",
                       "DataType=0x0006", "AccessType=rw", "DefaultValue=0x000003E8",
                       "PDOMapping=0"});
    w.Section("1018", {"SubNumber=5", "ParameterName=Identity Object", "ObjectType=0x09"});
    w.Section("1018sub0", {"ParameterName=number of entries", "ObjectType=0x07",
                           "DataType=0x0005", "AccessType=ro", "DefaultValue=0x4",
                           "PDOMapping=0"});
    const std::array<const char*, 4> identity{"Vendor Id", "Product Code", "Revision number",
                                              "Serial number"};
    // The array index starts at 0 but sub0 is taken by the number of entries, so the names go to
    // sub1 to sub4. With sub0 that makes the SubNumber=5 written above.
    for (std::size_t k = 0; k < identity.size(); ++k) {
        w.Section("1018sub" + D(static_cast<std::int64_t>(k + 1)),
                  {std::string("ParameterName=") + identity[k], "ObjectType=0x07",
                   "DataType=0x0007", "AccessType=ro", "PDOMapping=0"});
    }
    w.Section("1029", {"SubNumber=2", "ParameterName=Error Behaviour", "ObjectType=0x08"});
    w.Section("1029sub0", {"ParameterName=Number of Entries", "ObjectType=0x07",
                           "DataType=0x0005", "AccessType=ro", "DefaultValue=1",
                           "PDOMapping=0"});
    w.Section("1029sub1", {"ParameterName=Communication Error", "ObjectType=0x07",
                           "DataType=0x0005", "AccessType=rw", "DefaultValue=0x0",
                           "PDOMapping=0"});
    w.Section("1280",
              {"SubNumber=4", "ParameterName=Client SDO Parameter 1", "ObjectType=0x09"});
    w.Section("1280sub0", {"ParameterName=Number of Entries", "ObjectType=0x07",
                           "DataType=0x0005", "AccessType=ro", "DefaultValue=0x03",
                           "PDOMapping=0"});
    w.Section("1280sub1", {"ParameterName=COB-ID Client -> Server", "ObjectType=0x07",
                           "DataType=0x0007", "AccessType=rw", "PDOMapping=0"});
    w.Section("1280sub2", {"ParameterName=COB-ID Server -> Client", "ObjectType=0x07",
                           "DataType=0x0007", "AccessType=rw", "PDOMapping=0"});
    // The last fixed section is not followed by an empty line.
    w.Section("1280sub3",
              {"ParameterName=Node ID of the SDO Server", "ObjectType=0x07", "DataType=0x0005",
               "AccessType=rw", "PDOMapping=0"},
              false);
}

// Serves both directions; only the base index and the name differ. PDO i takes object base + i, so
// the third receive PDO (i = 2, base 0x1400) becomes 1402 with a parameter name ending in 3.
void Communication_Parameters(Writer& w, const std::vector<Eds_Pdo>& pdos, int base,
                              const char* name) {
    for (std::size_t i = 0; i < pdos.size(); ++i) {
        const std::string c = H4(base + static_cast<int>(i));
        w.Section(c, {"SubNumber=4", std::string("ParameterName=") + name + D(i + 1),
                      "ObjectType=0x09"});
        w.Section(c + "sub0", {"ParameterName=Number of Entries", "ObjectType=0x07",
                               "DataType=0x0005", "AccessType=ro", "DefaultValue=0x03",
                               "PDOMapping=0"});
        // H8 always fills eight digits: 0x201 is written as 0x00000201. A COB-ID with its top bit
        // set is negative in Cob_Id and still comes out right, -2147483135 as 0x80000201.
        w.Section(c + "sub1", {"ParameterName=COB-ID", "ObjectType=0x07", "DataType=0x0007",
                               "AccessType=rw", "DefaultValue=0x" + H8(pdos[i].Cob_Id),
                               "PDOMapping=0"});
        w.Section(c + "sub2", {"ParameterName=Transmission Type", "ObjectType=0x07",
                               "DataType=0x0005", "AccessType=rw", "DefaultValue=0xFE",
                               "PDOMapping=0"});
        w.Section(c + "sub3", {"ParameterName=Inhibit Time", "ObjectType=0x07",
                               "DataType=0x0006", "AccessType=rw", "DefaultValue=0x0",
                               "PDOMapping=0"});
    }
}

// `numbered`: the parameter name carries the PDO's number (transmit mapping).
void Mapping_Parameters(Writer& w, const std::vector<Eds_Pdo>& pdos, int base, int data_base,
                        const char* name, bool numbered) {
    for (std::size_t i = 0; i < pdos.size(); ++i) {
        // Has to be 0..255. A larger value would need a third digit in H2, and the mapping values
        // below would no longer be eight digits long.
        const std::int64_t d = pdos[i].Dimension;
        const std::string m = H4(base + static_cast<int>(i));
        // One more than the Dimension, because sub0 counts too: Dimension 8 gives SubNumber=9 and
        // 0x08 in sub0. Dimension 0 leaves the object with sub0 alone.
        w.Section(m, {"SubNumber=" + D(d + 1),
                      std::string("ParameterName=") + name + (numbered ? " " + D(i + 1) : ""),
                      "ObjectType=0x09"});
        w.Section(m + "sub0", {"ParameterName=Number of Entries", "ObjectType=0x07",
                               "DataType=0x0005", "AccessType=ro", "DefaultValue=0x" + H2(d),
                               "PDOMapping=0"});
        for (std::int64_t j = 1; j <= d; ++j) {
            // Each data byte is mapped on its own. The value is made of the data object's index
            // (four digits), its sub-index (two) and the length in bits (08): byte 3 of the second
            // transmit PDO gives 0x7051, 03 and 08, hence 0x70510308. The section name counts in
            // hexadecimal but the parameter name in decimal, so entry 10 stands in "1A00subA".
            w.Section(m + "sub" + Sub(j),
                      {"ParameterName=Mapping Entry " + D(j), "ObjectType=0x07", "DataType=0x0007",
                       "AccessType=ro",
                       "DefaultValue=0x" + H4(data_base + static_cast<int>(i)) + H2(j) + "08",
                       "PDOMapping=0"});
        }
    }
}

// Writes the objects that the mapping entries point at. The base and the PDO list must be the ones
// given to Mapping_Parameters as data_base and pdos, or the mappings would refer to objects that
// do not exist.
void Data_Objects(Writer& w, const std::vector<Eds_Pdo>& pdos, int base, const char* name,
                  const std::array<const char*, Eds_Max_Pdos>& entry_names,
                  const char* sub0_access, const char* entry_access) {
    for (std::size_t i = 0; i < pdos.size(); ++i) {
        const std::int64_t d = pdos[i].Dimension;
        const std::string o = H4(base + static_cast<int>(i));
        w.Section(o, {"SubNumber=" + D(d + 1), std::string("ParameterName=") + name + D(i + 1),
                      "ObjectType=0x08"});
        w.Section(o + "sub0", {"ParameterName=Number of Entries", "ObjectType=0x07",
                               "DataType=0x0005", std::string("AccessType=") + sub0_access,
                               "DefaultValue=0x" + H2(d), "PDOMapping=0"});
        for (std::int64_t j = 1; j <= d; ++j) {
            // One unsigned 8-bit entry per byte, marked as mappable by PDOMapping=1. The name
            // joins the PDO's letters and the byte number, so byte 2 of the first receive PDO is
            // "b2".
            w.Section(o + "sub" + Sub(j),
                      {std::string("ParameterName=") + entry_names[i] + D(j), "ObjectType=0x07",
                       "DataType=0x0005", std::string("AccessType=") + entry_access,
                       "DefaultValue=0x00", "PDOMapping=1"});
        }
    }
}

// Relies on the sub-entries being sorted by sub-index, as Build_Index_List leaves them: the first
// one tells whether sub0 exists and the last one gives the largest sub-index.
void Manufacturer_Objects(Writer& w, const std::vector<SDO_Index>& indexes) {
    for (const SDO_Index& idx : indexes) {
        const std::vector<SDO_Sub_Type>& s = idx.Sub_Indexs;
        // front() and back() below need at least one entry. Build_Index_List adds an index only
        // together with its first sub-entry, so its lists do not take this branch.
        if (s.empty()) {
            continue;
        }
        const std::string name = H4(idx.Index);
        // A sub0 is made up only when no row supplies one. Rows for sub-indexes 1, 2 and 5 give
        // SubNumber=4 and a sub0 of 0x05; rows for 0 and 1 give SubNumber=2 and no extra section.
        const bool generated_sub0 = s.front().Sub != 0;
        const std::int64_t n = static_cast<std::int64_t>(s.size());
        w.Section(name, {"SubNumber=" + D(generated_sub0 ? n + 1 : n), "ParameterName=App Vars",
                         "ObjectType=0x9"});
        if (generated_sub0) {
            w.Section(name + "sub0",
                      {"ParameterName=Largest Sub-Index supported", "ObjectType=0x7",
                       "DataType=0x0005", "AccessType=ro", "DefaultValue=0x" + H2(s.back().Sub),
                       "PDOMapping=0"});
        }
        for (const SDO_Sub_Type& e : s) {
            // Type, limits and default follow the byte count and must change together. 1 and 2
            // bytes select the 8-bit and 16-bit types; every other count keeps these 32-bit
            // values.
            const char* type = "DataType=0x0007";
            const char* low = "LowLimit=0x00000000";
            const char* high = "HighLimit=0xFFFFFFFF";
            const char* def = "DefaultValue=0x00000000";
            if (e.Quantity == 1) {
                type = "DataType=0x0005";
                low = "LowLimit=0x00";
                high = "HighLimit=0xFF";
                def = "DefaultValue=0x00";
            } else if (e.Quantity == 2) {
                type = "DataType=0x0006";
                low = "LowLimit=0x0000";
                high = "HighLimit=0xFFFF";
                def = "DefaultValue=0x0000";
            }
            w.Section(name + "sub" + Sub(e.Sub),
                      {"ParameterName=Application Variable", "ObjectType=0x7", type, low, high, def,
                       e.Readonly ? "AccessType=ro" : "AccessType=rw", "PDOMapping=0"});
        }
    }
}

// Keeps the first Eds_Max_Pdos entries and drops the rest without a message. The cut keeps the
// index into the name arrays valid, and it keeps the object ranges apart: 30 receive PDOs end at
// 0x701D, below the first transmit data object 0x7050.
std::vector<Eds_Pdo> First_Pdos(const std::vector<Eds_Pdo>& pdos) {
    if (pdos.size() <= static_cast<std::size_t>(Eds_Max_Pdos)) {
        return pdos;
    }
    return {pdos.begin(), pdos.begin() + Eds_Max_Pdos};
}

} // namespace

std::vector<SDO_Index> Build_Index_List(const std::vector<Eds_Sdo_Row>& sdo_read,
                                        const std::vector<Eds_Sdo_Row>& sdo_write) {
    std::vector<SDO_Index> list;
    auto add = [&list](const Eds_Sdo_Row& row, bool readonly) {
        // Narrowed before the search, so rows are grouped by the index that will be written:
        // 0x12200 and 0x2200 end up in the same entry.
        const auto index = static_cast<std::uint16_t>(row.Index);
        auto it = std::find_if(list.begin(), list.end(),
                               [index](const SDO_Index& e) { return e.Index == index; });
        if (it == list.end()) {
            list.push_back(SDO_Index{index, {}});
            // push_back may move the list's storage and invalidates the end iterator, so the
            // position is taken afresh.
            it = list.end() - 1;
        }
        it->Sub_Indexs.push_back(SDO_Sub_Type{static_cast<std::uint8_t>(row.Sub_Index),
                                              static_cast<std::uint8_t>(row.NByte), readonly,
                                              std::string()});
    };
    // The read rows go first. That fixes the order of the indexes in the file and puts a read row
    // ahead of a write row with the same sub-index.
    for (const Eds_Sdo_Row& r : sdo_read) {
        add(r, true);
    }
    for (const Eds_Sdo_Row& r : sdo_write) {
        add(r, false);
    }
    for (SDO_Index& e : list) {
        // The sort has to be stable, or entries with equal sub-indexes could lose their row order.
        std::stable_sort(e.Sub_Indexs.begin(), e.Sub_Indexs.end(),
                         [](const SDO_Sub_Type& a, const SDO_Sub_Type& b) { return a.Sub < b.Sub; });
    }
    return list;
}

// The month comes first: Month 3 and Day 5 give a text that starts with 03-05.
std::string Eds_Date(const Eds_Stamp& stamp) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", stamp.Month, stamp.Day, stamp.Year);
    return buf;
}

std::string Eds_Time(const Eds_Stamp& stamp) {
    int hour = stamp.Hour;
    const char* half = "AM";
    if (hour >= 12) {
        half = "PM";
        // 12 stays as it is, otherwise half past noon would read 00:30PM. Hour 15 with minute 7
        // gives 03:07PM.
        if (hour > 12) {
            hour -= 12;
        }
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d%s", hour, stamp.Minute, half);
    return buf;
}

std::string Eds_Text(const Eds_Input& input, const std::string& maker_name,
                     const Eds_Stamp& stamp) {
    // Everything below uses these shortened lists, so the PDO counts in DeviceInfo, the object
    // lists and the sections agree even when the input holds more PDOs.
    const std::vector<Eds_Pdo> rx = First_Pdos(input.Receive);
    const std::vector<Eds_Pdo> tx = First_Pdos(input.Transmit);
    const std::vector<SDO_Index> indexes = Build_Index_List(input.Sdo_Read, input.Sdo_Write);
    const std::string date = Eds_Date(stamp);
    const std::string time = Eds_Time(stamp);
    const auto n_rx = static_cast<std::int64_t>(rx.size());
    const auto n_tx = static_cast<std::int64_t>(tx.size());

    Writer w;
    w.Section("FileInfo", {std::string("FileName=") + Eds_File_Name, "FileVersion=1",
                           "FileRevision=0", "EDSVersion=4.0",
                           std::string("Description=") + Description, "CreationTime=" + time,
                           "CreationDate=" + date, "CreatedBy=" + maker_name,
                           "ModificationTime=" + time, "ModificationDate=" + date,
                           "ModifiedBy=" + maker_name});
    w.Section("DeviceInfo",
              {"VendorName=" + maker_name, "VendorNumber=0x00",
               std::string("ProductName=") + Description,
               std::string("ProductNumber=") + Product_Number, "RevisionNumber=0x0",
               std::string("OrderCode=") + Order_Code, "BaudRate_10=1", "BaudRate_20=1",
               "BaudRate_50=1", "BaudRate_125=1", "BaudRate_250=1", "BaudRate_500=1",
               "BaudRate_800=0", "BaudRate_1000=1", "DynamicChannelsSupported=0",
               "GroupMessaging=0", "LSS_Supported=0", "Granularity=0", "SimpleBootUpSlave=1",
               "SimpleBootUpMaster=0", "NrOfRXPDO=" + D(n_rx), "NrOfTXPDO=" + D(n_tx)});
    w.Section("Comments", {"Lines=0"});
    w.Section("DummyUsage", {"Dummy0001=0", "Dummy0002=0", "Dummy0003=0", "Dummy0004=0",
                             "Dummy0005=0", "Dummy0006=0", "Dummy0007=0"});
    w.Section("MandatoryObjects",
              {"SupportedObjects=3", "1=0x1000", "2=0x1001", "3=0x1018"});

    w.Line("[OptionalObjects]");
    // Eight fixed objects plus three per PDO: communication, mapping and data. Two receive PDOs
    // and one transmit PDO give 8 + 6 + 3 = 17, and the numbered lines below then run from 1 to
    // 17.
    w.Line("SupportedObjects=" + D(8 + 3 * n_rx + 3 * n_tx));
    w.Lines({"1=0x1005", "2=0x1006", "3=0x1008", "4=0x1014", "5=0x1016", "6=0x1017", "7=0x1029",
             "8=0x1280"});
    // Continues after the eight fixed entries. The lambda captures it by reference, so the
    // numbering runs on through all six calls without a gap.
    std::int64_t k = 9;
    auto list = [&](int base, std::int64_t count) {
        for (std::int64_t i = 0; i < count; ++i) {
            w.Line(D(k++) + "=0x" + H4(base + i));
        }
    };
    // The base indexes here are the ones passed to the section writers further down. Changing one
    // in a single place would list objects that have no section.
    list(0x1400, n_rx);
    list(0x1600, n_rx);
    list(0x1800, n_tx);
    list(0x1A00, n_tx);
    list(0x7000, n_rx);
    list(0x7050, n_tx);
    w.Line("");

    w.Line("[ManufacturerObjects]");
    // The number of indexes, not of rows. Each index holds at least one sub-entry, so each one
    // listed here also gets its section from Manufacturer_Objects.
    w.Line("SupportedObjects=" + D(static_cast<std::int64_t>(indexes.size())));
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        w.Line(D(static_cast<std::int64_t>(i + 1)) + "=0x" + H4(indexes[i].Index));
    }
    w.Line("");

    Fixed_Objects(w);
    Communication_Parameters(w, rx, 0x1400, "Receive PDO Communication Parameter ");
    // This name has no trailing space, unlike the communication names: Mapping_Parameters adds the
    // space itself, and only when the number is asked for.
    Mapping_Parameters(w, rx, 0x1600, 0x7000, "Receive PDO Mapping Parameter", false);
    Communication_Parameters(w, tx, 0x1800, "Transmit PDO Communication Parameter ");
    Mapping_Parameters(w, tx, 0x1A00, 0x7050, "Transmit PDO Mapping Parameter", true);
    Data_Objects(w, rx, 0x7000, "RPDO", Rpdo_Names, "ro", "rww");
    Data_Objects(w, tx, 0x7050, "TPDO", Tpdo_Names, "rw", "rwr");
    Manufacturer_Objects(w, indexes);
    // Comes on top of the empty line that ended the last section. With no PDOs and no SDO rows it
    // is the only one after 1280sub3.
    w.Line("");
    return w.Take();
}

std::string Check_Eds_Sdo_Rows(const std::vector<Eds_Sdo_Row>& sdo_read,
                               const std::vector<Eds_Sdo_Row>& sdo_write,
                               const std::string& read_name, const std::string& write_name) {
    // Where an object was first seen. The pointer refers to the caller's table name, which
    // outlives the search.
    struct Place {
        const std::string* table;
        std::size_t row;
    };
    // The object a row gives, as the file names it: 16-bit index, 8-bit sub-index.
    std::vector<std::pair<std::uint32_t, Place>> seen;
    seen.reserve(sdo_read.size() + sdo_write.size());
    for (const auto& [rows, name] :
         {std::pair{&sdo_read, &read_name}, std::pair{&sdo_write, &write_name}}) {
        for (std::size_t i = 0; i < rows->size(); ++i) {
            const Eds_Sdo_Row& r = (*rows)[i];
            // Index and sub-index are cut to 16 and 8 bits, as Build_Index_List does, so rows that
            // differ only in the dropped bits count as equal. Index 0x2200 with sub-index 12 gives
            // the key 0x22000C.
            const std::uint32_t key =
                (static_cast<std::uint32_t>(static_cast<std::uint16_t>(r.Index)) << 8) |
                static_cast<std::uint8_t>(r.Sub_Index);
            // Each row is compared with all rows before it, across both tables, so a read row and
            // a write row for the same object clash as well. The first clash ends the check.
            const auto it = std::find_if(seen.begin(), seen.end(),
                                         [key](const auto& e) { return e.first == key; });
            if (it != seen.end()) {
                std::string message = Txt(Text_Eds_Same_Object);
                // The key is taken apart again, so the message shows the numbers as the file would
                // write them. Arguments 3 and 4 name the earlier row, 5 and 6 the current one.
                Replace_Arg(message, "%1", H4(key >> 8));
                Replace_Arg(message, "%2", H2(key & 0xFF));
                Replace_Arg(message, "%3", *it->second.table);
                Replace_Arg(message, "%4", D(static_cast<std::int64_t>(it->second.row + 1)));
                Replace_Arg(message, "%5", *name);
                Replace_Arg(message, "%6", D(static_cast<std::int64_t>(i + 1)));
                return message;
            }
            seen.emplace_back(key, Place{name, i});
        }
    }
    return {};
}

} // namespace kt
