// import-ede EDE_FILE PROJECT_DIR --device ADDRESS: appends the objects of an EDE
// file to the BACnet read and write tables of a configuration, as the import window
// of the access dialog followed by its OK does, and saves the tables when they pass
// validation.

#include "command.h"

#include "bacnet_access/access_tables.h"
#include "bacnet_access/code_tables.h"
#include "bacnet_access/ede_import.h"
#include "bacnet_access/validation.h"
#include "common/convert.h"
#include "common/delimited.h"
#include "common/text.h"
#include "projects/configuration_lock.h"
#include "texts/text_table.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <ostream>
#include <set>
#include <utility>

namespace kt::cli {

namespace {

// Holds the parsed command line. The option definitions fill these fields, the parse-complete
// callback checks them and Run_Import_EDE reads them. `device` and `only` are optional so that an
// option left out can be told from one given with an empty value.
struct Options {
    std::string ede_file;
    std::string project_dir;
    std::optional<std::string> device;
    std::optional<std::string> only;
    bool no_read = false;
    bool no_write = false;
    bool list = false;
};

/// "0:4123,3:4711" as (type, instance) pairs; empty optional when malformed.
std::optional<std::set<std::pair<int, int>>> Parse_Only(std::string_view text) {
    std::set<std::pair<int, int>> keys;
    // Takes one item per turn off the front of the text. "0:4123, 3:4711" gives the item "0:4123",
    // then " 3:4711", which is trimmed. A comma at the very end leaves an empty rest and is
    // accepted, but an empty item in front or between two commas has no colon and makes the whole
    // list malformed. An empty text gives an empty set, not an empty optional.
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view item = Trim_View(text.substr(0, comma));
        const std::size_t colon = item.find(':');
        if (colon == std::string_view::npos) {
            return std::nullopt;
        }
        const auto type = Try_Str_To_Int(Trim_View(item.substr(0, colon)));
        const auto instance = Try_Str_To_Int(Trim_View(item.substr(colon + 1)));
        if (!type || !instance) {
            return std::nullopt;
        }
        // A repeated item collapses into one key, and the set keeps the keys sorted by type and
        // then instance, which decides the item that an error message names first.
        keys.emplace(*type, *instance);
        // Without a further comma the rest becomes empty and ends the loop; adding 1 to npos would
        // wrap to 0 and read the same item for ever.
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    return keys;
}

/// Output gathered in a large buffer and handed on in large blocks. What is not
/// flushed explicitly is dropped: a command that fails half-way (running out of
/// memory included) prints no part of a listing it holds back.
class Block_Writer {
public:
    // With `hold` set, the buffer grows until Flush or Drop is called, so the caller can still
    // decide to print nothing. Without it, the text goes out whenever a block is full.
    Block_Writer(std::ostream& out, bool hold) : out_(out), hold_(hold) { buffer_.reserve(Block); }
    void Add(std::string_view text) {
        buffer_.append(text);
        // The size is checked after appending, so a piece of text is never split between two
        // writes and the buffer may run a little past the block size. Numbers are appended without
        // this check; the next text added makes up for it.
        if (!hold_ && buffer_.size() >= Block) {
            Flush();
        }
    }
    void Add(long long number) {
        // The longest 64-bit value, "-9223372036854775808", takes 20 characters, so the conversion
        // always fits and its error code needs no check. to_chars writes no terminating zero,
        // hence the append up to `r.ptr`.
        char digits[24];
        const auto r = std::to_chars(digits, digits + sizeof digits, number);
        buffer_.append(digits, r.ptr);
    }
    void Flush() {
        out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        buffer_.clear();
    }
    // Forgets only what is still in the buffer. Blocks that a writer without `hold` has already
    // passed on stay printed.
    void Drop() { buffer_.clear(); }

private:
    static constexpr std::size_t Block = 1 << 16;
    std::ostream& out_;
    bool hold_;
    std::string buffer_;
};

// The callers pass the error stream, so that these notes do not mix with the listing on standard
// output.
void Print_Summary(const EDE_Summary& summary, std::ostream& to) {
    for (const std::string& line : EDE_Summary_Lines(summary)) {
        to << line << "\n";
    }
}

/// The marks of an object as the import window starts them, narrowed by the
/// options.
struct Marks {
    // Not owned: it points into the caller's parsed list, which has to outlive this object. Null
    // means that there is no restriction, while an empty set selects no object.
    const std::set<std::pair<int, int>>* only = nullptr;
    bool no_read = false;
    bool no_write = false;

    void Apply(TBACnet_Var& v) const {
        if (only) {
            v.import = only->count({v.object_type, v.object_instance}) > 0;
        }
        v.read = v.read && !no_read;
        v.write = v.write && !no_write;
    }
};

/// Every --only item that the file does not list, as "TYPE:INSTANCE" texts.
std::vector<std::string> Missing_Only(const std::set<std::pair<int, int>>& keys,
                                      const std::set<std::pair<int, int>>& seen) {
    std::vector<std::string> missing;
    // The keys are visited in sorted order. With 0:4123 and 3:4711 asked for and only 0:4123 seen,
    // the result is the single text "3:4711".
    for (const auto& [type, instance] : keys) {
        if (!seen.count({type, instance})) {
            missing.push_back(std::to_string(type) + ":" + std::to_string(instance));
        }
    }
    return missing;
}

/// --list: the objects of the file with their marks, read in one pass without a
/// list; what the reader detected goes to `err`.
int List_EDE(const Options& o, const std::set<std::pair<int, int>>* only, std::ostream& out,
             std::ostream& err) {
    const Marks marks{only, o.no_read, o.no_write};
    std::set<std::pair<int, int>> seen;
    // With --only the listing waits until every item has been found.
    Block_Writer w(out, only != nullptr);
    w.Add("N;Import;Read;Write;Name;Object Type;Instance;Description;Commandable\n");
    // Counts all objects of the file, not just those marked for import. It supplies the N column
    // and the total at the end.
    long long n = 0;
    EDE_Summary summary;
    std::string error;
    const auto mark = [](bool b) { return b ? std::string_view("Y") : std::string_view("N"); };
    // Each row is written while the reader delivers its object. Just the type and instance of
    // wanted objects are kept, so memory does not grow with the file unless --only holds the
    // listing back.
    const bool ok = Scan_EDE_File(o.ede_file, summary, error, [&](const EDE_Object_View& v) {
        bool import = true;
        if (only) {
            import = only->count({v.object_type, v.object_instance}) > 0;
            if (import) {
                seen.emplace(v.object_type, v.object_instance);
            }
        }
        w.Add(++n);
        w.Add(";");
        w.Add(mark(import));
        w.Add(";");
        // The Read and Write marks do not depend on the Import mark. With --only 0:1, a
        // commandable object 3:2 is listed as N;Y;Y, and the N alone keeps it out of an import.
        w.Add(mark(!marks.no_read));
        w.Add(";");
        w.Add(mark(v.commandable && !marks.no_write));
        w.Add(";");
        w.Add(Csv_Field(v.field[2]));
        w.Add(";");
        w.Add(v.object_type);
        w.Add(";");
        w.Add(v.object_instance);
        w.Add(";");
        w.Add(Csv_Field(v.field[5]));
        w.Add(";");
        w.Add(mark(v.commandable));
        w.Add("\n");
    });
    // A read error can come after rows have been gathered; the rows still in the buffer are
    // dropped so that they do not follow the error.
    if (!ok) {
        w.Drop();
        err << "import-ede: " << error << "\n";
        return Exit_Failure;
    }
    // This has to wait for the end of the scan, because a wanted object may stand on the last line
    // of the file.
    if (only) {
        const std::vector<std::string> missing = Missing_Only(*only, seen);
        if (!missing.empty()) {
            w.Drop();
            err << "import-ede: the file lists no object " << missing.front() << "\n";
            return Exit_Failure;
        }
    }
    // The rows must leave the buffer before the total is written straight to `out`, or the total
    // would appear above them.
    w.Flush();
    Print_Summary(summary, err);
    out << n << " objects\n";
    // An empty file still prints the header and "0 objects", but ends with the failure status so
    // that scripts notice it.
    if (n == 0) {
        err << "import-ede: the file gives no object\n";
        return Exit_Failure;
    }
    return Exit_Ok;
}

// Works on tables in memory and saves them as the last step. Each check before that returns early,
// and since the tables are local, rows already appended are simply discarded with them.
int Run_Import_EDE(const Options& o, std::ostream& out, std::ostream& err) {
    Ensure_Texts();

    std::optional<std::set<std::pair<int, int>>> only;
    if (o.only) {
        only = Parse_Only(*o.only);
        if (!only) {
            err << "import-ede: --only expects TYPE:INSTANCE items separated by \",\"\n";
            return Exit_Usage;
        }
    }
    // Listing returns before the folder check, the lock and the address check, because it needs
    // neither PROJECT_DIR nor --device. The pointer handed over stays valid, as `only` lives until
    // this function returns.
    if (o.list) {
        return List_EDE(o, only ? &*only : nullptr, out, err);
    }

    const std::filesystem::path project_dir = o.project_dir;
    std::error_code ec;
    if (!std::filesystem::is_directory(project_dir, ec)) {
        err << "import-ede: " << project_dir.string() << " is not a configuration folder"
            << (ec ? " (" + ec.message() + ")" : std::string()) << "\n";
        return Exit_Failure;
    }
    // One writer at a time, from reading the tables to saving them.
    std::string error;
    // Kept in a named local so that it lives until the function returns, past the save. A
    // temporary would be gone before the tables are even loaded.
    const std::optional<Configuration_Lock> lock = Configuration_Lock::Take(project_dir, error);
    if (!lock) {
        err << "import-ede: " << error << "\n";
        return Exit_Failure;
    }
    BACnet_Access_Tables tables;
    bool file_read = false;
    // The messages play two roles. If the file could not be read, the last one is the reason and
    // is printed as the error, so there has to be at least one in that case; otherwise they are
    // kept and printed later as warnings.
    const std::vector<std::string> messages = Load_BACnet_Access(project_dir, tables, &file_read);
    if (!file_read) {
        // Saving now would replace the user's file with the imported rows only.
        err << "import-ede: " << messages.back() << "\n";
        return Exit_Failure;
    }

    // `o.device` can be dereferenced because the parse-complete callback refuses a command line
    // without --device unless --list is given. The result is the number of a message text, with 0
    // for an accepted address. The check comes before the scan so that a bad address costs no
    // reading.
    if (const int text = Check_EDE_Device_Address(*o.device, tables.App_BACnet_Type)) {
        err << "import-ede: " << Txt(text) << "\n";
        return Exit_Failure;
    }

    // The objects go into the tables as the file is read: no list of the file's
    // objects is kept, only the rows the tables can take.
    const Marks marks{only ? &*only : nullptr, o.no_read, o.no_write};
    // The appender is given the same tables that are validated and saved further down, so the
    // loaded rows and the new ones are treated as a whole from here on.
    EDE_Appender appender(*o.device, tables.App_BACnet_Type, tables.read, tables.write);
    std::set<std::pair<int, int>> seen;
    EDE_Summary summary;
    const bool ede_read =
        Scan_EDE_File(o.ede_file, summary, error, [&](const EDE_Object_View& view) {
            bool import = true;
            if (only) {
                import = only->count({view.object_type, view.object_instance}) > 0;
                if (import) {
                    seen.emplace(view.object_type, view.object_instance);
                }
            }
            // An object outside --only never reaches the appender. For the others the two flags
            // choose the tables: the read table unless --no-read is given, the write table just
            // for commandable objects and not with --no-write.
            if (import) {
                appender.Append(view, !marks.no_read, view.commandable && !marks.no_write);
            }
        });
    if (!ede_read) {
        err << "import-ede: " << error << "\n";
        return Exit_Failure;
    }
    if (summary.objects == 0) {
        // Nothing to import: say why instead of saving an unchanged table.
        Print_Summary(summary, err);
        err << "import-ede: the file gives no object; nothing was imported\n";
        return Exit_Failure;
    }
    // Rows of the items that were found are already in the tables in memory at this point.
    // Returning here throws them away, so an --only list is imported as a whole or not at all.
    if (only) {
        const std::vector<std::string> missing = Missing_Only(*only, seen);
        if (!missing.empty()) {
            err << "import-ede: the file lists no object " << missing.front() << "\n";
            return Exit_Failure;
        }
    }
    for (const std::string& m : messages) {
        err << "import-ede: warning: " << m << "\n";
    }

    // Objects left out, rows past the end and shortened texts are warnings and do not stop the
    // import. The rows that were added go on to validation.
    const EDE_Append_Result& r = appender.Result();
    if (r.read_left_out > 0) {
        err << "import-ede: warning: " << r.read_left_out
            << " objects left out of the read table (it has 512 rows)\n";
    }
    if (r.write_left_out > 0) {
        err << "import-ede: warning: " << r.write_left_out
            << " objects left out of the write table (it has 512 rows)\n";
    }
    if (r.Past_End() > 0) {
        err << "import-ede: warning: " << Txt(764) << r.Past_End() << " (read " << r.read_past_end
            << ", write " << r.write_past_end << ")\n";
    }
    for (const EDE_Cut_Text& c : r.cut) {
        // `c.row` counts from 0, while people see rows counted from 1.
        err << "import-ede: warning: " << (c.write_table ? "write" : "read") << " row " << c.row + 1
            << ": the object " << (c.description ? "description" : "name")
            << " was cut to its first " << Imported_Text_Max_Chars << " characters\n";
    }
    // Reached, for example, with both --no-read and --no-write, or with --no-read when no selected
    // object is commandable. Stopping here avoids rewriting the file with unchanged content.
    if (r.read_added + r.write_added == 0) {
        err << "import-ede: no object was added; nothing was saved\n";
        return Exit_Failure;
    }

    // Validates the complete tables, not just the new rows, so a row that was in the configuration
    // before can also keep the import from being saved.
    const Access_Check check = Controllo_dati(tables.read, tables.write, tables.App_BACnet_Type);
    if (!check.Passed()) {
        err << "import-ede: nothing saved: " << check.message << "\n";
        return Exit_Failure;
    }
    const std::filesystem::path file = project_dir / Access_File_Name;
    if (!Save_Access_File(file, tables.read, tables.write, tables.App_BACnet_Type, error)) {
        err << "import-ede: " << error << "\n";
        return Exit_Failure;
    }
    // The added rows form one run. With a first row index of 10 and 3 rows added, this prints
    // "rows 11 to 13": 10 + 1 and 10 + 3. When nothing was added there is no first row to show, so
    // the range is omitted.
    out << "Read rows added: " << r.read_added;
    if (r.read_added > 0) {
        out << " (rows " << r.first_read_row + 1 << " to " << r.first_read_row + r.read_added
            << ")";
    }
    out << "\nWrite rows added: " << r.write_added;
    if (r.write_added > 0) {
        out << " (rows " << r.first_write_row + 1 << " to " << r.first_write_row + r.write_added
            << ")";
    }
    out << "\nSaved: " << file.string() << "\n";
    return Exit_Ok;
}

} // namespace

void Define_import_ede(Tool& tool) {
    // Shared ownership is needed because parsing and running happen after this function has
    // returned. Both callbacks hold a copy of the pointer, which keeps the fields bound to the
    // options alive.
    auto o = std::make_shared<Options>();
    CLI::App& command = tool.Add_Command(
        "import-ede",
        "Append the objects of an EDE file to the BACnet read and write tables of a configuration "
        "and save them after validation",
        {{Exit_Ok,
          "the rows were added and the tables saved (or, with --list, the objects listed)"},
         {Exit_Failure, "a file cannot be read or gives no object, an object of --only is not in "
                        "it, the device address is refused, no object could be added, the "
                        "tables do not pass validation, or another program is changing the "
                        "configuration (nothing is saved)"},
         {Exit_Usage, "bad arguments, or a malformed --only list"}},
        [o](std::ostream& out, std::ostream& err) { return Run_Import_EDE(*o, out, err); });
    command.add_option("EDE_FILE", o->ede_file, "the EDE file (CSV) listing the objects")
        ->required()
        ->type_name(File_Type);
    command
        .add_option("PROJECT_DIR", o->project_dir,
                    "the configuration folder (may be left out with --list)")
        ->type_name(Dir_Type);
    command
        .add_option("--device", o->device,
                    "IP address (BACnet/IP) or MAC address 0..254 (MS/TP) of the device")
        ->type_name("ADDRESS");
    command
        .add_option("--only", o->only,
                    "import only these objects, e.g. 0:4123,3:4711 (object type number and "
                    "instance); without it every object of the file is imported")
        ->type_name("TYPE:INSTANCE,...");
    command.add_flag("--no-read", o->no_read, "add no row to the read table");
    command.add_flag("--no-write", o->no_write,
                     "add no row to the write table (by default commandable objects are added "
                     "to it as well)");
    command.add_flag("--list", o->list,
                     "only list the objects of the file with their marks (and, on stderr, what "
                     "the reader detected: separator, layout, lines left out and why)");
    // PROJECT_DIR and --device are needed except with --list, a condition that `required()` on the
    // options cannot express. It is checked once parsing is complete, when all options are known
    // whatever their order, and the exception reports a missing argument in the parser's usual
    // way.
    command.parse_complete_callback([o] {
        if (o->list) {
            return;
        }
        if (o->project_dir.empty()) {
            throw CLI::RequiredError("PROJECT_DIR");
        }
        if (!o->device) {
            throw CLI::RequiredError("--device");
        }
    });
}

} // namespace kt::cli
