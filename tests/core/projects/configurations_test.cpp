/*
 * Tests creating, listing, finding and opening configurations, which are folders below the
 * projects folder. The fixture builds a folder tree in a temporary directory and an App_State
 * pointing at it; its tests change the tree, call the functions and compare returned texts, state
 * fields and disk contents. An empty text from Create_Configuration means success, any other is
 * the reason for the refusal.
 */
#include "projects/configurations.h"

#include "test_support.h"
#include "texts/text_table.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <set>

namespace fs = std::filesystem;
using kt::test::Temp_Dir;
using kt::test::Write_File;

namespace {

/// Every path under `root`, to show that a refused name created nothing.
std::set<std::string> Tree(const fs::path& root) {
    // A set is sorted, so two snapshots compare equal whatever order the folders are enumerated
    // in.
    std::set<std::string> all;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        all.insert(e.path().lexically_relative(root).string());
    }
    return all;
}

class Configurations_Test : public testing::Test {
protected:
    void SetUp() override {
        // The expected messages come from the text table, so it is loaded before any test body
        // runs. Set_Folders goes before Create_Folders, which gets its paths from st alone.
        kt::Texts().Load_Default_Texts();
        kt::Set_Folders(st, tmp.path());
        kt::Create_Folders(st);
    }
    Temp_Dir tmp;
    kt::App_State st;
};

TEST_F(Configurations_Test, RefusedNamesShowTheirTextAndCreateNothing) {
    fs::create_directory(st.Projects_Dir / "Plant");
    // With this folder in place "a/b" could be created, so its refusal must come from the slash
    // and not from a missing parent.
    fs::create_directory(st.Projects_Dir / "a");
    Write_File(st.Projects_Dir / "file", "x");
    struct Case {
        const char* what;
        std::string name;
        int text;
    };
    // The NUL case passes its length, as the text would otherwise end after x and be an ordinary
    // name. 300 bytes exceed the usual limit of 255 for one file name.
    const Case cases[] = {
        {"empty", "", 107},
        {"existing folder", "Plant", 106},
        {"slash", "a/b", 105},
        {"slash at the end", "Plant/", 105},
        {"absolute path", (tmp / "elsewhere").string(), 105},
        {"dot", ".", 105},
        {"dot dot", "..", 105},
        {"NUL", std::string("x\0y", 3), 105},
        {"a plain file of that name", "file", 105},
        {"too long for the file system", std::string(300, 'n'), 105},
        // Names the settings file cannot give back as they were.
        {"CR", "Plant\r1", 105},
        {"LF", "Plant\n1", 105},
        {"TAB", "Plant\t1", 105},
        {"ESC", "Plant\x1B", 105},
        {"DEL", "Plant\x7F", 105},
        {"C1 control (NEL)", "Plant\xC2\x85", 105},
        {"invalid UTF-8", "Plant\xFF", 105},
        {"Windows-1252 bytes", "Caf\xE9", 105},
        {"truncated UTF-8", "Caf\xC3", 105},
    };
    st.Project_Name = "Before";
    st.Project_Dir = st.Projects_Dir / "Before";
    const std::set<std::string> before = Tree(tmp.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty text also means success, so a missing table entry has to fail here rather than
        // match it below.
        ASSERT_FALSE(kt::Txt(c.text).empty());
        EXPECT_EQ(kt::Create_Configuration(st, c.name), kt::Txt(c.text));
        EXPECT_EQ(Tree(tmp.path()), before);
        EXPECT_EQ(st.Project_Name, "Before");
        EXPECT_EQ(st.Project_Dir, st.Projects_Dir / "Before");
    }
}

TEST_F(Configurations_Test, MissingProjectsFolderIsRefused) {
    // The folder is still empty, so remove can delete it; creation must not bring back the missing
    // parent.
    fs::remove(st.Projects_Dir);
    EXPECT_EQ(kt::Create_Configuration(st, "P"), kt::Txt(105));
    EXPECT_FALSE(fs::exists(st.Projects_Dir));
}

TEST_F(Configurations_Test, CreatesFolderAndBinAndMakesItActive) {
    // Blanks at both ends, non-ASCII letters in valid UTF-8 and characters such as ? and * are
    // kept unchanged.
    for (const std::string name : {" Plant 1 ", "Caf\xC3\xA9:?*"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(kt::Create_Configuration(st, name), "");
        EXPECT_TRUE(fs::is_directory(st.Projects_Dir / name / "bin"));
        EXPECT_EQ(st.Project_Name, name); // used as typed
        EXPECT_EQ(st.Project_Dir, st.Projects_Dir / name);
        EXPECT_EQ(st.File_ParGen, st.Projects_Dir / name / "ParGen.xml");
        EXPECT_EQ(st.File_DMX_Default_Values, st.Projects_Dir / name / "DMX_Default_Values.xml");
        // A second time the folder exists.
        EXPECT_EQ(kt::Create_Configuration(st, name), kt::Txt(106));
    }
}

TEST_F(Configurations_Test, OtherCaseFollowsTheFileSystem) {
    fs::create_directory(st.Projects_Dir / "a");
    // Only "a" exists, so finding "A" shows a file system that ignores case. There the name is
    // taken and gives text 106; elsewhere a second folder is created and made active.
    const bool ignores_case = fs::is_directory(st.Projects_Dir / "A");
    EXPECT_EQ(kt::Create_Configuration(st, "A"), ignores_case ? kt::Txt(106) : "");
    EXPECT_EQ(st.Project_Name == "A", !ignores_case);
}

TEST_F(Configurations_Test, ListingSkipsDotFoldersAndFilesInEnumerationOrder) {
    for (const char* d : {"zeta", "alpha", "Mid dle", ".hidden", "..dots"}) {
        fs::create_directory(st.Projects_Dir / d);
    }
    Write_File(st.Projects_Dir / "notes.txt", "x");
    // A link to a folder counts as a folder, which makes four entries with zeta, alpha and Mid
    // dle.
    fs::create_directory_symlink(st.Projects_Dir / "alpha", st.Projects_Dir / "link");

    // The order the folder is enumerated in, read independently.
    std::vector<std::string> expected;
    DIR* dir = ::opendir(st.Projects_Dir.c_str());
    ASSERT_NE(dir, nullptr);
    while (const dirent* e = ::readdir(dir)) {
        const std::string n = e->d_name;
        // The dot test also drops the . and .. entries that readdir returns.
        if (n[0] != '.' && n != "notes.txt") {
            expected.push_back(n);
        }
    }
    ::closedir(dir);

    EXPECT_EQ(kt::Load_Existing_Configuration(st.Projects_Dir), expected);
    EXPECT_EQ(expected.size(), 4u);
    EXPECT_TRUE(kt::Load_Existing_Configuration(tmp / "missing").empty());
}

TEST(Open_Conf, SearchIgnoresCaseOfAsciiLettersOnly) {
    const std::vector<std::string> sl = {"plant1", "PLANT2", "Plant2", "\xC3\x84pfel"};
    struct Case {
        std::string name;
        int index;
    };
    // Plant2 gives 1, not 2: the first entry equal apart from case wins over a later exact one.
    // The bytes C3 84 and C3 A4 are upper and lower case Ä in UTF-8; they do not match each other,
    // while PFEL and pfel do.
    const Case cases[] = {{"Plant2", 1},        {"plant1", 0},       {"Plant", -1}, {"Plant2 ", -1},
                          {"\xC3\xA4pfel", -1}, {"\xC3\x84PFEL", 3}, {"", -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(kt::Search_Open_Conf(sl, c.name), c.index) << c.name;
    }
}

TEST(Open_Conf, Preselection) {
    const fs::path projects = "/app/PROJECTS";
    EXPECT_EQ(kt::Current_Configuration_Name(projects / "Plant2", projects), "Plant2");
    EXPECT_EQ(kt::Current_Configuration_Name("", projects), "");

    struct Case {
        const char* what;
        std::vector<std::string> sl;
        std::string current;
        int index;
        std::string name;
    };
    // When the active name is found, the result takes the spelling of the list entry, PLANT2 and
    // not Plant2.
    const Case cases[] = {
        {"active, spelled otherwise on disk", {"x", "PLANT2"}, "Plant2", 1, "PLANT2"},
        {"none active: first entry", {"x", "PLANT2"}, "", 0, "x"},
        {"active but not listed: first entry", {"x"}, "gone", 0, "x"},
        {"empty list", {}, "", -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const kt::Conf_Preselection p = kt::Preselect_Configuration(c.sl, c.current);
        EXPECT_EQ(p.Index, c.index);
        EXPECT_EQ(p.Name_Conf, c.name);
    }
}

TEST_F(Configurations_Test, OpeningSetsTheActiveConfiguration) {
    // The test makes no such folder: opening is expected to set the name and paths even so.
    kt::Open_Configuration(st, "PLANT2");
    EXPECT_EQ(st.Project_Name, "PLANT2");
    EXPECT_EQ(st.Project_Dir, st.Projects_Dir / "PLANT2");
    EXPECT_EQ(st.File_BACnet_Master_Access,
              st.Projects_Dir / "PLANT2" / "BACnet_Master_Access.xml");

    kt::Open_Configuration(st, ""); // empty PROJECTS folder, OK pressed
    EXPECT_FALSE(st.Configuration_Active());
    EXPECT_EQ(st.Project_Name, "");
}

} // namespace
