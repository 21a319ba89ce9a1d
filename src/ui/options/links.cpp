/*
 * Opens links through a replaceable opener or, when none is installed, through the desktop, and
 * builds the program's web links from one base address.
 */
#include "links.h"

#include "common/ui_text.h"
#include "options/version_check.h"

#include <QDesktopServices>
#include <QUrl>

namespace kt::ui {

namespace {

// Created on first use, so it is ready even for a call during static initialisation.
Link_Opener& Opener() {
    static Link_Opener opener;
    return opener;
}

} // namespace

void Open_Link(const QString& url) {
    if (Opener()) {
        Opener()(url);
        return;
    }
    const QUrl u(url);
    // Only web pages: a link never starts a program or opens a local file.
    if (u.scheme() == QLatin1String("http") || u.scheme() == QLatin1String("https")) {
        QDesktopServices::openUrl(u);
    }
}

Link_Opener Set_Link_Opener(Link_Opener opener) {
    Link_Opener previous = std::move(Opener());
    // Assigned straight after the move, which leaves the old function object in an unspecified
    // state.
    Opener() = std::move(opener);
    return previous;
}

QString Home_Page_Link() {
    return To_QString(Home_Page_Url(Site_Base_Url(), Version_Check_Code));
}

QString Download_Page_Link() {
    return To_QString(Download_Page_Url(Site_Base_Url()));
}

QString Site_Address() {
    return To_QString(Site_Address_Text(Site_Base_Url()));
}

} // namespace kt::ui
