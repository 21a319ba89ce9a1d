/*
 * Checks how language files are found, paged and matched with flag pictures. Each test that needs
 * files writes them into fresh temporary folders, calls the function with that folder or an
 * ordered list of folders, and compares names or paths. The paging test works on plain lists of
 * names and needs no disk.
 */
#include "options/language_list.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kt {
namespace {

namespace fs = std::filesystem;
using test::Temp_Dir;
using test::Write_File;

TEST(Create_Lang_List, ListsWritableLanguageFilesSortedIgnoringCase) {
    Temp_Dir dir;
    for (const char* n : {"italian.lng", "English.lng", "Deutsch.lng", "notes.txt", "Flag.bmp"})
        Write_File(dir / n, "STR0 = x\n");
    // The next three entries each fail one condition: the write permission, being a file rather
    // than a folder, and the lower-case extension.
    Write_File(dir / "ReadOnly.lng", "STR0 = x\n");
    fs::permissions(dir / "ReadOnly.lng", fs::perms::owner_write, fs::perm_options::remove);
    fs::create_directory(dir / "Folder.lng");
    Write_File(dir / "Upper.LNG", "");

    EXPECT_EQ(Create_Lang_List(dir.path()),
              (std::vector<std::string>{"Deutsch.lng", "English.lng", "italian.lng"}));
    EXPECT_TRUE(Create_Lang_List(dir / "missing").empty());
}

TEST(Compute_Lang_Page, SixSlotsPerPage) {
    std::vector<std::string> seven;
    for (int i = 1; i <= 7; ++i)
        seven.push_back("L" + std::to_string(i) + ".lng");

    const Lang_Page p1 = Compute_Lang_Page(seven, 1);
    EXPECT_EQ(p1.Pages, 2);
    EXPECT_EQ(p1.Names, (std::vector<std::string>{"L1", "L2", "L3", "L4", "L5", "L6"}));
    EXPECT_FALSE(p1.Prev_Visible);
    EXPECT_TRUE(p1.Next_Visible);

    const Lang_Page p2 = Compute_Lang_Page(seven, 2);
    EXPECT_EQ(p2.Names, (std::vector<std::string>{"L7"}));
    EXPECT_TRUE(p2.Prev_Visible);
    EXPECT_FALSE(p2.Next_Visible);
    // Pages and slots count from 1 and the result from 0: page 2, slot 1 is (2 - 1) * 6 + (1 - 1)
    // = 6, the seventh name. Slot 2 would be index 7, past the end, hence -1.
    EXPECT_EQ(Lang_Slot_Index(seven, 2, 1), 6);
    EXPECT_EQ(Lang_Slot_Index(seven, 2, 2), -1);

    // Exactly six names fill one page and must not open an empty second one.
    seven.pop_back();
    const Lang_Page six = Compute_Lang_Page(seven, 1);
    EXPECT_EQ(six.Pages, 1);
    EXPECT_EQ(six.Names.size(), 6u);
    EXPECT_FALSE(six.Prev_Visible);
    EXPECT_FALSE(six.Next_Visible);

    const Lang_Page none = Compute_Lang_Page({}, 1);
    EXPECT_EQ(none.Pages, 0);
    EXPECT_TRUE(none.Names.empty());
    EXPECT_FALSE(none.Prev_Visible);
    EXPECT_FALSE(none.Next_Visible);
    EXPECT_EQ(Lang_Slot_Index({}, 1, 1), -1);
}

TEST(Flag_Picture, OwnFlagThenDefaultThenNone) {
    Temp_Dir dir;
    EXPECT_TRUE(Flag_Picture(dir.path(), "Italian").empty());
    Write_File(dir / "DefaultFlag.bmp", "BM");
    EXPECT_EQ(Flag_Picture(dir.path(), "Italian"), dir / "DefaultFlag.bmp");
    Write_File(dir / "Italian.bmp", "BM");
    EXPECT_EQ(Flag_Picture(dir.path(), "Italian"), dir / "Italian.bmp");
}

TEST(Language_Folders, UserFolderFirstThenShippedFolder) {
    Temp_Dir user;
    Temp_Dir shipped;
    for (const char* n : {"Deutsch.lng", "English.lng", "Deutsch.bmp", "DefaultFlag.bmp"})
        Write_File(shipped / n, "x");
    for (const char* n : {"Deutsch.lng", "Italian.lng"})
        Write_File(user / n, "x");
    const std::vector<fs::path> dirs{user.path(), shipped.path()};

    // Deutsch.lng lies in both folders but is listed once.
    EXPECT_EQ(Create_Lang_List(dirs),
              (std::vector<std::string>{"Deutsch.lng", "English.lng", "Italian.lng"}));
    // The user folder holds no pictures yet, so both answers come from the shipped folder: the own
    // flag for Deutsch, the default for Italian.
    EXPECT_EQ(Flag_Picture(dirs, "Deutsch"), shipped / "Deutsch.bmp");
    EXPECT_EQ(Flag_Picture(dirs, "Italian"), shipped / "DefaultFlag.bmp");
    // A flag of the language's own comes before the default of any folder.
    Write_File(user / "Italian.bmp", "x");
    Write_File(user / "Deutsch.bmp", "x");
    EXPECT_EQ(Flag_Picture(dirs, "Italian"), user / "Italian.bmp");
    EXPECT_EQ(Flag_Picture(dirs, "Deutsch"), user / "Deutsch.bmp");
    EXPECT_TRUE(Flag_Picture(std::vector<fs::path>{}, "Deutsch").empty());
}

} // namespace
} // namespace kt
