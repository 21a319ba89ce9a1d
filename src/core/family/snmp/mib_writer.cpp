/*
 * Builds the text of the MIB module from the collected read and write entries, and checks that no
 * object name would occur twice. Mib_Text writes a fixed frame and lets Entry_Lines fill in one
 * line per entry at three places: values to read, values to write and traps. Check_Mib_Names keeps
 * its own list of the names those lines produce, so a name added to or changed in the text must be
 * changed there too. Mib_Text itself checks no names, so the check has to come first.
 */
#include "family/snmp/mib_writer.h"

#include "common/text.h"
#include "texts/text_table.h"

#include <map>

namespace kt {
namespace {

constexpr const char* Int_Middle =
    " OBJECT-TYPE SYNTAX INTEGER MAX-ACCESS read-only STATUS current DESCRIPTION ";
constexpr const char* String_Middle =
    " OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-only STATUS current DESCRIPTION ";
constexpr const char* Int_Middle_RW =
    " OBJECT-TYPE SYNTAX INTEGER MAX-ACCESS read-write STATUS current DESCRIPTION ";
constexpr const char* String_Middle_RW =
    " OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-write STATUS current DESCRIPTION ";

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// The object lines of one table: name, syntax and access, quoted description, and
// the node the object hangs from with its number.
void Entry_Lines(std::string& out, const std::vector<Mib_Entry>& entries,
                 const std::string& default_prefix, const std::string& parent, bool writable,
                 bool use_default_always) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Mib_Entry& e = entries[i];
        // The number is the entry's place among the enabled rows, not its Row: when only rows 2
        // and 5 are enabled they become 1 and 2. An object's number therefore shifts when an
        // earlier row is switched on or off.
        const std::string n = std::to_string(i + 1);
        // For a second read entry described as "level", the value object is named level while its
        // trap object, written with use_default_always, is trapval2; without a description the
        // value object would be bufferinval2.
        const std::string name =
            (use_default_always || e.Description.empty()) ? default_prefix + n : e.Description;
        const char* middle = writable ? (e.Is_Int ? Int_Middle_RW : String_Middle_RW)
                                      : (e.Is_Int ? Int_Middle : String_Middle);
        out += name + middle + Quoted(e.Description) + " ::= { " + parent + " " + n + " }\r\n";
    }
}

} // namespace

std::string Mib_Text(const Mib_Entries& entries, const Maker_Values& maker) {
    std::string out;
    auto line = [&out](const std::string& text) {
        out += text;
        out += "\r\n";
    };
    line("GATEWAY DEFINITIONS ::= BEGIN");
    line("IMPORTS");
    line("       MODULE-IDENTITY,OBJECT-TYPE");
    line("         FROM SNMPv2-SMI");
    line("         DisplayString, TimeStamp");
    line("         FROM SNMPv2-TC");
    line("         enterprises");
    line("         FROM RFC1155-SMI;");
    line("");
    line("identity MODULE-IDENTITY");
    line("    LAST-UPDATED \"201701310000Z\"");
    line("    ORGANIZATION " + Quoted(maker.Mib_Organisation));
    line("    CONTACT-INFO");
    // The contact is one quoted string spread over four lines: the quote opens here and closes
    // after the fourth part.
    line("\t \"" + maker.Mib_Contact[0]);
    line("    " + maker.Mib_Contact[1]);
    line("    " + maker.Mib_Contact[2]);
    line("    " + maker.Mib_Contact[3] + "\"");
    line("    DESCRIPTION");
    line("\t\"MIB objects for agent module \"");
    line("    REVISION     \"201701310000Z\"");
    line("    DESCRIPTION");
    line("\t\"Corrected notification \"");
    line("    REVISION     \"200202060000Z\"");
    line("    DESCRIPTION");
    line("\t\"First draft\"");
    line("    ::= { norlek 2 }");
    line("norlek          OBJECT IDENTIFIER ::= { enterprises " +
         std::to_string(maker.Mib_Enterprise) + " }");
    line("gateway OBJECT IDENTIFIER::= { norlek 1 }");
    line("application OBJECT IDENTIFIER::= { gateway 1 }");
    line("data OBJECT IDENTIFIER::= { application 1 }");
    line("hellostring OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-only  STATUS current  "
         "DESCRIPTION \"\" ::= { data 1}");
    line("countin  OBJECT-TYPE SYNTAX INTEGER       MAX-ACCESS read-only  STATUS current  "
         "DESCRIPTION \"\" ::= { data 2}");
    line("countout  OBJECT-TYPE SYNTAX INTEGER       MAX-ACCESS read-write STATUS current  "
         "DESCRIPTION \"\" ::= { data 3}");
    line("bufferin OBJECT IDENTIFIER::= { data 4 }");
    // The blocks take the numbers 1 to 8 below bufferin, which is why the node for the single
    // values hangs at 9.
    for (int k = 1; k <= 8; ++k) {
        const std::string s = std::to_string(k);
        line("bufferinblk" + s +
             " OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-only STATUS current DESCRIPTION "
             "\"data block n." +
             s + "\" ::= { bufferin " + s + " }");
    }
    line(" bufferinval OBJECT IDENTIFIER::= { bufferin 9 }");
    Entry_Lines(out, entries.Read, "bufferinval", "bufferinval", false, false);
    line("bufferout OBJECT IDENTIFIER::= { data 5 }");
    for (int k = 1; k <= 8; ++k) {
        const std::string s = std::to_string(k);
        line("bufferoutblk" + s +
             " OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-write STATUS current DESCRIPTION "
             "\"data block n." +
             s + "\" ::= { bufferout " + s + " }");
    }
    line(" bufferoutval OBJECT IDENTIFIER::= { bufferout 9 }");
    Entry_Lines(out, entries.Write, "bufferoutval", "bufferoutval", true, false);
    line("traps OBJECT IDENTIFIER::= { application 2 }");
    line(" trapsval OBJECT IDENTIFIER::= { traps 1 }");
    // The read entries are written a second time, now below trapsval; use_default_always keeps
    // these names apart from the description names used for the values.
    Entry_Lines(out, entries.Read, "trapval", "trapsval", false, true);
    line("END");
    return out;
}

std::string Check_Mib_Names(const Mib_Entries& entries) {
    struct Owner {
        int table = -1; // -1: the module's fixed part, else the table text
        int row = 0;
    };
    std::map<std::string, Owner> names;
    // emplace leaves an existing key alone, so the first to claim a name stays its owner; fixed
    // names go in first and are never taken over by a row.
    const auto fixed = [&names](const std::string& name) {
        names.emplace(Upper_Ascii(name), Owner{});
    };
    for (const char* n : {"enterprises", "identity", "norlek", "gateway", "application", "data",
                          "hellostring", "countin", "countout", "bufferin", "bufferinval",
                          "bufferout", "bufferoutval", "traps", "trapsval"}) {
        fixed(n);
    }
    // Has to follow the loops of Mib_Text, which write the same eight blocks on each side.
    for (int k = 1; k <= 8; ++k) {
        fixed("bufferinblk" + std::to_string(k));
        fixed("bufferoutblk" + std::to_string(k));
    }
    // As many trapval names are reserved as there are read entries: with three entries trapval3 is
    // taken but trapval4 is still free for a description.
    for (std::size_t i = 0; i < entries.Read.size(); ++i) {
        fixed("trapval" + std::to_string(i + 1));
    }
    const auto table_text = [](int table) { return Txt(table); };
    const struct {
        const std::vector<Mib_Entry>* entries;
        int table;
        const char* default_prefix;
    } tables[] = {{&entries.Read, Text_Mib_Read_Table, "bufferinval"},
                  {&entries.Write, Text_Mib_Write_Table, "bufferoutval"}};
    // The generated names first: a description that takes one is the row at fault.
    for (const auto& t : tables) {
        // The number counts entries with a description as well, as in Entry_Lines: if only the
        // third read entry has none, the name reserved is bufferinval3.
        for (std::size_t i = 0; i < t.entries->size(); ++i) {
            const Mib_Entry& e = (*t.entries)[i];
            if (e.Description.empty()) {
                names.emplace(Upper_Ascii(t.default_prefix + std::to_string(i + 1)),
                              Owner{t.table, e.Row});
            }
        }
    }
    // Read descriptions are entered before write ones, so of two equal descriptions the later row
    // is reported and the earlier one named as owner. "flowA" and "fLOWa" meet under the key
    // FLOWA.
    for (const auto& t : tables) {
        for (const Mib_Entry& e : *t.entries) {
            if (e.Description.empty()) {
                continue;
            }
            const auto [it, added] =
                names.emplace(Upper_Ascii(e.Description), Owner{t.table, e.Row});
            if (added) {
                continue;
            }
            std::string message;
            if (it->second.table < 0) {
                message = Txt(Text_Mib_Fixed_Name);
            } else {
                message = Txt(Text_Mib_Row_Name);
            }
            Replace_Arg(message, "%1", table_text(t.table));
            Replace_Arg(message, "%2", std::to_string(e.Row));
            Replace_Arg(message, "%3", e.Description);
            if (it->second.table >= 0) {
                Replace_Arg(message, "%4", table_text(it->second.table));
                Replace_Arg(message, "%5", std::to_string(it->second.row));
            }
            return message;
        }
    }
    return {};
}

} // namespace kt
