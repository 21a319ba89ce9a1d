#pragma once
// A window that could not load its file completely never writes over it
// without the user's yes: before saving, Confirm_Replace_Unreadable asks
// (naming the file and the name the old one will keep) and, on Yes, renames
// the old file aside (NAME.bad, NAME.bad.2, ...; see common/keep_aside.h).

#include <filesystem>

class QWidget;

namespace kt::ui {

/// True when the window may now write `file`: the user said Yes and the old
/// file is out of the way. False when the user said No, or when the old file
/// could not be renamed (after an error box saying why); then nothing changed.
bool Confirm_Replace_Unreadable(QWidget* parent, const std::filesystem::path& file);

} // namespace kt::ui
