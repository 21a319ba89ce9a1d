// profinet-name USER_PART: prints the file name of the PROFINET description that
// the "PROFINET XML" step composes from the user part and the date.

#include "command.h"
#include "description_files.h"

#include "family/profinet/profinet_name.h"

#include <ostream>

namespace kt::cli {

void Define_profinet_name(Tool& tool) {
    struct Options {
        std::string user_part, date;
    };
    auto o = std::make_shared<Options>();
    CLI::App& command = tool.Add_Command(
        "profinet-name", "Print the file name of the PROFINET description for a user part",
        {{Exit_Ok, "the name was printed"},
         {Exit_Failure, "not used: every user part gives a name"}}, [o](std::ostream& out, std::ostream&) {
            const Date_Parts d = Date_Or_Today(o->date);
            out << Compose_Profinet_Name(o->user_part,
                                         Profinet_Date_Suffix(d.year, d.month, d.day))
                << "\n";
            return int(Exit_Ok);
        });
    command
        .add_option("USER_PART", o->user_part,
                    "the part between the fixed prefix and the date (may be \"\")")
        ->required();
    command.add_option("--date", o->date, "the date of the suffix (default: today)")
        ->check(Date_Check())
        ->type_name("YYYY-MM-DD");
}

} // namespace kt::cli
