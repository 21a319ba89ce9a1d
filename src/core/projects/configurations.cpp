/*
 * Creates, lists, finds and activates configurations, which are folders directly under the
 * projects folder. Creating and opening both record the name and folder in the App_State and
 * finish with Set_Files. The search and the preselection return indexes into the list they are
 * given.
 */
#include "projects/configurations.h"

#include "common/text.h"
#include "texts/text_table.h"

#include <cerrno>
#include <sys/stat.h>
#include <system_error>

namespace kt {

namespace fs = std::filesystem;

std::string Create_Configuration(App_State& st, const std::string& name) {
    if (name.empty()) {
        return Txt(Txt_Name_Empty);
    }
    if (!Is_Configuration_Name(name)) {
        return Txt(Txt_Name_Not_Valid);
    }
    const fs::path dir = st.Projects_Dir / name;
    std::error_code ec;
    if (fs::is_directory(dir, ec)) {
        return Txt(Txt_Name_Dir_Exists);
    }
    // A plain mkdir also fails when a file has that name or the folder appeared after the test
    // above.
    if (::mkdir(dir.c_str(), 0777) != 0) {
        return Txt(Txt_Name_Not_Valid);
    }
    fs::create_directories(dir / "bin", ec);
    st.Project_Name = name;
    st.Project_Dir = dir;
    Set_Files(st);
    return {};
}

std::vector<std::string> Load_Existing_Configuration(const fs::path& projects_dir) {
    std::vector<std::string> sl;
    std::error_code ec;
    fs::directory_iterator it(projects_dir, ec);
    const fs::directory_iterator end;
    while (!ec && it != end) {
        const std::string name = it->path().filename().string();
        // A separate error code, so an entry whose type cannot be read is skipped without ending
        // the listing.
        std::error_code dir_ec;
        if (!name.empty() && name[0] != '.' && it->is_directory(dir_ec)) {
            sl.push_back(name);
        }
        it.increment(ec);
    }
    return sl;
}

int Search_Open_Conf(const std::vector<std::string>& sl, std::string_view name) {
    for (std::size_t i = 0; i < sl.size(); ++i) {
        if (Same_Text_Ascii(sl[i], name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string Current_Configuration_Name(const fs::path& project_dir, const fs::path& projects_dir) {
    if (project_dir.empty()) {
        return {};
    }
    const std::string dir = project_dir.string();
    std::string prefix = projects_dir.string();
    if (prefix.empty() || prefix.back() != '/') {
        // The separator keeps siblings apart: with projects folder "/a/p", the folder "/a/p2/x"
        // does not match and is returned whole.
        prefix += '/';
    }
    if (dir.compare(0, prefix.size(), prefix) == 0) {
        return dir.substr(prefix.size());
    }
    return dir;
}

Conf_Preselection Preselect_Configuration(const std::vector<std::string>& sl,
                                          std::string_view current) {
    Conf_Preselection p;
    int i = Search_Open_Conf(sl, current);
    if (i < 0 && !sl.empty()) {
        i = 0;
    }
    if (i >= 0) {
        p.Index = i;
        // Taken from the list, as its letter case can differ from that of current.
        p.Name_Conf = sl[static_cast<std::size_t>(i)];
    }
    return p;
}

void Open_Configuration(App_State& st, const std::string& name) {
    st.Project_Name = name;
    // Joining an empty name would give the projects folder itself, not the empty path that stands
    // for no active configuration.
    st.Project_Dir = name.empty() ? fs::path() : st.Projects_Dir / name;
    Set_Files(st);
}

} // namespace kt
