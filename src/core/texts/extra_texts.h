#pragma once
// Indexes of the texts this program shows beyond the converter's own list of
// texts (refusals, files that cannot be read or written, the updater's
// results). They live in the text table like every other text, so a language
// file translates them; README.md lists them.

namespace kt {

// "%1", "%2", ... in a text stand for the values put in (Replace_Arg); a count
// message has one text for 1 and one for more (Count_Text).

// Pasting cells.
inline constexpr int Text_Cell_Refused = 721;
inline constexpr int Text_Cells_Refused = 722;

// Files that cannot be read or written.
inline constexpr int Text_Access_Unreadable = 723;   // file, reason
inline constexpr int Text_Root_Missing = 724;        // element
inline constexpr int Text_Element_Missing = 2655;    // element
inline constexpr int Text_Settings_Unreadable = 725;
inline constexpr int Text_EDE_Unreadable = 727;      // file, reason
inline constexpr int Text_EDE_One_Line = 728;
inline constexpr int Text_EDE_Few_Lines = 729;       // count
inline constexpr int Text_EDE_Unclosed_Quote = 2640; // 1-based line
inline constexpr int Text_Cannot_Write = 730;        // file, reason (common/atomic_file.cpp)
inline constexpr int Text_Cannot_Replace = 737;      // file, reason (common/atomic_file.cpp)

// The main window.
inline constexpr int Text_Not_Available = 726;       // step caption

// The About window: its caption, the captions of its lines and its button.
inline constexpr int Text_About_Caption = 2210;
inline constexpr int Text_About_Software = 2211;
inline constexpr int Text_About_Code = 2212;
inline constexpr int Text_About_Version = 2213;
inline constexpr int Text_About_Document = 2214;
inline constexpr int Text_About_OK = 2215;

// The check of the BACnet access tables: an object instance outside 0..4194303.
inline constexpr int Text_Read_Instance_Range = 2216;
inline constexpr int Text_Write_Instance_Range = 2217;

// What an import added to the BACnet access tables and what it left out.
inline constexpr int Text_EDE_Added = 2218;             // read rows, write rows
inline constexpr int Text_EDE_Left_Out_Past_End = 2219;
inline constexpr int Text_EDE_Left_Out_Full = 2220;
inline constexpr int Text_EDE_Left_Out_Object = 2221;   // name, type, instance, table
inline constexpr int Text_EDE_Read_Table = 2222;
inline constexpr int Text_EDE_Write_Table = 2223;
inline constexpr int Text_EDE_Close = 2224;
// A name or description an import cut short: table, row, characters kept.
inline constexpr int Text_EDE_Name_Cut = 2230;
inline constexpr int Text_EDE_Description_Cut = 2231;

// The compiler.
inline constexpr int Text_No_Images = 731;
inline constexpr int Text_Cannot_Create_Folder = 732; // folder, reason
inline constexpr int Text_Not_A_Configuration = 733;  // folder
inline constexpr int Text_Too_Many_Records = 734;     // most records
inline constexpr int Text_Table_Missing = 735;        // file, element
inline constexpr int Text_Too_Many_Dest_Items = 736;  // table, row, address, most items

// The update window and the updater.
inline constexpr int Text_Firmware_Missing = 2320;    // file, folder
inline constexpr int Text_Updater_Signal = 2321;      // signal
inline constexpr int Text_Updater_Said = 2322;
inline constexpr int Text_Launch_No_Program = 2323;
inline constexpr int Text_Launch_Not_Prepared = 2324;
inline constexpr int Text_Updater_No_Answer = 2325;   // address, port
inline constexpr int Text_Updater_Refused = 2326;     // address, port
inline constexpr int Text_Updater_Time_Out = 2327;    // address, port
inline constexpr int Text_Updater_Details = 2328;
inline constexpr int Text_Checking = 2329;            // while the connection check runs

} // namespace kt
