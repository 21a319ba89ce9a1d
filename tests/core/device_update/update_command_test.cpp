/*
 * Tests the text that is passed to the updater program, from the address boxes and options to the
 * final argument list, and the checks and program lookup that go with it. Build_Update_Parameters
 * joins nine arguments into one string and Split_Command_Line takes it apart again, so most tests
 * here send values through both and compare the ends. Quoting has to survive that round trip
 * whatever is typed. The remaining tests cover the refusal of bad addresses or image pairs and the
 * order of places where the updater is looked for.
 */
#include "device_update/update_command.h"

#include "image_compiler/bank_pair.h"
#include "test_support.h"
#include "texts/text_table.h"

#include <gtest/gtest.h>

namespace {

using kt::Update_Options;

// These paths are only put into text and are not opened. They are initialised from top to bottom,
// so App_Dir must stay above the two that use it. The helpers add the file name sim30418.sim and
// the folder bin, as the expected strings below show.
const std::filesystem::path App_Dir = "/opt/T";
const std::filesystem::path Firmware = kt::Firmware_Image_Path(App_Dir / "MASTER");
const std::filesystem::path Images = kt::Images_Folder(App_Dir / "PROJECTS" / "Plant1");

// A default Update_Options has all four boxes ticked, which is why FW, FR, PW and PR all appear.
TEST(Update_Command, AllBoxesTickedAndBankType1) {
    const std::string text = kt::Build_Update_Parameters({"192", "168", "2", "205"},
                                                         Update_Options{}, 1, Firmware, Images);
    EXPECT_EQ(text, "192.168.2.205 2007 FW FR PW PR 1 \"/opt/T/MASTER/sim30418.sim\" "
                    "\"/opt/T/PROJECTS/Plant1/bin\"");
    const std::vector<std::string> expected = {"192.168.2.205",
                                               "2007",
                                               "FW",
                                               "FR",
                                               "PW",
                                               "PR",
                                               "1",
                                               "/opt/T/MASTER/sim30418.sim",
                                               "/opt/T/PROJECTS/Plant1/bin"};
    EXPECT_EQ(kt::Split_Command_Line(text), expected);
}

TEST(Update_Command, EachBoxGivesItsTokenOrNo) {
    struct Case {
        Update_Options options;
        const char* tokens;
    };
    // The position of a token is fixed and an unticked box leaves NO in its place, so the count
    // stays at nine: address, 2007, four tokens, bank type and two paths. The blanks around each
    // expected text make it match whole tokens only.
    const Case cases[] = {
        {{false, false, false, false}, " 2007 NO NO NO NO 0 "},
        {{true, false, false, false}, " 2007 FW NO NO NO 0 "},
        {{false, true, false, false}, " 2007 NO FR NO NO 0 "},
        {{false, false, true, false}, " 2007 NO NO PW NO 0 "},
        {{false, false, false, true}, " 2007 NO NO NO PR 0 "},
    };
    for (const Case& c : cases) {
        const std::string text =
            kt::Build_Update_Parameters({"10", "0", "0", "7"}, c.options, 0, Firmware, Images);
        EXPECT_NE(text.find(c.tokens), std::string::npos) << text;
        EXPECT_EQ(kt::Split_Command_Line(text).size(), 9u) << text;
    }
}

TEST(Update_Command, AddressIsTakenExactlyAsTypedAndIsAlwaysOneArgument) {
    // Blanks and quotes in the boxes never add arguments nor swallow the next ones.
    const std::array<std::string, 4> boxes[] = {
        {" 10", "0", "0", "7"},
        {"10", "0", "0", "1 2007 NO NO NO PR 0 fw \"x"},
        {"10", "0", "0", "7\\\""},
        {"10\t", "0", "\"\"", "7"},
    };
    for (const auto& b : boxes) {
        const std::string text =
            kt::Build_Update_Parameters(b, Update_Options{}, 2, Firmware, Images);
        const auto args = kt::Split_Command_Line(text);
        // The size is asserted first, because args[8] is read below. The images path is the last
        // argument, so finding it there shows that nothing in the address shifted or swallowed the
        // others.
        ASSERT_EQ(args.size(), 9u) << text;
        EXPECT_EQ(args[0], kt::Join_IP(b)) << text;
        EXPECT_EQ(args[1], "2007") << text;
        EXPECT_EQ(args[8], Images.string()) << text;
    }
}

TEST(Update_Command, ExecuteNeedsALiteralAddressAndAMatchingImagePair) {
    // The refusals are compared with entries of the shared text table, so the table must be filled
    // before the first check.
    kt::Texts().Load_Default_Texts();
    kt::test::Temp_Dir dir;
    const Update_Options firmware_only{true, false, false, false};
    // The address check comes first, whatever the options.
    const std::array<std::string, 4> refused[] = {
        {"10", "0", "0", "1 2007 NO NO NO PR 0 fw \"x"},
        {" 10", "0", "0", "7"},
        {"10", "0", "0", "7 "},
        {"10", "0", "0", "256"},
        {"10", "0", "0", "0x7"},
        {"10", "0", "", "7"},
        {"host", "0", "0", "7"},
    };
    for (const auto& b : refused) {
        EXPECT_EQ(kt::Check_Before_Update(b, firmware_only, dir.path()), kt::Txt(2314))
            << kt::Join_IP(b);
    }
    // A good address: with the firmware alone the images do not matter; writing or
    // reading back the configuration needs a matching pair (here: none at all).
    const std::array<std::string, 4> good = {"192", "168", "2", "205"};
    EXPECT_EQ(kt::Check_Before_Update(good, firmware_only, dir.path()), "");
    // The two option sets are everything ticked and only reading the configuration back. The
    // temporary folder holds no images, so both must give the message of Check_Bank_Pair; the
    // second expectation rules out that the two sides agree only by being empty.
    for (const Update_Options& o : {Update_Options{}, Update_Options{false, false, false, true}}) {
        const std::string message = kt::Check_Before_Update(good, o, dir.path());
        EXPECT_EQ(message, kt::Check_Bank_Pair(dir.path()));
        EXPECT_FALSE(message.empty());
    }
}

TEST(Update_Command, PathWithBlanksStaysOneArgument) {
    const std::filesystem::path images = kt::Images_Folder("/home/user/my app/PROJECTS/Plant 1");
    // Without the quotes the blanks in "my app" and "Plant 1" would split this path into three
    // arguments and give eleven in all.
    const std::string text = kt::Build_Update_Parameters({"192", "168", "2", "205"},
                                                         Update_Options{}, 0, Firmware, images);
    EXPECT_NE(text.find("\"/home/user/my app/PROJECTS/Plant 1/bin\""), std::string::npos);
    const auto args = kt::Split_Command_Line(text);
    ASSERT_EQ(args.size(), 9u);
    EXPECT_EQ(args[8], "/home/user/my app/PROJECTS/Plant 1/bin");
}

TEST(Update_Command, SplitFollowsWindowsRules) {
    struct Case {
        const char* text;
        std::vector<std::string> args;
    };
    // The C++ literals double each backslash. A backslash is special only in front of a quote:
    // there each pair gives one backslash, and an odd one left over makes the quote literal.
    // Elsewhere backslashes stay as they are, so a\b is unchanged. A quote may open in the middle
    // of a word, so a"b c"d gives the one argument ab cd, and an unclosed quote runs to the end of
    // the text.
    const Case cases[] = {
        {"", {}},
        {"  a   b\tc  ", {"a", "b", "c"}},
        {"\"a b\" c", {"a b", "c"}},
        {"a\"b c\"d", {"ab cd"}},
        {"\"\" x", {"", "x"}},
        {"\"unclosed quote", {"unclosed quote"}},
        {"a\\b c\\\\d", {"a\\b", "c\\\\d"}},
        {"\\\"a\\\"", {"\"a\""}},        // \" is a literal quote
        {"\"a\\\\\" b", {"a\\", "b"}},   // \\" is one backslash, then the quote closes
        {"\"a\\\\\\\"b\"", {"a\\\"b"}},  // \\\" is a backslash and a quote
        {"\"a\"\"b\" c", {"a\"b", "c"}}, // "" inside quotes is one quote
        {"$(touch x) ; rm `y`", {"$(touch", "x)", ";", "rm", "`y`"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kt::Split_Command_Line(c.text), c.args) << c.text;
    }
}

TEST(Update_Command, QuotedArgumentsComeBackUnchanged) {
    const std::string awkward[] = {"",           "plain",         "with blank",   "C:\\T\\",
                                   "say \"hi\"", "back\\\"slash", "trailing\\\\", "tab\there"};
    for (const std::string& a : awkward) {
        const auto args = kt::Split_Command_Line("x " + kt::Quote_Argument(a) + " y");
        ASSERT_EQ(args.size(), 3u) << a;
        EXPECT_EQ(args[1], a);
    }
    // An ordinary path only gets a quote on each side.
    EXPECT_EQ(kt::Quote_Argument("/a b/c"), "\"/a b/c\"");
}

TEST(Update_Command, UpdaterIsLookedForInAppDirThenBesideTheProgram) {
    kt::test::Temp_Dir app;
    kt::test::Temp_Dir exe;
    const auto in_app = app.path() / kt::Updater_Program_Name;
    const auto in_exe = exe.path() / kt::Updater_Program_Name;
    // The steps build on each other: with no file in either folder the App_Dir path is returned
    // although nothing is there, then the file beside the program is found, and at last the one in
    // App_Dir takes precedence over it.
    EXPECT_EQ(kt::Updater_Program_Path(app.path(), exe.path()), in_app); // neither: App_Dir
    kt::test::Write_File(in_exe, "x");
    EXPECT_EQ(kt::Updater_Program_Path(app.path(), exe.path()), in_exe);
    kt::test::Write_File(in_app, "x");
    EXPECT_EQ(kt::Updater_Program_Path(app.path(), exe.path()), in_app);
}

TEST(Update_Command, InstalledUpdaterIsTheHelperOfThePrefix) {
    kt::test::Temp_Dir app;
    kt::test::Temp_Dir prefix;
    const auto bin = prefix.path() / "bin";
    // The helper is found relative to the program's folder: from prefix/bin up to the prefix, then
    // down into libexec/kt30418. It is used here because neither App_Dir nor bin holds an updater
    // yet.
    const auto helper = prefix.path() / "libexec" / "kt30418" / kt::Updater_Program_Name;
    std::filesystem::create_directories(bin);
    std::filesystem::create_directories(helper.parent_path());
    kt::test::Write_File(helper, "x");
    EXPECT_EQ(kt::Updater_Program_Path(app.path(), bin), helper);
    // One beside the program (a build folder) still comes first.
    kt::test::Write_File(bin / kt::Updater_Program_Name, "x");
    EXPECT_EQ(kt::Updater_Program_Path(app.path(), bin), bin / kt::Updater_Program_Name);
}

} // namespace
