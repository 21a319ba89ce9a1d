#pragma once
// "Print Report..." and "Export Points...": the two actions that hand a
// configuration over to other people. Both ask for a file with a save dialog
// and write it whole (replaced atomically); failures are shown through the
// message seam, success is told in an information box.

#include <filesystem>
#include <functional>

#include <QString>

#include "bacnet_access/access_tables.h"

class QWidget;

namespace kt::ui {

/// A save dialog: caption, proposed path and filter in, the chosen path out
/// (empty when cancelled).
using Save_File_Chooser = std::function<QString(QWidget* parent, const QString& caption,
                                                const QString& proposed, const QString& filter)>;

/// The save dialog both actions use (QFileDialog by default); tests replace it.
Save_File_Chooser& Report_Save_Dialog();

/// Asks for a .pdf or .html file and writes the commissioning report of the
/// configuration as saved in its folder (the images are compiled in memory, as
/// "Update Device" would build them now). A name without one of those
/// extensions gets ".pdf". Returns the file written, empty when cancelled or
/// failed.
QString Print_Report(QWidget* parent, const std::filesystem::path& project_dir);

/// Asks for a file and writes the points list of the given tables (CSV).
/// Returns the file written, empty when cancelled or failed.
QString Export_Points(QWidget* parent, const std::filesystem::path& project_dir,
                      const kt::Access_Table& read, const kt::Access_Table& write,
                      int app_bacnet_type);

} // namespace kt::ui
