// Qt's own texts follow the language of the program: the buttons of the
// message seam's boxes read German after German is chosen and English for a
// language Qt has no translation of.

#include "common/qt_translation.h"
#include "question_buttons.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <QTest>

class Qt_Translation_Test : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs the function of the same name without "_data" once for each of these rows.
    void a_language_file_name_gives_its_locale_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("language"); // QLocale::AnyLanguage: none
        QTest::newRow("own name") << "Deutsch" << int(QLocale::German);
        QTest::newRow("other case") << "deutsch" << int(QLocale::German);
        QTest::newRow("English name") << "German" << int(QLocale::German);
        QTest::newRow("accent") << QString::fromUtf8("Español") << int(QLocale::Spanish);
        QTest::newRow("accent left out") << "Francais" << int(QLocale::French);
        QTest::newRow("English") << "English" << int(QLocale::English);
        QTest::newRow("blanks around") << " Italiano " << int(QLocale::Italian);
        QTest::newRow("no language") << "Longer" << int(QLocale::AnyLanguage);
        QTest::newRow("empty") << "" << int(QLocale::AnyLanguage);
    }
    void a_language_file_name_gives_its_locale() {
        QFETCH(QString, name);
        QFETCH(int, language);
        // toStdString gives UTF-8, so the accented row arrives with two bytes for its "ñ".
        const auto locale = kt::ui::Locale_Of_Language(name.toStdString());
        // An empty result is folded into AnyLanguage, so "Longer" and "" are compared in the same
        // int column as the real languages.
        QCOMPARE(locale ? int(locale->language()) : int(QLocale::AnyLanguage), language);
    }

    void message_box_buttons_follow_the_language() {
        const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        if (!QFileInfo::exists(folder + "/qtbase_de.qm")) {
            QSKIP("Qt's translations are not installed (qt6-translations-l10n)");
        }
        // Both expected lists are in alphabetical order, so yes and no change places: "No", "Yes"
        // here, but "Ja", "Nein" in German.
        const QStringList english{"No", "Yes"};
        QCOMPARE(kt::test::Question_Buttons(), english);

        QVERIFY(kt::ui::Apply_Qt_Translation("Deutsch"));
        QCOMPARE(kt::test::Question_Buttons(), (QStringList{"Ja", "Nein"}));

        // Qt has no Swedish: its English again, not the German left over.
        QVERIFY(!QFileInfo::exists(folder + "/qtbase_sv.qm"));
        QVERIFY(!kt::ui::Apply_Qt_Translation("Svenska"));
        QCOMPARE(kt::test::Question_Buttons(), english);

        QVERIFY(kt::ui::Apply_Qt_Translation("Deutsch"));
        // False means that no Qt translation is in use, not that nothing happened: the German one
        // applied just before must be gone, as the buttons show. The same holds for a name that is
        // no language at all.
        QVERIFY(!kt::ui::Apply_Qt_Translation("English"));
        QCOMPARE(kt::test::Question_Buttons(), english);
        QVERIFY(!kt::ui::Apply_Qt_Translation("Longer"));
        QCOMPARE(kt::test::Question_Buttons(), english);
    }
};

QTEST_MAIN(Qt_Translation_Test)
#include "qt_translation_test.moc"
