// discover and read-objects against the test device on 127.0.0.1, and the whole
// path from a live device to compiled images: read-objects --ede, import-ede,
// compile.

#include "cli_run.h"

#include "bacnet_test_device.h"
#include "test_support.h"
#include "texts/text_table.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using kt::test::BACnet_Test_Device;
using kt::test::Run_Cli;
using kt::test::Temp_Dir;
using kt::test::Write_File;
using Result = kt::test::Cli_Result;

namespace {

const std::string Small_Device = kt::test::Fixture("bacnet_client/small_device.json").string();
const std::string Odd_Names = kt::test::Fixture("bacnet_client/odd_names.json").string();

bool Contains(const std::string& s, const std::string& part) {
    return s.find(part) != std::string::npos;
}

/// The number after each `"KEY": ` of an `inspect --json` output, in order.
std::vector<long> Numbers_After(const std::string& json, const std::string& key) {
    std::vector<long> out;
    // The quotes and the colon are part of the search text, so "Instance" does not match inside a
    // longer key that merely contains the word.
    const std::string mark = "\"" + key + "\": ";
    // The search resumes one character after the last match, which finds the later records in the
    // order they are printed. std::stol stops at the first character that is not a digit, so the
    // rest of the JSON behind the number does no harm; a value that is not a number makes it throw
    // and fails the test.
    for (std::size_t at = json.find(mark); at != std::string::npos; at = json.find(mark, at + 1)) {
        out.push_back(std::stol(json.substr(at + mark.size())));
    }
    return out;
}

/// (Object_Type, Instance) of every record of an `inspect --json` output.
std::vector<std::pair<int, long>> Record_Objects(const std::string& json) {
    const std::vector<long> types = Numbers_After(json, "Object_Type");
    const std::vector<long> instances = Numbers_After(json, "Instance");
    std::vector<std::pair<int, long>> out;
    // Types and instances are paired by position alone, which works as long as each record prints
    // both keys. Should the two lists differ in length, the surplus is dropped here without
    // notice, so a caller that cares about the number of records has to check it separately.
    for (std::size_t i = 0; i < types.size() && i < instances.size(); ++i) {
        out.emplace_back(static_cast<int>(types[i]), instances[i]);
    }
    return out;
}

} // namespace

// Follows one set of objects through the whole chain, each command working on what the one before
// it left behind: the device is read into an EDE file, the file is imported into a project folder,
// the project is compiled, and the image is inspected for the same objects.
TEST(Cli_BACnet_Device, Read_Objects_To_EDE_Then_Import_And_Compile) {
    BACnet_Test_Device device(1234, {"--objects", Small_Device});
    ASSERT_TRUE(device.Ready()) << device.Error();
    Temp_Dir dir;
    const std::string ede = (dir / "device_EDE.csv").string();

    Result r = Run_Cli({"read-objects", device.Address(), "--device-instance", "1234",
                        "--local-port", "0", "--ede", ede, "--list"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Contains(r.out, "Objects read: 6, objects of other types (not listed): 3"))
        << r.out;

    // The list printed from the device is the list import-ede prints from the
    // file, byte for byte (the ";" of "Fan 1; 0..100 %" quoted in both).
    const Result listed = Run_Cli({"import-ede", ede, "--list"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    // read-objects prints the list and then its summary, while import-ede prints the list alone,
    // so the device's output is cut where the summary starts. If the summary were missing, find
    // would return npos and the whole output would be compared.
    EXPECT_EQ(r.out.substr(0, r.out.find("Objects read")), listed.out);
    // Equality alone would also hold if both commands forgot the quotes, so the quoted field is
    // looked for by itself.
    EXPECT_TRUE(Contains(listed.out, ";\"Fan 1; 0..100 %\";")) << listed.out;

    // Append to an empty configuration and compile it.
    const auto project = dir / "Plant";
    // Both tables of the project start empty, so each record found in the image later must come
    // from the EDE file. Type 0 selects BACnet/IP, which fits the IPv4 address given with
    // --device.
    std::filesystem::create_directories(project);
    Write_File(project / "ParGen.xml",
               "<Par_Gen><BACnet_Master_Type>0</BACnet_Master_Type></Par_Gen>");
    Write_File(project / "BACnet_Master_Access.xml",
               "<BACnet_Master_Access><BACnet_Read/><BACnet_Write/></BACnet_Master_Access>");
    r = Run_Cli({"import-ede", ede, project.string(), "--device", "127.0.0.1"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = Run_Cli({"compile", project.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    r = Run_Cli({"inspect", (project / "bin/bank2.bin").string(), "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Six read records, then a write record for each of the three commandable objects.
    const std::vector<std::pair<int, long>> expected = {
        {0, 1}, {1, 2}, {3, 7}, {4, 8}, {19, 3}, {45, 4194302}, {1, 2}, {4, 8}, {19, 3}};
    // The objects {1, 2}, {4, 8} and {19, 3} stand in the list twice, once as a read and once as a
    // write, and the writes come after all the reads. Instance 4194302 is the highest that
    // read-objects accepts for a device, so a large number is carried through the chain as well.
    EXPECT_EQ(Record_Objects(r.out), expected) << r.out;
    // Six reads and three writes make 9. The count is checked too because Record_Objects would
    // hide a record that lacks one of its two keys.
    EXPECT_TRUE(Contains(r.out, "\"record_count\": 9")) << r.out;
}

TEST(Cli_BACnet_Device, Odd_Names_Survive_The_EDE_Round_Trip) {
    // Texts with ";", quotes, a line break, blanks at the ends, Greek and CJK,
    // names in character sets 1 and 2, and an object the device does not have.
    BACnet_Test_Device device(1234, {"--objects", Odd_Names});
    ASSERT_TRUE(device.Ready()) << device.Error();
    Temp_Dir dir;
    const std::string ede = (dir / "odd_EDE.csv").string();
    const Result r = Run_Cli({"read-objects", device.Address(), "--device-instance", "1234",
                              "--local-port", "0", "--ede", ede, "--list"});
    ASSERT_EQ(r.status, 0) << r.err;
    // If the summary is missing, find returns npos and substr throws std::out_of_range, which
    // fails the test at this point.
    const std::string summary = r.out.substr(r.out.find("Objects read"));
    EXPECT_EQ(summary,
              "Objects read: 8, objects of other types (not listed): 1, objects the device lists "
              "but does not have (left out): 1, objects whose name or description could not be "
              "read in full (\"?\"): 1, properties that could not be read (left empty): 1\n");
    const std::string from_device = r.out.substr(0, r.out.find("Objects read"));
    // Only fields with a semicolon, a quote or a line break are quoted, and inner quotes are
    // doubled: Say "hi" becomes "Say ""hi""". The blanks around "padded" stay without quotes. Row
    // 7 is the one commandable object and also the one with Y under Write.
    EXPECT_EQ(from_device, "N;Import;Read;Write;Name;Object Type;Instance;Description;Commandable\n"
                           "1;Y;Y;N;\"Zone; north\";0;1;\"Line one\r\nline two\";N\n"
                           "2;Y;Y;N;\"Say \"\"hi\"\"\";0;2;\u03A9hm;N\n"
                           "3;Y;Y;N;\u6E29\u5EA6\u30BB\u30F3\u30B5\u30FC;2;3;CJK \u4E2D\u6587;N\n"
                           "4;Y;Y;N;\u30C6\u30B9\u30C8;2;4;character set 1, code page 932;N\n"
                           "5;Y;Y;N;\u65E5\u672C;2;5;\u6E29\u5EA6;N\n"
                           "6;Y;Y;N;\u30C6??;2;6;a broken double-byte name;N\n"
                           "7;Y;Y;Y;  padded  ;5;8;;Y\n"
                           "8;Y;Y;N;Busy description;1;9;;N\n"
                           "8 objects\n");

    // The file is UTF-8 (it holds characters beyond Windows-1252), keeps the
    // line break inside its quoted field, and reads back exactly as listed.
    const std::string file = kt::test::Read_File(ede);
    // These three bytes are the UTF-8 byte order mark, which has to be the very start of the file.
    EXPECT_TRUE(file.starts_with("\xEF\xBB\xBF"));
    EXPECT_NE(file.find(";\"Line one\r\nline two\";"), std::string::npos);
    const Result listed = Run_Cli({"import-ede", ede, "--list"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    // Compares with the list made from the live device, so whatever was lost in writing or in
    // reading the file shows up here.
    EXPECT_EQ(listed.out, from_device);
}

TEST(Cli_BACnet_Device, Discover_And_The_Failures) {
    BACnet_Test_Device device(4321, {"--objects", Small_Device});
    ASSERT_TRUE(device.Ready()) << device.Error();
    Result r = Run_Cli({"discover", device.Address(), "--local-port", "0", "--timeout", "400"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Contains(r.out, "4321;" + device.Address() + ";1482;none;999\n")) << r.out;
    // The instance range goes into the Who-Is (hexadecimal as everywhere).
    r = Run_Cli({"discover", device.Address(), "--local-port", "0", "--timeout", "300", "--low",
                 "4000", "--high", "$10E1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Contains(r.out, "4321;")) << r.out;
    r = Run_Cli({"discover", device.Address(), "--local-port", "0", "--timeout", "300", "--low",
                 "0", "--high", "4320"});
    EXPECT_EQ(r.status, kt::cli::Exit_Failure);
    EXPECT_TRUE(Contains(r.err, "No device answered")) << r.err;

    // This device starts and reports ready but gives no answers, so the failures below come from
    // waiting in vain and not from a device that failed to start. The short time-outs keep the
    // test quick.
    BACnet_Test_Device silent(4321, {"--objects", Small_Device, "--variant", "silent"});
    ASSERT_TRUE(silent.Ready()) << silent.Error();
    r = Run_Cli({"discover", silent.Address(), "--local-port", "0", "--timeout", "200"});
    EXPECT_EQ(r.status, kt::cli::Exit_Failure);
    EXPECT_TRUE(Contains(r.err, "No device answered")) << r.err;
    r = Run_Cli({"read-objects", silent.Address(), "--device-instance", "4321", "--local-port", "0",
                 "--timeout", "50"});
    EXPECT_EQ(r.status, kt::cli::Exit_Failure);
    EXPECT_TRUE(Contains(r.err, "The device does not answer: " + silent.Address())) << r.err;
    // The message repeats the 50 ms given on the command line, while the 3 tries are the default,
    // as no option sets them.
    EXPECT_TRUE(Contains(r.err, "(device instance 4321; asked: object-list of device 4321 at " +
                                    silent.Address() + "; time-out 50 ms, 3 tries)"))
        << r.err;

    // Wrong instance: the device's own error, in words, with what was asked.
    r = Run_Cli({"read-objects", device.Address(), "--device-instance", "5", "--local-port", "0"});
    EXPECT_EQ(r.status, kt::cli::Exit_Failure);
    // Compared in full, including the command name in front and the line end. No --timeout was
    // given, so the message shows the default of 1000 ms. The device is the one that answered
    // discover above; only the instance 5 is wrong.
    EXPECT_EQ(r.err, "read-objects: The device refuses the request: object: unknown object "
                     "(device instance 5; asked: object-list[0] of device 5 at " +
                         device.Address() + "; time-out 1000 ms, 3 tries)\n");

    struct Usage_Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Several cases sit right at a limit: 4194303 is one above the highest device instance, and
    // 4194304 is 2 to the power of 22, one more than 22 bits can hold. Others break a rule between
    // options, such as --low without --high or 9 above 5.
    const Usage_Case usage[] = {
        {{"discover", "127.0.0.1:0"}, "IPv4 address"},
        {{"discover", "127.0.0.1", "--local-port", "70000"}, "must be a number from 0 to 65535"},
        {{"discover", "127.0.0.1", "--timeout", "0"}, "--timeout"},
        {{"discover", "127.0.0.1", "--low", "5"}, "--low and --high go together"},
        {{"discover", "127.0.0.1", "--low", "9", "--high", "5"}, "--low must not be above --high"},
        {{"discover", "127.0.0.1", "--low", "0", "--high", "4194304"}, "--high"},
        {{"read-objects", "127.0.0.1"}, "--device-instance is required"},
        {{"read-objects", "127.0.0.1", "--device-instance", "4194303"},
         "must be a number from 0 to 4194302"},
        {{"read-objects", "127.0.0.1", "--device-instance", "1", "--bogus"}, "unknown option"},
    };
    for (const Usage_Case& c : usage) {
        r = Run_Cli(c.args);
        // Bad arguments have a status of their own, so a script can tell them from a device that
        // did not answer, which gives Exit_Failure above.
        EXPECT_EQ(r.status, kt::cli::Exit_Usage) << c.args.back();
        EXPECT_TRUE(Contains(r.err, c.message)) << r.err;
    }
}
