// Compile time of a full configuration: 512 enabled read rows and 512 enabled
// write rows with every attribute filled. Target: Create_Banks under 2 ms.

#include "common/xml.h"
#include "image_compiler/bank_compiler.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Each benchmark builds a Full_Project before its timed loop, so writing the two XML files into a
// fresh temporary folder is not measured. Two benchmarks point Bank_Sources at that folder and run
// one Bank_Compiler again and again, the second saving the result into the folder as well; the
// third only parses the access file. The folder and all that was written into it go when the
// project object leaves scope, so the object has to outlive the loop that reads from it.
class Full_Project {
public:
    Full_Project() {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string, and it holds the real folder name afterwards.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kt30418-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        dir_ = pattern;
        Write(dir_ / "ParGen.xml",
              "<Par_Gen><BACnet_Master_Type>0</BACnet_Master_Type>"
              "<BACnet_Master_IP1>192</BACnet_Master_IP1><BACnet_Master_IP2>168</BACnet_Master_IP2>"
              "<BACnet_Master_IP3>1</BACnet_Master_IP3><BACnet_Master_IP4>20</BACnet_Master_IP4>"
              "<BACnet_Master_EN_GAT>1</BACnet_Master_EN_GAT>"
              "<BACnet_Master_IP_Device_Name>gateway1</BACnet_Master_IP_Device_Name>"
              "<BACnet_Master_Dev_Instance>1234</BACnet_Master_Dev_Instance>"
              "<Modbus_Slave_Baud>4</Modbus_Slave_Baud></Par_Gen>\n"
              "<!--SW_VERSION = 1.203-->\n");
        std::string xml = "<BACnet_Master_Access>\n  <BACnet_Read>\n";
        // The two arrays are paired by index: length 1 goes with address 7, length 6 with the IP
        // address and port, M4 with the four numbers. With i % 4 each pair fills 128 of the 512
        // rows in either table.
        const char* lengths[] = {"1", "2", "6", "M4"};
        const char* addresses[] = {"7", "1000", "192.168.3.15:47808", "1, 2, 3, 4"};
        for (int i = 0; i < 512; ++i) {
            const int k = i % 4;
            // The last address part stays within 0 to 249: row 511 gets 192.168.1.11. Position
            // reaches 1022 at row 511, so the remainder by 1440 changes nothing in the read rows.
            xml +=
                "    <row Enable=\"Y\" IP_Address_Slave_ID=\"192.168.1." + std::to_string(i % 250) +
                "\" Object_Type=\"Analog Input\" Instance=\"" + std::to_string(i) +
                "\" Property=\"Present Value (85)\" NumByte=\"4\" Enable_Destination=\"Y\" "
                "Destination_Network=\"" +
                std::to_string(1 + i) + "\" Destination_Length=\"" + lengths[k] +
                "\" Destination_Address=\"" + addresses[k] +
                "\" PollTime=\"1000\" MaxError=\"3\" Position=\"" + std::to_string(i * 2 % 1440) +
                "\" StartBit=\"0\" Swap=\"N\" FloatToInt=\"Y\" MultiplicationFactor=\"0,1\" "
                "Mnemonic=\"Read value " +
                std::to_string(i) + "\"/>\n";
        }
        xml += "  </BACnet_Read>\n  <BACnet_Write>\n";
        for (int i = 0; i < 512; ++i) {
            const int k = i % 4;
            // Write positions start at 1024 and do wrap: row 207 is at 1438, row 208 at 0 and row
            // 511 at 606, numbers that read rows use too. The factor has a decimal point here and
            // a decimal comma in the read rows, so both spellings are parsed.
            xml += "    <row Enable=\"Y\" IP_Address_Slave_ID=\"192.168.2." +
                   std::to_string(i % 250) +
                   "\" Object_Type=\"Analog Value\" Data_Type=\"Real\" Instance=\"" +
                   std::to_string(i) +
                   "\" Property=\"Present Value (85)\" Priority=\"8\" NumByte=\"4\" "
                   "Enable_Destination=\"N\" Destination_Network=\"1\" Destination_Length=\"" +
                   lengths[k] + "\" Destination_Address=\"" + addresses[k] +
                   "\" OnChange=\"Y\" OnTimer=\"Y\" PollTime=\"5000\" MaxError=\"0\" Position=\"" +
                   std::to_string((1024 + i * 2) % 1440) +
                   "\" StartBit=\"0\" Swap=\"Y\" IntToFloat=\"Y\" MultiplicationFactor=\"2.5\" "
                   "Mnemonic=\"Write value " +
                   std::to_string(i) + "\"/>\n";
        }
        xml += "  </BACnet_Write>\n</BACnet_Master_Access>\n<!--SW_VERSION = 1.203-->\n";
        Write(dir_ / "BACnet_Master_Access.xml", xml);
    }
    ~Full_Project() {
        // The error_code form reports a failed removal without throwing; an exception leaving a
        // destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    const std::filesystem::path& Dir() const { return dir_; }

private:
    static void Write(const std::filesystem::path& p, const std::string& s) {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // when Write returns.
        std::ofstream(p, std::ios::binary) << s;
    }
    std::filesystem::path dir_;
};

void BM_Create_Banks_1024_Rows(benchmark::State& state) {
    Full_Project project;
    const kt::Bank_Sources sources = kt::Bank_Sources::In_Project(project.Dir());
    kt::Bank_Compiler compiler;
    for (auto _ : state) {
        const auto type = compiler.Create_Banks(sources);
        benchmark::DoNotOptimize(type);
        // 1024 is 512 read plus 512 write records. A build that dropped rows would look fast, so a
        // differing count ends the run as an error.
        if (!type || compiler.Record_Count() != 1024) {
            state.SkipWithError("the build failed");
            break;
        }
    }
}
BENCHMARK(BM_Create_Banks_1024_Rows)->Unit(benchmark::kMillisecond);

void BM_Create_And_Save_Banks_1024_Rows(benchmark::State& state) {
    Full_Project project;
    const kt::Bank_Sources sources = kt::Bank_Sources::In_Project(project.Dir());
    kt::Bank_Compiler compiler;
    for (auto _ : state) {
        // The banks are saved only after a successful build, because || stops at the first
        // failure. The timed step therefore covers compiling and writing to disk.
        if (!compiler.Create_Banks(sources) || !compiler.Save_Banks(project.Dir())) {
            state.SkipWithError("the build failed");
            break;
        }
    }
}
BENCHMARK(BM_Create_And_Save_Banks_1024_Rows)->Unit(benchmark::kMillisecond);

// The loading of the access file alone, to tell the parser's share from the compiler's.
void BM_Load_Access_File_Only(benchmark::State& state) {
    Full_Project project;
    const std::filesystem::path file = project.Dir() / "BACnet_Master_Access.xml";
    for (auto _ : state) {
        // A new document for each pass keeps parsing from starting on a filled tree; freeing the
        // tree is part of the measured time.
        pugi::xml_document doc;
        std::string error;
        benchmark::DoNotOptimize(kt::Load_Xml_File(file, doc, error));
    }
}
BENCHMARK(BM_Load_Access_File_Only)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
