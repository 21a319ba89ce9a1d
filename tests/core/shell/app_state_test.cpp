/*
 * Checks how the program finds its folders, reads and saves its settings and sets up the paths of
 * a project, with real files in temporary folders. Set_Folders comes first, since it decides where
 * the settings file lies. Start_Up then covers the whole way from folders through reading to
 * restoring the active configuration, while other tests call the single steps to see their results
 * apart. The App_State carries the values between these steps, including the mark that an
 * unreadable file must be kept aside before the next save. Environment variables are shared by the
 * whole process, so the tests that set them remove them again.
 */
#include "shell/app_state.h"

#include "test_support.h"
#include "texts/text_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using kt::test::Read_File;
using kt::test::Temp_Dir;
using kt::test::Write_File;

namespace {

// Gives each test its own folder tree and a state that points into it. No settings have been read
// or saved yet when a test begins.
class Settings_Test : public testing::Test {
protected:
    void SetUp() override {
        kt::Texts().Load_Default_Texts();
        // Must come before Create_Folders, which works on the paths set here.
        kt::Set_Folders(st, tmp.path());
        kt::Create_Folders(st);
    }
    void Write_Settings(const std::string& text) { Write_File(kt::Settings_File(st), text); }

    Temp_Dir tmp;
    kt::App_State st;
};

TEST_F(Settings_Test, FirstStartInEmptyFolderGivesDefaults) {
    Temp_Dir fresh;
    kt::App_State s;
    // These values differ from the defaults on purpose, so the test shows that Start_Up resets
    // them and does not merely leave them alone.
    s.Enter_Jump = true;
    s.Auto_Size_Columns = true;
    s.Row_Clipboard = {"x"};
    const kt::Settings_Read_Result r = kt::Start_Up(s, fresh.path());

    // A missing file is reported as not found, apart from the case of a file that is there but
    // cannot be read.
    EXPECT_FALSE(r.Found);
    for (const char* dir : {"MASTER", "PROJECTS", "LANGUAGE"}) {
        EXPECT_TRUE(fs::is_directory(fresh / dir)) << dir;
    }
    EXPECT_EQ(s.Projects_Dir, fresh / "PROJECTS");
    EXPECT_EQ(s.Language_Name, "English");
    EXPECT_EQ(s.Last_IP_Address, "192.168.2.205");
    EXPECT_FALSE(s.Enable_Internet || s.Enable_Update || s.Enter_Jump || s.Auto_Size_Columns);
    EXPECT_EQ(s.Project_Name, "");
    EXPECT_FALSE(s.Configuration_Active());
    // With no remembered folder, Start_Up falls back to the projects folder. Read_Settings alone
    // would leave this text empty, as the next test shows.
    EXPECT_EQ(s.EDE_File_Path, s.Projects_Dir.string());
    EXPECT_EQ(s.SW_Code, "KT30418");
    EXPECT_EQ(s.SW_Desc, "BACnet Master / Modbus Slave - Converter");
    EXPECT_TRUE(s.Row_Clipboard.empty());
    EXPECT_FALSE(fs::exists(fresh / "Trelvan.xml")); // reading writes nothing
}

TEST_F(Settings_Test, ReadsEachValueWithItsOwnDefault) {
    const fs::path ede = tmp / "ede";
    fs::create_directory(ede);
    // One settings file and the values expected from it. The EDE folder is filled in at run time,
    // because it has to exist to be accepted.
    struct Case {
        const char* what;
        std::string xml;
        std::string name, ip, lang;
        bool internet, update;
        std::string ede;
    };
    const std::string e = ede.string();
    // Each value falls back alone, so a missing element does not disturb its neighbours: with one
    // flag missing, that flag is false and the other is still read as true. Flags are compared
    // exactly, so "true" and " 1" both count as off, and names keep their blanks.
    const Case cases[] = {
        {"all set, root of any name",
         "<Other><lastproj><projectname>P1</projectname></lastproj>"
         "<lastipadd><ipaddress>10.0.0.7</ipaddress></lastipadd>"
         "<lastlang><language>Italiano</language></lastlang>"
         "<lastinternet><enable_internet>1</enable_internet><enable_update>1</enable_update>"
         "</lastinternet><EDE_File_Path><EDE_File_Path>" +
             e +
             "</EDE_File_Path></EDE_File_Path>"
             "</Other>",
         "P1", "10.0.0.7", "Italiano", true, true, e},
        {"only the exact text 1 is true",
         "<Conf_Settings><lastinternet><enable_internet>true</enable_internet>"
         "<enable_update> 1</enable_update></lastinternet></Conf_Settings>",
         "", "192.168.2.205", "English", false, false, ""},
        {"lastinternet missing, EDE folder still read",
         "<Conf_Settings><lastlang><language>Deutsch</language></lastlang>"
         "<EDE_File_Path><EDE_File_Path>" +
             e + "</EDE_File_Path></EDE_File_Path></Conf_Settings>",
         "", "192.168.2.205", "Deutsch", false, false, e},
        {"one flag missing",
         "<Conf_Settings><lastinternet><enable_update>1</enable_update></lastinternet>"
         "</Conf_Settings>",
         "", "192.168.2.205", "English", false, true, ""},
        {"texts as they are; an element instead of text gives the default",
         "<Conf_Settings><lastproj><projectname> My Plant </projectname></lastproj>"
         "<lastipadd><ipaddress><x>1</x></ipaddress></lastipadd>"
         "<lastlang><language> Deutsch</language></lastlang></Conf_Settings>",
         " My Plant ", "192.168.2.205", " Deutsch", false, false, ""},
        {"remembered EDE folder gone",
         "<Conf_Settings><EDE_File_Path><EDE_File_Path>" + (tmp / "gone").string() +
             "</EDE_File_Path></EDE_File_Path></Conf_Settings>",
         "", "192.168.2.205", "English", false, false, ""},
    };
    // The same state goes through all the cases, so a value left over from the case before would
    // show as a failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write_Settings(c.xml);
        st.Enable_Internet = st.Enable_Update = true; // must not survive the read
        const kt::Settings_Read_Result r = kt::Read_Settings(st);
        EXPECT_TRUE(r.Found && r.Readable);
        EXPECT_EQ(st.Project_Name, c.name);
        EXPECT_EQ(st.Last_IP_Address, c.ip);
        EXPECT_EQ(st.Language_Name, c.lang);
        EXPECT_EQ(st.Enable_Internet, c.internet);
        EXPECT_EQ(st.Enable_Update, c.update);
        // A remembered folder that no longer exists is dropped, so the expected text is empty. The
        // fallback to another folder is left to Restore_Active_Configuration.
        EXPECT_EQ(st.EDE_File_Path, c.ede);
        // Only an unreadable file may set this mark. Set here, it would make the next save move a
        // good file away.
        EXPECT_FALSE(st.Settings_Keep_Aside);
    }
}

TEST_F(Settings_Test, RestoresActiveConfigurationAndEdeFallback) {
    // Only this folder exists under the projects folder, which makes "Plant" the one name that can
    // become active.
    fs::create_directory(st.Projects_Dir / "Plant");
    fs::create_directory(tmp / "ede");
    struct Case {
        const char* what;
        std::string name, ede;
        bool active;
        std::string expected_ede; // "*" = Project_Dir, "P" = Projects_Dir
    };
    // A name must be that of one folder directly under the projects folder. "../ede" does lead to
    // an existing folder, but it is refused because it leaves the projects folder. A blank EDE
    // path takes the project's folder if one is active and the projects folder if not.
    const Case cases[] = {
        {"existing folder, blank EDE", "Plant", "", true, "*"},
        {"existing folder, remembered EDE kept", "Plant", (tmp / "ede").string(), true,
         (tmp / "ede").string()},
        {"deleted folder: name kept, none active", "Gone", "", false, "P"},
        {"blank-only EDE is blank", "", "  ", false, "P"},
        // Existing folders, but not one folder under PROJECTS: never restored.
        {"parent folder", "..", "", false, "P"},
        {"a folder beside PROJECTS", "../ede", "", false, "P"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        st.Project_Name = c.name;
        // A leftover path from an earlier project, which must not make the configuration count as
        // active when the name is refused.
        st.Project_Dir = "/stale";
        st.EDE_File_Path = c.ede;
        kt::Restore_Active_Configuration(st);
        // The name stays even when nothing is active, so a project folder that is missing for a
        // while is not forgotten.
        EXPECT_EQ(st.Project_Name, c.name);
        EXPECT_EQ(st.Configuration_Active(), c.active);
        if (c.active) {
            EXPECT_EQ(st.Project_Dir, st.Projects_Dir / c.name);
        }
        // Turns the short codes of the table into paths, since the temporary folder is not known
        // until the test runs.
        const std::string want = c.expected_ede == "*"   ? (st.Projects_Dir / c.name).string()
                                 : c.expected_ede == "P" ? st.Projects_Dir.string()
                                                         : c.expected_ede;
        EXPECT_EQ(st.EDE_File_Path, want);
    }
}

TEST_F(Settings_Test, SaveWritesExactlyTheTableAndReadsBack) {
    fs::create_directory(tmp / "ede dir");
    // The characters & < > have to be escaped in the file and come back unchanged when it is read.
    st.Project_Name = "Plant & <Co>";
    st.Last_IP_Address = "10.1.2.3";
    st.Language_Name = "Italiano";
    st.Enable_Internet = true;
    st.Enable_Update = false;
    st.EDE_File_Path = (tmp / "ede dir").string();
    // Neither option has an element in the file, so both must be off again after the next start.
    st.Enter_Jump = st.Auto_Size_Columns = true;
    std::string message;
    ASSERT_TRUE(kt::Save_Setting(st, &message)) << message;

    // Compares the whole text, so the order of the elements, the indentation and the final line
    // end are all fixed. The flags are written as 1 and 0, the form the reader compares with.
    EXPECT_EQ(Read_File(tmp / "Trelvan.xml"),
              "<Conf_Settings>\n"
              "  <lastproj>\n"
              "    <projectname>Plant &amp; &lt;Co&gt;</projectname>\n"
              "  </lastproj>\n"
              "  <lastipadd>\n"
              "    <ipaddress>10.1.2.3</ipaddress>\n"
              "  </lastipadd>\n"
              "  <lastlang>\n"
              "    <language>Italiano</language>\n"
              "  </lastlang>\n"
              "  <lastinternet>\n"
              "    <enable_internet>1</enable_internet>\n"
              "    <enable_update>0</enable_update>\n"
              "  </lastinternet>\n"
              "  <EDE_File_Path>\n"
              "    <EDE_File_Path>" +
                  st.EDE_File_Path +
                  "</EDE_File_Path>\n"
                  "  </EDE_File_Path>\n"
                  "</Conf_Settings>\n");

    // A fresh state makes sure that the values come from the file and not from memory.
    kt::App_State back;
    kt::Start_Up(back, tmp.path());
    EXPECT_EQ(back.Project_Name, st.Project_Name);
    EXPECT_EQ(back.Last_IP_Address, st.Last_IP_Address);
    EXPECT_EQ(back.Enable_Internet, true);
    EXPECT_EQ(back.Enable_Update, false);
    EXPECT_EQ(back.EDE_File_Path, st.EDE_File_Path);
    EXPECT_FALSE(back.Enter_Jump || back.Auto_Size_Columns);
    EXPECT_FALSE(back.Configuration_Active()); // no such folder: name kept, not active

    // The remembered name survives a run in which its folder is missing.
    ASSERT_TRUE(kt::Save_Setting(back, &message)) << message;
    kt::App_State again;
    // Read_Settings finds its file through the folders, so they have to be set first on a new
    // state.
    kt::Set_Folders(again, tmp.path());
    kt::Read_Settings(again);
    EXPECT_EQ(again.Project_Name, "Plant & <Co>");
}

TEST_F(Settings_Test, UnchangedSettingsAreNotWrittenAgain) {
    const fs::path file = kt::Settings_File(st);
    // The inode number tells a replaced file from one left alone even if the content is the same.
    // 0 stands for a failed stat and is ruled out below.
    const auto inode = [&file] {
        struct stat sb {};
        return ::stat(file.c_str(), &sb) == 0 ? sb.st_ino : ino_t{0};
    };
    ASSERT_TRUE(kt::Save_Setting(st));
    const ino_t first = inode();
    ASSERT_NE(first, ino_t{0});

    // The same settings: the file stays the one written first, and the save
    // still removes what an interrupted save of an ended process left.
    const pid_t ended = ::fork();
    // The child ends at once, and with _exit it runs none of the cleanup of the copied test. After
    // waitpid its number belongs to an ended process, which a made-up number could not promise.
    if (ended == 0) {
        ::_exit(0);
    }
    ASSERT_GT(ended, 0);
    ::waitpid(ended, nullptr, 0);
    // The name carries the file it was meant for and the number of the process that wrote it, so a
    // save can tell a dead writer's file from one still in use.
    const fs::path leftover = tmp / (".Trelvan.xml." + std::to_string(ended) + ".12345.0.tmp");
    Write_File(leftover, "<Conf_");
    // Nothing has changed since the first save, so this call has only the cleanup to do.
    ASSERT_TRUE(kt::Save_Setting(st));
    EXPECT_EQ(inode(), first);
    EXPECT_FALSE(fs::exists(leftover));

    // A change, and a file that differs by one byte, are written.
    st.Last_IP_Address = "10.9.8.7";
    ASSERT_TRUE(kt::Save_Setting(st));
    // The new file is written beside the old one before it takes its place, so the two cannot
    // share an inode.
    EXPECT_NE(inode(), first);
    EXPECT_EQ(Read_File(file), kt::Settings_Xml(st));
    std::string edited = kt::Settings_Xml(st);
    // Replaces the final line end by a blank. The length stays the same, so a comparison of sizes
    // alone would miss the change and skip the save.
    edited.back() = ' ';
    Write_File(file, edited);
    ASSERT_TRUE(kt::Save_Setting(st));
    EXPECT_EQ(Read_File(file), kt::Settings_Xml(st));
}

TEST_F(Settings_Test, EmptyValuesRoundTrip) {
    st.Project_Name = "";
    st.EDE_File_Path = "";
    st.Last_IP_Address = "";
    ASSERT_TRUE(kt::Save_Setting(st));
    // A value that is neither the saved one nor the default, so the empty text below can only come
    // from the file.
    st.Last_IP_Address = "x";
    kt::Read_Settings(st);
    EXPECT_EQ(st.Project_Name, "");
    // This is where a present element differs from a missing one, which would give the default
    // address.
    EXPECT_EQ(st.Last_IP_Address, ""); // present but empty: not the default
    EXPECT_EQ(st.EDE_File_Path, "");
}

TEST_F(Settings_Test, UnreadableFileGivesDefaultsAndIsKeptAsideBeforeSave) {
    // The project name is closed by the wrong tag, so the file cannot be parsed and even the
    // readable part in front is not used.
    const std::string broken = "<Conf_Settings><lastproj><projectname>P</lastproj>";
    Write_Settings(broken);
    // An older kept file takes the first name, which forces the next one to get a number.
    Write_File(tmp / "Trelvan.xml.bad", "older");

    kt::App_State s;
    const kt::Settings_Read_Result r = kt::Start_Up(s, tmp.path());
    // Found and not readable together tell the caller that a file is there which must not simply
    // be overwritten.
    EXPECT_TRUE(r.Found);
    EXPECT_FALSE(r.Readable);
    EXPECT_NE(r.Error.find("Trelvan.xml"), std::string::npos) << r.Error;
    EXPECT_EQ(s.Project_Name, "");
    EXPECT_EQ(s.Language_Name, "English");
    EXPECT_EQ(s.EDE_File_Path, s.Projects_Dir.string());
    EXPECT_EQ(Read_File(tmp / "Trelvan.xml"), broken); // reading leaves it alone

    std::string message;
    ASSERT_TRUE(kt::Save_Setting(s, &message)) << message;
    // The earlier file must survive, so the broken one goes to the next free name, ending in
    // ".bad.2".
    EXPECT_EQ(Read_File(tmp / "Trelvan.xml.bad"), "older");
    EXPECT_EQ(Read_File(tmp / "Trelvan.xml.bad.2"), broken);
    EXPECT_EQ(Read_File(tmp / "Trelvan.xml"), kt::Settings_Xml(s));

    // Once kept aside, later saves just replace the good file.
    ASSERT_TRUE(kt::Save_Setting(s, &message)) << message;
    // The mark is used up by the first save. If it stayed set, each later save would set a good
    // file aside under a new number.
    EXPECT_FALSE(fs::exists(tmp / "Trelvan.xml.bad.3"));
}

TEST_F(Settings_Test, OversizedOrSpecialFileGivesDefaultsAndIsKeptAside) {
    // A settings file far larger than any real one (and than memory) must not stop
    // the program at start: the defaults are used and the file is kept aside.
    const fs::path file = kt::Settings_File(st);
    Write_File(file, "");
    // Sets the length to 100 * 2^30 bytes without writing them. Where the file system supports
    // sparse files, this takes hardly any disk space.
    fs::resize_file(file, std::uintmax_t{100} << 30);

    kt::App_State s;
    const kt::Settings_Read_Result r = kt::Start_Up(s, tmp.path());
    EXPECT_TRUE(r.Found);
    EXPECT_FALSE(r.Readable);
    EXPECT_NE(r.Error.find("Trelvan.xml"), std::string::npos) << r.Error;
    // The unit in the message shows that the file was refused for its size and not for its
    // content, which would also be unreadable.
    EXPECT_NE(r.Error.find("MiB"), std::string::npos) << r.Error;
    EXPECT_EQ(s.Language_Name, "English");

    std::string message;
    ASSERT_TRUE(kt::Save_Setting(s, &message)) << message;
    // The file is kept at its full length, not cut short or left out because of its size.
    EXPECT_EQ(fs::file_size(tmp / "Trelvan.xml.bad"), std::uintmax_t{100} << 30);
    EXPECT_EQ(Read_File(file), kt::Settings_Xml(s));
}

TEST(App_Dir, Resolution) {
    // The inputs are, in order, the program folder, whether it can be written, the override, the
    // XDG data folder and the home folder.
    struct Case {
        const char* what;
        kt::App_Dir_Inputs in;
        std::string expected;
    };
    // The order is the override, then a writable program folder, then the XDG folder, then the
    // home folder. An empty override counts as none, and a relative XDG path is passed over.
    // Without any of them the program folder is used even though it is read-only.
    const Case cases[] = {
        {"override wins", {"/opt/kt", false, "/srv/kt", "/x", "/home/u"}, "/srv/kt"},
        {"empty override ignored", {"/opt/kt", true, "", "/x", "/home/u"}, "/opt/kt"},
        {"writable program folder", {"/opt/kt", true, std::nullopt, "/x", "/home/u"}, "/opt/kt"},
        {"read-only: XDG data home",
         {"/opt/kt", false, std::nullopt, "/x/data", "/home/u"},
         "/x/data/kt30418"},
        {"read-only: relative XDG ignored",
         {"/opt/kt", false, std::nullopt, "rel", "/home/u"},
         "/home/u/.local/share/kt30418"},
        {"read-only: no XDG",
         {"/opt/kt", false, std::nullopt, std::nullopt, "/home/u"},
         "/home/u/.local/share/kt30418"},
        {"read-only, nowhere else known",
         {"/opt/kt", false, std::nullopt, std::nullopt, std::nullopt},
         "/opt/kt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(kt::Resolve_App_Dir(c.in), fs::path(c.expected));
    }
}

TEST(App_Dir, EnvironmentOverrideAndProgramFolder) {
    Temp_Dir tmp;
    ::setenv(kt::App_Dir_Env_Var, tmp.path().c_str(), 1);
    // The folder from the environment is used as it is, with no program name added as in the XDG
    // and home cases.
    EXPECT_EQ(kt::Find_App_Dir(), tmp.path());
    ::unsetenv(kt::App_Dir_Env_Var);
    // Read after the variable is removed, so the override has to be absent, which is different
    // from an empty text.
    const kt::App_Dir_Inputs in = kt::Current_App_Dir_Inputs();
    EXPECT_FALSE(in.Override.has_value());
    // On Linux this link names the running program, here the test itself.
    EXPECT_EQ(in.Exe_Dir, fs::read_symlink("/proc/self/exe").parent_path());
}

TEST(App_Dir, ShippedLanguageFolderOfAnInstalledProgram) {
    Temp_Dir prefix;
    const fs::path bin = prefix / "bin";
    const fs::path shipped = prefix / "share" / "kt30418" / "language";
    fs::create_directories(bin);
    // The folder does not exist yet. An empty path stands for "none", so callers need not test the
    // disk again.
    EXPECT_EQ(kt::Shipped_Language_Dir(bin), fs::path());
    fs::create_directories(shipped);
    EXPECT_EQ(kt::Shipped_Language_Dir(bin), shipped);
    // An unknown program folder must not turn into a search relative to the current folder.
    EXPECT_EQ(kt::Shipped_Language_Dir(fs::path()), fs::path());

    kt::App_State s;
    s.Language_Dir = prefix / "user" / "LANGUAGE";
    // Without a shipped folder the list has one entry, not an empty path as a second one.
    EXPECT_EQ(s.Language_Dirs(), std::vector<fs::path>{s.Language_Dir});
    s.Shipped_Language_Dir = shipped;
    // The user's own folder comes first, ahead of the shipped one.
    EXPECT_EQ(s.Language_Dirs(), (std::vector<fs::path>{s.Language_Dir, shipped}));
}

TEST(App_Dir, FoldersAreCreatedOneLevelOnly) {
    Temp_Dir tmp;
    kt::App_State s;
    // The parent folder is missing and is not created along the way, so a mistyped path leaves
    // nothing on the disk.
    kt::Start_Up(s, tmp / "missing"); // failures are ignored, start-up completes
    EXPECT_FALSE(fs::exists(tmp / "missing"));
    // The paths are set even though the folders could not be made, so later code finds complete
    // names in the state.
    EXPECT_EQ(s.Master_Dir, tmp / "missing" / "MASTER");
    EXPECT_EQ(s.Language_Dir, tmp / "missing" / "LANGUAGE");
}

TEST(Set_Files, AllTwentyPathsInTableOrder) {
    // The order counts: entry i of the program's table is compared with name i here, so a new file
    // needs its place in both lists.
    const char* names[] = {"ParGen.xml",
                           "BACnet_Master_Access.xml",
                           "Modbus_Master_Access.xml",
                           "Modbus_TCP_Master_Access.xml",
                           "CAN_Receive_Frames.xml",
                           "CAN_Send_Frames.xml",
                           "CAN_Receive_Info.xml",
                           "CAN_Send_Info.xml",
                           "CANopen_SDO_Server.xml",
                           "CANopen_SDO_Client.xml",
                           "CANopen_PDO_Access.xml",
                           "DeviceNet_Master_Network.xml",
                           "DeviceNet_Master_Define_Offset.xml",
                           "NMEA_2000_Receive.xml",
                           "NMEA_2000_Transmit.xml",
                           "J1939_Receive.xml",
                           "J1939_Transmit.xml",
                           "KNX_SetAccess.xml",
                           "SNMP_Trap.xml",
                           "DMX_Default_Values.xml"};
    kt::App_State s;
    // The blank in the folder name shows that the path is joined as plain text, without quoting.
    s.Project_Dir = "/a/PROJECTS/Plant 1";
    kt::Set_Files(s);
    std::set<fs::path> distinct;
    for (int i = 0; i < kt::Project_File_Count; ++i) {
        // Each entry pairs a file name with a pointer to the member of App_State that holds its
        // path, so s.*f.Member reads that member.
        const kt::Project_File& f = kt::Project_File_Table()[static_cast<std::size_t>(i)];
        EXPECT_STREQ(f.File_Name, names[i]);
        EXPECT_EQ((s.*f.Member).string(), std::string("/a/PROJECTS/Plant 1/") + names[i]);
        distinct.insert(s.*f.Member);
    }
    EXPECT_EQ(distinct.size(), 20u); // every member gets its own file
    // The loop goes through the table's own member pointers and would not notice two entries with
    // exchanged members. These checks use the members by name and tie them to their files.
    EXPECT_EQ(s.File_ParGen, fs::path("/a/PROJECTS/Plant 1/ParGen.xml"));
    EXPECT_EQ(s.File_BACnet_Master_Access,
              fs::path("/a/PROJECTS/Plant 1/BACnet_Master_Access.xml"));
    EXPECT_EQ(s.File_DMX_Default_Values, fs::path("/a/PROJECTS/Plant 1/DMX_Default_Values.xml"));
}

} // namespace

TEST(Identity, BrandNameIsASetting) {
    kt::App_State st;
    // The variable may be set where the tests are run, so it is removed before the default title
    // is checked.
    unsetenv("KT30418_BRAND");
    kt::Set_Identity(st);
    EXPECT_EQ(st.Main_Title, "Trelvan - Configurator KT30418 - BACnet Master / Modbus Slave ");
    // The last argument makes setenv replace a value that is already there.
    setenv("KT30418_BRAND", "Acme Controls", 1);
    kt::Set_Identity(st);
    // Only the front part changes. The blank at the end belongs to the expected title in both
    // cases.
    EXPECT_EQ(st.Main_Title,
              "Acme Controls - Configurator KT30418 - BACnet Master / Modbus Slave ");
    // Removed again so that later tests in the same process get the default title.
    unsetenv("KT30418_BRAND");
    // The brand changes the title only. Code and description stay the same under another name.
    EXPECT_EQ(st.SW_Code, "KT30418");
    EXPECT_EQ(st.SW_Desc, "BACnet Master / Modbus Slave - Converter");
}
