#pragma once
// Links open with the desktop's default handler (a browser for web pages).
// Tests replace the opener to record the links instead.

#include <functional>

#include <QString>

namespace kt::ui {

using Link_Opener = std::function<void(const QString& url)>;

/// Opens `url` with the desktop's default handler.
void Open_Link(const QString& url);

/// Installs `opener` (empty: the desktop's handler again); returns the previous.
Link_Opener Set_Link_Opener(Link_Opener opener);

/// The maker's home page, download page and web address for this program.
QString Home_Page_Link();
QString Download_Page_Link();
QString Site_Address();

} // namespace kt::ui
