/*
 * Builds the sorted list of language files from one or more folders, cuts it into pages of slots,
 * and finds the flag picture for a name. The list holds file names with their extension; the page
 * code turns a page and a slot into a list index and strips the extension for display. No state is
 * kept between calls, so an index has meaning only for the list it was computed from.
 */
#include "language_list.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <system_error>

namespace kt {

namespace fs = std::filesystem;

namespace {

std::string Lower_Ascii(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool Ends_With_Lng(const std::string& name) {
    // The size test is strict, so a file named just ".lng", which would give an empty language
    // name, is not taken.
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".lng") == 0;
}

} // namespace

namespace {

void Add_Lang_Files(const fs::path& language_dir, std::vector<std::string>& list) {
    std::error_code ec;
    fs::directory_iterator it(language_dir, ec);
    // A folder that cannot be opened adds nothing, and the remaining folders are still read.
    if (ec)
        return;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        const std::string name = it->path().filename().string();
        if (!Ends_With_Lng(name))
            continue;
        std::error_code sec;
        const fs::file_status st = fs::status(it->path(), sec);
        if (sec || !fs::is_regular_file(st))
            continue;
        if ((st.permissions() & fs::perms::owner_write) == fs::perms::none)
            continue;
        // Names are compared exactly, so spellings that differ in case stay separate entries.
        if (std::find(list.begin(), list.end(), name) == list.end())
            list.push_back(name);
    }
}

void Sort_Lang_List(std::vector<std::string>& list) {
    std::sort(list.begin(), list.end(), [](const std::string& a, const std::string& b) {
        const int c = std::strcoll(Lower_Ascii(a).c_str(), Lower_Ascii(b).c_str());
        // Names that collate as equal, such as two differing only in case, fall back to byte
        // order, so the result does not depend on the directory order.
        return c != 0 ? c < 0 : a < b;
    });
}

} // namespace

std::vector<std::string> Create_Lang_List(const fs::path& language_dir) {
    return Create_Lang_List(std::vector<fs::path>{language_dir});
}

std::vector<std::string> Create_Lang_List(const std::vector<fs::path>& language_dirs) {
    std::vector<std::string> list;
    for (const fs::path& dir : language_dirs)
        Add_Lang_Files(dir, list);
    Sort_Lang_List(list);
    return list;
}

std::string Lang_Name_Of(const std::string& entry) {
    return entry.size() >= 4 ? entry.substr(0, entry.size() - 4) : std::string();
}

int Lang_Page_Count(int count) {
    // Rounds up: 7 languages give (7 + 5) / 6 = 2 pages, and 0 give 0.
    return (count + Lang_Slots_Per_Page - 1) / Lang_Slots_Per_Page;
}

int Lang_Slot_Index(const std::vector<std::string>& list, int page, int slot) {
    if (page < 1 || slot < 1 || slot > Lang_Slots_Per_Page)
        return -1;
    // Page 2, slot 3 gives 6 * 1 + 3 - 1 = 8. The wide type keeps a large page number from
    // overflowing.
    const long long i = static_cast<long long>(Lang_Slots_Per_Page) * (page - 1) + slot - 1;
    return i < static_cast<long long>(list.size()) ? static_cast<int>(i) : -1;
}

Lang_Page Compute_Lang_Page(const std::vector<std::string>& list, int page) {
    Lang_Page p;
    const int n = static_cast<int>(list.size());
    p.Pages = Lang_Page_Count(n);
    p.Page = page;
    if (n == 0)
        return p;
    p.Prev_Visible = page != 1;
    p.Next_Visible = page != p.Pages;
    for (int slot = 1; slot <= Lang_Slots_Per_Page; ++slot) {
        const int i = Lang_Slot_Index(list, page, slot);
        if (i < 0)
            break;
        p.Names.push_back(Lang_Name_Of(list[static_cast<std::size_t>(i)]));
    }
    return p;
}

fs::path Flag_Picture(const fs::path& language_dir, const std::string& name) {
    return Flag_Picture(std::vector<fs::path>{language_dir}, name);
}

fs::path Flag_Picture(const std::vector<fs::path>& language_dirs, const std::string& name) {
    std::error_code ec;
    // The file name is the outer loop, so a language's own picture in the last folder wins over a
    // default flag in the first.
    for (const std::string& file : {name + ".bmp", std::string(Default_Flag_File)}) {
        for (const fs::path& dir : language_dirs) {
            fs::path picture = dir / file;
            if (fs::is_regular_file(picture, ec))
                return picture;
        }
    }
    return {};
}

} // namespace kt
