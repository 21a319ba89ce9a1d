#pragma once
// The steps that write the description files of the family's other models: the
// SNMP MIB, the CANopen EDS, the PROFIBUS GSD, and the file step of the PROFINET
// file name. Each asks for the file with a save dialog, lets the core build the
// bytes, writes them atomically, and says how many characters had to be written
// as "?" when the 8-bit encoding could not hold them.

#include <QDateTime>
#include <QString>

#include <filesystem>
#include <functional>
#include <string>

class QWidget;

namespace kt::ui {

/// What a step asks the save dialog.
struct Save_Request {
    QString Start_Dir;
    /// Qt filter text, e.g. "Management Information Base (*.mib)".
    QString Filter;
    QString Proposed_Name;
    /// Added by the dialog to a name typed without an extension; empty: none.
    QString Default_Suffix;
};

/// The save dialog of the steps: the chosen path, empty when cancelled. The
/// dialog never asks about overwriting (the steps ask where the Parts do).
/// Tests replace it.
using Save_Chooser = std::function<QString(QWidget* parent, const Save_Request& request)>;
Save_Chooser& Choose_Save_File();

/// The local date and time the EDS file records. Tests replace it.
std::function<QDateTime()>& Step_Clock();

/// "SNMP MIB": save dialog, text 2405 before replacing a file, collect, write.
void SNMP_MIB_Step(QWidget* parent);
/// "EDS File": save dialog, then the EDS of the configuration's PDO and SDO
/// server tables.
void Build_EDS_File(QWidget* parent);
/// "PROFIBUS GSD": text 2404 without ParGen.xml, save dialog, the ".gsd" rule,
/// text 2403 before replacing a file, write.
void PROFIBUS_GSD_Step(QWidget* parent);
/// The file step of the PROFINET name: save dialog proposing `name`, then the
/// chosen folder + `name` with text 2208 when it exists. No file content is
/// written. Returns that path (empty when the user stopped).
std::filesystem::path PROFINET_XML_File_Step(QWidget* parent, const std::string& name);

} // namespace kt::ui
