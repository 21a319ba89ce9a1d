#pragma once
// Qt's own texts (the Yes / No / OK / Cancel buttons of message boxes, the file
// dialog, the edit menu of text fields) in the language the user chose, from the
// translation files that come with Qt (qtbase_<code>.qm). The program's own
// texts come from the text table; this only follows its language.

#include <optional>
#include <string>

#include <QLocale>

namespace kt::ui {

/// The locale of the language called `language_name`, the base name of a
/// language file: its name in the language itself ("Deutsch", "Italiano") or
/// in English ("German"), in any case, with or without accents ("Espanol").
/// Nothing when no language has that name.
std::optional<QLocale> Locale_Of_Language(const std::string& language_name);

/// Makes Qt's texts follow the language called `language_name`, in place of
/// the language set before. Returns true when a translation of Qt was installed;
/// English, a name that is no language and a language without a Qt translation
/// leave Qt's built-in English.
bool Apply_Qt_Translation(const std::string& language_name);

} // namespace kt::ui
