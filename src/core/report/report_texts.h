#pragma once
// Texts of the commissioning report and the points list, in the text table so
// that a language file translates them. "%1" stands for a value put in.

namespace kt {

inline constexpr int Text_Export_Points = 2344; // "Export Points..."
inline constexpr int Text_Print_Report = 2345;  // "Print Report..."
inline constexpr int Text_Report_Title = 2346;
inline constexpr int Text_Report_Configuration = 2347;
inline constexpr int Text_Report_Date = 2348;
inline constexpr int Text_Report_Version = 2349;
inline constexpr int Text_Report_Comm = 2350;
inline constexpr int Text_Report_Points = 2351;
inline constexpr int Text_Report_Bytes_Sent = 2352;
inline constexpr int Text_Report_Checks = 2353; // source file
inline constexpr int Text_Report_File = 2354;
inline constexpr int Text_Report_Size = 2355;
inline constexpr int Text_Report_Checksum = 2356;
inline constexpr int Text_Report_Checksum_Note = 2357;
inline constexpr int Text_Report_Records = 2358;
inline constexpr int Text_Report_Direction = 2359;
inline constexpr int Text_Report_Byte = 2360;
inline constexpr int Text_Report_Bytes = 2361;
inline constexpr int Text_Report_Conversion = 2362;
inline constexpr int Text_Report_Device = 2363;
inline constexpr int Text_Report_Object = 2364;
inline constexpr int Text_Report_Poll = 2365;
inline constexpr int Text_Report_Note = 2366;
inline constexpr int Text_Report_Dir_Read = 2367;
inline constexpr int Text_Report_Dir_Write = 2368;
inline constexpr int Text_Report_Float_To_Int = 2369; // factor
inline constexpr int Text_Report_Int_To_Float = 2370; // factor
inline constexpr int Text_Report_Overlap = 2371;      // row, bytes
inline constexpr int Text_Report_Past_End = 2372;
inline constexpr int Text_Report_Result = 2373;
inline constexpr int Text_Report_Detail = 2374;
inline constexpr int Text_Report_Table = 2375;
inline constexpr int Text_Report_Row = 2376;
inline constexpr int Text_Report_Page = 2377; // page, pages
inline constexpr int Text_Report_Gateway_Off = 2378;
inline constexpr int Text_Report_No_Rows = 2379;
inline constexpr int Text_Report_Not_Built = 2380; // reason
inline constexpr int Text_Report_Bank_Type = 2381;
inline constexpr int Text_Report_Data_Area = 2382;
inline constexpr int Text_Report_Points_Written = 2383; // file
inline constexpr int Text_Report_Written = 2384;        // file
inline constexpr int Text_Report_Not_Written = 2385;    // file, reason
inline constexpr int Text_Report_Filter = 2386;
inline constexpr int Text_Points_Filter = 2387;
inline constexpr int Text_Report_Rows_Count = 2388; // count
inline constexpr int Text_Report_Routed = 2389;     // device, network, address

} // namespace kt
