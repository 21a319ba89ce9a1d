#include "qt_translation.h"

#include "ui_text.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace kt::ui {

namespace {

/// The translation installed last; removed when the language changes again.
QPointer<QTranslator> Installed;

/// A name without accents and case: "Español", "espanol" and "ESPANOL" are one.
QString Folded(const QString& name) {
    QString out;
    for (const QChar c : name.normalized(QString::NormalizationForm_D)) {
        if (c.category() != QChar::Mark_NonSpacing) {
            out += c;
        }
    }
    return out.toCaseFolded();
}

} // namespace

std::optional<QLocale> Locale_Of_Language(const std::string& language_name) {
    const QString wanted = Folded(To_QString(language_name).trimmed());
    if (wanted.isEmpty()) {
        return std::nullopt;
    }
    for (int value = QLocale::C + 1; value <= QLocale::LastLanguage; ++value) {
        const auto language = static_cast<QLocale::Language>(value);
        const QLocale locale(language);
        // A language without locale data gives another locale.
        if (locale.language() != language) {
            continue;
        }
        // The native name can name the territory too ("español de España").
        const QString native = Folded(locale.nativeLanguageName());
        if (native == wanted || native.section(QLatin1Char(' '), 0, 0) == wanted ||
            Folded(QLocale::languageToString(language)) == wanted) {
            return locale;
        }
    }
    return std::nullopt;
}

bool Apply_Qt_Translation(const std::string& language_name) {
    if (Installed) {
        QCoreApplication::removeTranslator(Installed);
        delete Installed;
    }
    QCoreApplication* app = QCoreApplication::instance();
    const std::optional<QLocale> locale = Locale_Of_Language(language_name);
    if (app == nullptr || !locale || locale->language() == QLocale::English) {
        return false;
    }
    auto* translator = new QTranslator(app);
    if (!translator->load(*locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    Installed = translator;
    return true;
}

} // namespace kt::ui
