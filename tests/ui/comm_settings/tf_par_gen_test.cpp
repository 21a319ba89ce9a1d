// The "Set Communication" window, driven headless.

#include "comm_settings/tf_par_gen.h"
#include "common/recording_messages.h"
#include "common/ui_text.h"
#include "texts/text_table.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QToolButton>

using kt::ParGen_Settings;
using kt::ui::Recording_Messages;
using kt::ui::TFParGen;
using kt::ui::Txt_Q;

namespace {

// Operates the window through its own controls and judges it by three things: the state of the
// controls, the messages recorded and the file left on disk. init removes ParGen.xml and reloads
// the default texts before each test, so a test starts from the defaults unless it first puts a
// file at path_. Open then builds, loads and shows a window on that path; the Recording_Messages
// has to exist before it, as loading can already report an error. Read_All gives the saved file as
// text, Read_Back as settings.
QString Read_All(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A failed check here leaves only this function, not the test that called it. The file is closed
// on return, so a window opened next sees all bytes.
void Write_All(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A file that cannot be read gives empty settings and a warning with the reason, which tells a
// failed read from wrong values when the comparison fails.
ParGen_Settings Read_Back(const QString& path) {
    std::string error;
    const auto s = kt::Read_ParGen(kt::ui::To_Path(path), error);
    if (!s) {
        qWarning("%s", error.c_str());
    }
    return s.value_or(ParGen_Settings{});
}

QString Fixture(const char* name) {
    return QStringLiteral(KT_TEST_FIXTURES "/comm_settings/") + QString::fromLatin1(name);
}

/// Tops of the visible groups, from top to bottom.
QList<int> Group_Tops(const TFParGen& d) {
    QList<int> tops;
    for (const QGroupBox* g :
         {d.GB_BACnet_Type, d.GB_BACnet_Serial, d.GB_BACnet, d.GB_Modbus_Slave}) {
        // Asks whether the group would be seen if the window were, so the answer does not depend
        // on the window being on screen.
        if (g->isVisibleTo(&d)) {
            tops << g->y();
        }
    }
    // Sorted by position, so the result tells where groups stand but not which group stands where;
    // tests that need that ask the group itself.
    std::sort(tops.begin(), tops.end());
    return tops;
}

} // namespace

class TFParGen_Test : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    // Set anew by init; a test may point it elsewhere before it calls Open.
    QString path_;

    /// A window on the test's ParGen.xml, already shown.
    std::unique_ptr<TFParGen> Open(Recording_Messages& rec) {
        auto d = std::make_unique<TFParGen>();
        d->Set_File_ParGen(path_);
        // FormShow loads the file and refuses when it cannot be read. Open then returns null, so
        // every caller checks the pointer before using it.
        if (!d->FormShow()) {
            qWarning("FormShow refused: %s", qPrintable(rec.Errors().join(" | ")));
            return nullptr;
        }
        d->show();
        return d;
    }

private slots:
    void initTestCase() {
        kt::Texts().Load_Default_Texts();
        QVERIFY(dir_.isValid());
    }

    void init() {
        path_ = dir_.filePath(QStringLiteral("ParGen.xml"));
        // Many tests rely on a missing file: they expect the defaults, or check that nothing was
        // saved. QFile::copy also refuses to replace an existing file.
        QFile::remove(path_);
        // The text table is shared by the whole program, and the language test overwrites part of
        // it.
        kt::Texts().Load_Default_Texts();
    }

    void Missing_File_Shows_The_Defaults_And_OK_Saves_Them() {
        Recording_Messages rec;
        auto d = Open(rec);
        QVERIFY(d);
        QCOMPARE(d->Collect_Settings(), kt::Default_ParGen());
        QCOMPARE(d->E_IP4->text(), QStringLiteral("10"));
        QCOMPARE(d->CB_BACnet_Ser_Baud->currentText(), QStringLiteral("1200"));
        QCOMPARE(d->CB_BACnet_Type->currentText(), QStringLiteral("BACnet/IP"));
        QVERIFY(!d->Is_Change);
        // Showing the defaults must not write them; the file appears only after OK.
        QVERIFY(!QFile::exists(path_));

        d->Btn_OK->click();
        QVERIFY(rec.Messages.empty());
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QVERIFY(!d->isVisible());
        // Read from disk, so this covers writing as well as reading.
        QCOMPARE(Read_Back(path_), kt::Default_ParGen());
    }

    void Look_And_Fixed_Lists() {
        Recording_Messages rec;
        auto d = Open(rec);
        QVERIFY(d);
        QCOMPARE(d->palette().color(QPalette::Window), QColor(248, 247, 237));
        QCOMPARE(d->P_Title->geometry(), QRect(0, 0, 312, 69));
        // The bottom panel holds OK and Cancel, 13 pixels below the last group.
        QCOMPARE(d->P_Button->geometry(), QRect(0, d->height() - 41, 312, 41));
        QCOMPARE(d->L_SW_Code->text(), QStringLiteral("KT30418"));
        // Mapped to the window because a button's own position counts from its panel. The panel
        // starts at 698 - 41 = 657, so the buttons sit at its upper edge.
        QCOMPARE(QRect(d->Btn_OK->mapTo(d.get(), QPoint()), d->Btn_OK->size()),
                 QRect(71, 657, 112, 28));
        QCOMPARE(QRect(d->Btn_Cancel->mapTo(d.get(), QPoint()), d->Btn_Cancel->size()),
                 QRect(192, 657, 112, 28));
        // Joined into one string, so a single comparison covers the texts, their order and their
        // number.
        const auto items = [](const QComboBox* c) {
            QStringList l;
            for (int i = 0; i < c->count(); ++i) {
                l << c->itemText(i);
            }
            return l.join(',');
        };
        QCOMPARE(items(d->CB_BACnet_Type), QStringLiteral("BACnet/IP,BACnet MS/TP"));
        QCOMPARE(items(d->CB_Baud_Modbus_Slave),
                 QStringLiteral("1200,2400,4800,9600,19200,38400,57600,115200"));
        QCOMPARE(items(d->CB_BACnet_Ser_Parity), QStringLiteral("NONE,ODD,EVEN"));
        QCOMPARE(items(d->CB_Serial_Modbus_Slave), QStringLiteral("RS232,RS485"));
        // The boxes offer fixed choices; an editable one would let the user type a value outside
        // its list.
        for (const QComboBox* c : d->findChildren<QComboBox*>()) {
            QVERIFY(!c->isEditable());
        }
        for (const char* name : {"Btn_BACnet_Type_Collapse", "Btn_BACnet_IP_Expande",
                                 "Btn_BACnet_Ser_Collapse", "Btn_Modbus_Slave_Expande"}) {
            auto* b = d->findChild<QToolButton*>(QString::fromLatin1(name));
            // Reports the missing button by name and stops before the null pointer is used.
            QVERIFY2(b, name);
            // Collapse and expand buttons share one place in the corner of their group, so the one
            // in sight is always found at the same spot.
            QCOMPARE(b->geometry(), QRect(280, 10, 11, 11));
        }
    }

    void Device_Name_Boxes_Take_15_Lower_Case_Characters() {
        Recording_Messages rec;
        auto d = Open(rec);
        QVERIFY(d);
        for (QLineEdit* e : {d->E_BACnet_Name_Station, d->E_BACnet_Ser_Name_Station}) {
            // Emptied first, or the default name would use up part of the 15 characters.
            e->clear();
            // Of the 21 characters typed, the first 15 stay, in lower case. The hyphen is taken
            // here, yet OK refuses the name "dev-1": typing and checking have separate rules.
            QTest::keyClicks(e, QStringLiteral("AbC-Device_Name_12345"));
            QCOMPARE(e->text(), QStringLiteral("abc-device_name"));
        }
        // Other boxes take any text as typed.
        d->E_BACnet_TO_Poll->clear();
        QTest::keyClicks(d->E_BACnet_TO_Poll, QStringLiteral("AbC"));
        QCOMPARE(d->E_BACnet_TO_Poll->text(), QStringLiteral("AbC"));
    }

    void File_With_Only_The_Type_Opens_As_MS_TP() {
        QVERIFY(QFile::copy(Fixture("only_type_ms_tp.xml"), path_));
        Recording_Messages rec;
        auto d = Open(rec);
        QVERIFY(d);
        // Elements missing from the file keep their defaults, so only the type differs.
        ParGen_Settings expected = kt::Default_ParGen();
        expected.BACnet_Master_Type = 1;
        QCOMPARE(d->Collect_Settings(), expected);
        // Groups stand 6 pixels apart: the serial group from 133 is 283 high and ends at 416, the
        // BACnet group from 422 is 190 high and ends at 612, and the next starts at 618.
        QCOMPARE(Group_Tops(*d), (QList<int>{70, 133, 422, 618}));
        QCOMPARE(d->GB_BACnet_Serial->y(), 133);
        QCOMPARE(d->GB_BACnet->y(), 422);
        QCOMPARE(d->GB_BACnet->height(), 190);
        QCOMPARE(d->GB_BACnet->title(), Txt_Q(444));
        // The button panel is 41 high, so it starts at 831 - 41 = 790.
        QCOMPARE(d->Btn_OK->mapTo(d.get(), QPoint()).y(), 790);
        QCOMPARE(d->size(), QSize(312, 831));
        QVERIFY(!d->Is_Change);
    }

    void Unknown_Type_Shows_No_Selection_Lays_Out_As_MS_TP_And_Saves_Minus_1() {
        // The first address part is out of range as well: with type 0, even 256 is refused.
        Write_All(path_, "<Par_Gen><BACnet_Master_Type>5</BACnet_Master_Type>"
                         "<BACnet_Master_IP1>999</BACnet_Master_IP1></Par_Gen>");
        Recording_Messages rec;
        auto d = Open(rec);
        QVERIFY(d);
        // The list has only the entries 0 and 1, so type 5 selects nothing.
        QCOMPARE(d->CB_BACnet_Type->currentIndex(), -1);
        QCOMPARE(d->size(), QSize(312, 831));
        QVERIFY(d->GB_BACnet_Serial->isVisibleTo(d.get()));
        d->E_BACnet_Ser_ID->setText(QStringLiteral("500")); // not checked without a type
        d->Btn_OK->click();
        QCOMPARE(rec.Errors(), QStringList());
        // The type is saved from the selection, so the 5 of the file is lost.
        QVERIFY(Read_All(path_).contains(QStringLiteral("<BACnet_Master_Type>-1<")));
        // Without a type the address is not checked either, and 999 goes back to the file
        // unchanged.
        QCOMPARE(Read_Back(path_).BACnet_Master_IP1, std::string("999"));
    }

    // Each checked box is wired to its own check: one wrong box on a valid
    // record gives that box's message, the window stays open, nothing is saved.
    void Each_Check_Shows_Its_Message() {
        // One wrong entry: the type to select, the box, the text to put in it and the number of
        // the message expected.
        struct Case {
            int Type;
            // A pointer to member, so the table can name a box before a window exists; it is
            // applied to the window with ->*.
            QLineEdit* TFParGen::*Box;
            const char* Text;
            int Message;
        };
        // Several numbers lie just outside their range: 256 for an address byte, 4194304 (2 to the
        // power of 22) for a device instance, 248 and 0 for a Modbus address. The Modbus box is
        // listed under both types because it is checked with either.
        const Case cases[] = {
            {0, &TFParGen::E_IP1, "", 425},
            {0, &TFParGen::E_IP2, "256", 426},
            {0, &TFParGen::E_IP3, "x", 427},
            {0, &TFParGen::E_IP4, "-1", 428},
            {0, &TFParGen::E_SM1, "", 429},
            {0, &TFParGen::E_SM2, "", 430},
            {0, &TFParGen::E_SM3, "", 431},
            {0, &TFParGen::E_SM4, "", 432},
            {0, &TFParGen::E_GAT1, "", 433},
            {0, &TFParGen::E_GAT2, "", 434},
            {0, &TFParGen::E_GAT3, "", 435},
            {0, &TFParGen::E_GAT4, "", 436},
            {0, &TFParGen::E_PORT, "10000", 437},
            {0, &TFParGen::E_BACnet_Name_Station, "dev-1", 447},
            {0, &TFParGen::E_BACnet_Dev_Ide, "4194304", 438},
            {0, &TFParGen::E_ID_Modbus_Slave, "248", 442},
            {1, &TFParGen::E_BACnet_Ser_ID, "128", 439},
            {1, &TFParGen::E_BACnet_Ser_MaxMaster, "0", 440},
            {1, &TFParGen::E_BACnet_Ser_MaxInfoFrames, "101", 441},
            {1, &TFParGen::E_BACnetSer_Dev_Ide, "", 557},
            {1, &TFParGen::E_ID_Modbus_Slave, "0", 442},
        };
        Recording_Messages rec;
        auto d = Open(rec);
        QVERIFY(d);
        for (const Case& c : cases) {
            // Puts every box back to a valid value, so the wrong text of the case before cannot
            // cause the message of this one.
            d->Show_Settings(kt::Default_ParGen());
            // Has to follow Show_Settings, which sets the type as well.
            d->CB_BACnet_Type->setCurrentIndex(c.Type);
            // Set for every case, so that the gateway entries of the table are tried with the
            // gateway switched on.
            d->CB_EN_GAT->setChecked(true);
            (d.get()->*c.Box)->setText(QString::fromLatin1(c.Text));
            // Each case expects exactly one message, so those of earlier cases are dropped first.
            rec.Clear();
            d->Btn_OK->click();
            QCOMPARE(rec.Errors(), QStringList{Txt_Q(c.Message)});
            QVERIFY(d->isVisible());
            // The wrong text stays in the box for the user to correct.
            QCOMPARE((d.get()->*c.Box)->text(), QString::fromLatin1(c.Text));
            QVERIFY(!QFile::exists(path_));
        }
    }

    void First_Failure_Only_And_MS_TP_Saves_IP_Boxes_Unchecked() {
        Recording_Messages rec;
        auto d = Open(rec);
        QVERIFY(d);
        // Makes every entry box wrong at once, so that the order of the checks decides which
        // message appears.
        for (QLineEdit* e : d->findChildren<QLineEdit*>()) {
            e->setText(QStringLiteral("bad"));
        }
        // An empty first address part is refused too, and as the first check to fail it gives the
        // only message, 425.
        d->E_IP1->clear();
        d->Btn_OK->click();
        QCOMPARE(rec.Errors(), QStringList{Txt_Q(425)});

        // MS/TP: the address boxes of the Ethernet update group are not checked.
        d->CB_BACnet_Type->setCurrentIndex(1);
        d->E_BACnet_Ser_ID->setText(QStringLiteral("128"));
        rec.Clear();
        d->Btn_OK->click();
        QCOMPARE(rec.Errors(), QStringList{Txt_Q(439)});
        // Only the five boxes that are checked for MS/TP are made valid; all others still say
        // "bad", except the first address part, which is empty.
        for (QLineEdit* e :
             {d->E_BACnet_Ser_ID, d->E_BACnet_Ser_MaxMaster, d->E_BACnet_Ser_MaxInfoFrames,
              d->E_BACnetSer_Dev_Ide, d->E_ID_Modbus_Slave}) {
            e->setText(QStringLiteral("1"));
        }
        rec.Clear();
        d->Btn_OK->click();
        QCOMPARE(rec.Errors(), QStringList());
        QVERIFY(!d->isVisible());
        const ParGen_Settings saved = Read_Back(path_);
        QCOMPARE(saved.BACnet_Master_Type, 1);
        // The unchecked boxes are saved as they stand: this one empty, the mask and the port as
        // "bad".
        QCOMPARE(saved.BACnet_Master_IP1, std::string());
        QCOMPARE(saved.BACnet_Master_SM2, std::string("bad"));
        QCOMPARE(saved.BACnet_Master_Port, std::string("bad"));
        QCOMPARE(saved.BACnet_Master_Ser_Device_Name, std::string("bad"));
    }

    void Layout_Follows_The_Type_And_The_Collapsed_Groups() {
        Recording_Messages rec;
        auto d = Open(rec);
        QVERIFY(d);
        // Three groups for BACnet/IP: the type group is 57 high, and 70 + 57 + 6 = 133; the BACnet
        // group is 346 high, and 133 + 346 + 6 = 485.
        QCOMPARE(Group_Tops(*d), (QList<int>{70, 133, 485}));
        // The Modbus group is 159 high: 485 + 159, 13 pixels of space and the panel of 41 make
        // 698.
        QCOMPARE(d->size(), QSize(312, 698));
        QCOMPARE(d->GB_BACnet->title(), Txt_Q(406));
        QVERIFY(d->E_PORT->isVisibleTo(d.get()));

        d->CB_BACnet_Type->setCurrentIndex(1);
        QVERIFY(d->Is_Change);
        // The serial group has moved in at 133 and pushed the BACnet group, now shorter, down to
        // 422.
        QCOMPARE(Group_Tops(*d), (QList<int>{70, 133, 422, 618}));
        QCOMPARE(d->size(), QSize(312, 831));
        QCOMPARE(d->GB_BACnet->title(), Txt_Q(444));
        for (QWidget* w : QList<QWidget*>{d->E_PORT, d->E_BACnet_Name_Station, d->E_BACnet_Dev_Ide,
                                          d->L_BACnet_Port}) {
            QVERIFY(!w->isVisibleTo(d.get()));
        }
        // This row is not hidden but lies at or below the lower edge of its group, which cuts it
        // off. The Tab test has to allow for that.
        QVERIFY(d->E_BACnet_TO_Poll->y() >= d->GB_BACnet->height());

        // Collapsing the type group moves everything below it up by 31.
        d->Btn_BACnet_Type_Collapse->click();
        // A collapsed group keeps a strip of 26 pixels, enough for its title and the button that
        // opens it again.
        QCOMPARE(d->GB_BACnet_Type->height(), 26);
        QVERIFY(!d->CB_BACnet_Type->isVisibleTo(d.get()));
        QVERIFY(d->Btn_BACnet_Type_Expande->isVisibleTo(d.get()));
        QVERIFY(!d->Btn_BACnet_Type_Collapse->isVisibleTo(d.get()));
        QCOMPARE(Group_Tops(*d), (QList<int>{70, 102, 391, 587}));
        QCOMPARE(d->height(), 800);
        d->Btn_BACnet_Type_Expande->click();
        QCOMPARE(d->height(), 831);
        QVERIFY(d->CB_BACnet_Type->isVisibleTo(d.get()));

        // BACnet group collapsed in IP mode, then MS/TP, then expanded: 190.
        d->CB_BACnet_Type->setCurrentIndex(0);
        d->Btn_BACnet_IP_Collapse->click();
        QCOMPARE(d->GB_BACnet->height(), 26);
        // The full height of 346 less the strip of 26 gives 320.
        QCOMPARE(d->height(), 698 - 320);
        QVERIFY(!d->GB_BACnet_IP_Visible);
        d->CB_BACnet_Type->setCurrentIndex(1);
        QCOMPARE(d->GB_BACnet->height(), 26);
        // The height on expanding follows the type selected now, not the 346 the group had when it
        // was collapsed.
        d->Btn_BACnet_IP_Expande->click();
        QCOMPARE(d->GB_BACnet->height(), 190);
        QVERIFY(!d->E_PORT->isVisibleTo(d.get()));
        QCOMPARE(d->height(), 831);

        // The collapse state outlives the showing.
        d->Btn_Modbus_Slave_Collapse->click();
        d->Btn_BACnet_Ser_Collapse->click();
        // The Modbus group gives up 159 - 26 = 133 and the serial group 283 - 26 = 257.
        QCOMPARE(d->height(), 831 - 133 - 257);
        d->close();
        QVERIFY(d->FormShow());
        QVERIFY(!d->GB_Modbus_Slave_Visible);
        QVERIFY(!d->GB_BACnet_Ser_Visible);
        QCOMPARE(d->GB_Modbus_Slave->height(), 26);
        // Only the 133 of the Modbus group counts here: the serial group is collapsed too, but
        // BACnet/IP does not show it at all.
        QCOMPARE(d->size(), QSize(312, 698 - 133)); // file missing: BACnet/IP again
        // Selecting types set the flag earlier; loading the file again clears it.
        QVERIFY(!d->Is_Change);
    }

    void Tab_Reaches_Only_What_Is_Seen_From_Top_To_Bottom() {
        Recording_Messages rec;
        auto d = Open(rec);
        QVERIFY(d);
        // QApplication::focusWidget, used throughout this test, gives a widget only while one of
        // the program's windows is active.
        QApplication::setActiveWindow(d.get());
        QVERIFY(QTest::qWaitForWindowActive(d.get()));
        // The controls Tab reaches, from the first group's collapse button
        // round to it again.
        auto tab_round = [&] {
            QList<QWidget*> reached;
            // The round starts at this button, so it works only while the type group is expanded;
            // collapsed, the group hides it.
            d->Btn_BACnet_Type_Collapse->setFocus(Qt::TabFocusReason);
            // The limit ends the loop if Tab never comes back to the first control.
            for (int i = 0; i < 80; ++i) {
                QWidget* f = QApplication::focusWidget();
                if (!reached.isEmpty() && f == reached.front()) {
                    break;
                }
                reached << f;
                QTest::keyClick(f, Qt::Key_Tab);
            }
            return reached;
        };
        // isVisibleTo alone is not enough, since a control can be shown and still lie outside its
        // group. The rectangle is cut down by each parent up to the window; if nothing is left,
        // the control cannot be seen.
        auto seen = [&](QWidget* w) {
            QRect r(w->mapTo(d.get(), QPoint()), w->size());
            for (QWidget* p = w->parentWidget(); p && p != d.get(); p = p->parentWidget()) {
                r &= QRect(p->mapTo(d.get(), QPoint()), p->size());
            }
            return w->isVisibleTo(d.get()) && !r.isEmpty();
        };
        auto check = [&](const char* mode) {
            const QList<QWidget*> reached = tab_round();
            // A round that ended almost at once would pass the checks below without having tested
            // much.
            QVERIFY2(reached.size() > 5, mode);
            int last_top = -1;
            for (QWidget* w : reached) {
                QVERIFY2(seen(w), qPrintable(QString("%1: %2").arg(mode, w->objectName())));
                const int top = w->mapTo(d.get(), QPoint()).y();
                // Compares the lower edge with the greatest top so far, so neighbours in one row
                // may differ a little. After a top of 100, a control 20 high at 98 still passes,
                // because 118 is below 100; one at 70 fails.
                QVERIFY2(top + w->height() > last_top,
                         qPrintable(QString("%1: %2 above the one before").arg(mode, w->objectName())));
                last_top = std::max(last_top, top);
            }
            // Cancel is the last stop before Tab returns to the first control.
            QCOMPARE(reached.back(), d->Btn_Cancel);
        };
        check("BACnet/IP");
        d->CB_BACnet_Type->setCurrentIndex(1); // the polling time-out row lies outside its group
        QVERIFY(!tab_round().contains(d->E_BACnet_TO_Poll));
        check("MS/TP");
        d->Btn_Modbus_Slave_Collapse->click();
        // The box belongs to the collapsed group, so it must drop out of the round and come back
        // after expanding.
        QVERIFY(!tab_round().contains(d->E_ID_Modbus_Slave));
        check("collapsed");
        d->Btn_Modbus_Slave_Expande->click();
        QVERIFY(tab_round().contains(d->E_ID_Modbus_Slave));

        // Collapsing the group that holds the focus hands it to what is left of
        // the group in sight; keys typed then change no hidden field.
        d->E_BACnet_Ser_ID->setText(QStringLiteral("5"));
        d->E_BACnet_Ser_ID->setFocus(Qt::TabFocusReason);
        d->Btn_BACnet_Ser_Collapse->click();
        QCOMPARE(QApplication::focusWidget(), d->Btn_BACnet_Ser_Expande);
        // The keys go to whatever has the focus now, which is the expand button; before the
        // collapse they would have changed the station number.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("77"));
        QCOMPARE(d->E_BACnet_Ser_ID->text(), QStringLiteral("5"));
        // Space on it expands the group again.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(d->GB_BACnet_Ser_Visible);
        QVERIFY(tab_round().contains(d->E_BACnet_Ser_ID));
    }

    void Enter_In_An_Entry_Box_Presses_OK_And_Boxes_Carry_The_Caption() {
        Recording_Messages rec;
        auto d = Open(rec);
        QVERIFY(d);
        QApplication::setActiveWindow(d.get());
        QVERIFY(QTest::qWaitForWindowActive(d.get()));
        d->E_PORT->setFocus();
        // The key is sent to the box and not to the button, so this tests the way from an entry
        // box to OK.
        QTest::keyClick(d->E_PORT, Qt::Key_Return);
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QVERIFY(QFile::exists(path_));

        // The real message boxes: the window's caption is their title.
        kt::ui::Message_Handler* recording = kt::ui::Set_Message_Handler(nullptr);
        // A start value that is not empty, so the comparison fails if no message box was found.
        QString title = "unset";
        // Show_Error does not return until its box is closed, so the timer is set beforehand: it
        // fires inside the box's own event loop, notes the title and closes it.
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                title = box->windowTitle();
                box->accept();
            }
        });
        kt::ui::Show_Error(d->E_PORT, QStringLiteral("x"));
        // The recorder goes back in before any further message can open a real box.
        kt::ui::Set_Message_Handler(recording);
        QCOMPARE(title, d->windowTitle());
        QVERIFY(!title.isEmpty());
    }

    void Dot_Moves_Along_The_Address_Chain() {
        Recording_Messages rec;
        auto d = Open(rec);
        QVERIFY(d);
        // The order in which "." moves on: address, mask, gateway, each from its first part to its
        // fourth.
        const QList<QLineEdit*> chain{d->E_IP1,  d->E_IP2,  d->E_IP3,  d->E_IP4,
                                      d->E_SM1,  d->E_SM2,  d->E_SM3,  d->E_SM4,
                                      d->E_GAT1, d->E_GAT2, d->E_GAT3, d->E_GAT4};
        for (qsizetype i = 0; i < chain.size(); ++i) {
            chain[i]->setFocus();
            const QString before = chain[i]->text();
            QTest::keyClick(chain[i], '.');
            // The "." is used up by the move and does not appear in the box.
            QCOMPARE(chain[i]->text(), before);
            // The last box has no successor, so the focus stays there.
            QLineEdit* expected = i + 1 < chain.size() ? chain[i + 1] : chain[i];
            // The window's own focusWidget remembers the child that was given the focus last, so
            // this test works without an active window.
            QCOMPARE(d->focusWidget(), expected);
        }
        QCOMPARE(d->E_SM1->text(), QStringLiteral("255"));
        // Other keys reach the box, letters included.
        d->E_IP4->clear();
        QTest::keyClicks(d->E_IP4, QStringLiteral("1a"));
        QCOMPARE(d->E_IP4->text(), QStringLiteral("1a"));
        // A "." in other boxes is typed as usual.
        QTest::keyClicks(d->E_BACnet_TO_Poll, QStringLiteral("."));
        QVERIFY(d->E_BACnet_TO_Poll->text().endsWith('.'));
    }

    void Cancel_Asks_Only_After_A_Change() {
        Write_All(path_, "<Par_Gen><BACnet_Master_Port>47808</BACnet_Master_Port></Par_Gen>");
        // Kept to show at the end that none of the three ways of leaving has written to the file.
        const QString before = Read_All(path_);
        {
            Recording_Messages rec;
            auto d = Open(rec);
            QVERIFY(d);
            d->Btn_Cancel->click();
            QVERIFY(rec.Messages.empty());
            QVERIFY(!d->isVisible());
            QCOMPARE(d->result(), int(QDialog::Rejected));
        }
        {
            Recording_Messages rec;
            auto d = Open(rec);
            QVERIFY(d);
            // Changed and changed back still counts as a change.
            QTest::keyClick(d->E_PORT, Qt::Key_End);
            QTest::keyClick(d->E_PORT, '9');
            // The text is the same as at the start, but the flag is set by editing and not by
            // comparing values.
            QTest::keyClick(d->E_PORT, Qt::Key_Backspace);
            QCOMPARE(d->E_PORT->text(), QStringLiteral("47808"));
            // The answer is prepared before the click, because the question is asked and answered
            // during it. "No" keeps the window open.
            rec.Answer(false);
            d->Btn_Cancel->click();
            QCOMPARE(rec.Questions(), QStringList{Txt_Q(443)});
            QVERIFY(d->isVisible());
            rec.Answer(true);
            // Escape takes the same path as Cancel, so it asks a second time.
            QTest::keyClick(d.get(), Qt::Key_Escape);
            QCOMPARE(rec.Questions().size(), 2);
            QVERIFY(!d->isVisible());
            QCOMPARE(d->result(), int(QDialog::Rejected));
            // Each question found an answer prepared for it.
            QCOMPARE(rec.Unanswered, 0);
        }
        {
            Recording_Messages rec;
            auto d = Open(rec);
            QVERIFY(d);
            d->CB_EN_GAT->click();
            QVERIFY(d->Is_Change);
            d->close(); // the close box never asks
            QVERIFY(rec.Messages.empty());
            QVERIFY(!d->isVisible());
        }
        QCOMPARE(Read_All(path_), before);
    }

    void Unreadable_File_Keeps_The_Window_Closed() {
        QVERIFY(QFile::copy(Fixture("not_well_formed.xml"), path_));
        Recording_Messages rec;
        TFParGen d;
        d.Set_File_ParGen(path_);
        // Uses Run and not Open, because the point is that the refused load ends Run before the
        // window is shown; otherwise it would wait for a user.
        QCOMPARE(d.Run(), int(QDialog::Rejected)); // returns without running the window
        QVERIFY(!d.isVisible());
        QCOMPARE(rec.Errors().size(), 1);
        // The message has to lead the user to the place in the file where reading failed.
        QVERIFY2(rec.Errors()[0].contains(QStringLiteral("line 3")), qPrintable(rec.Errors()[0]));
    }

    void File_That_Cannot_Be_Written_Keeps_The_Window_Open() {
        // The folder is missing, not just the file, so opening still gives the defaults and only
        // saving fails.
        path_ = dir_.filePath(QStringLiteral("no such folder/ParGen.xml"));
        Recording_Messages rec;
        auto d = Open(rec);
        QVERIFY(d);
        d->E_IP4->setText(QStringLiteral("77"));
        d->Btn_OK->click();
        QCOMPARE(rec.Errors().size(), 1);
        QVERIFY(!rec.Errors()[0].isEmpty());
        QVERIFY(d->isVisible());
        // The entry survives the failed save, so the user can try again without typing it anew.
        QCOMPARE(d->E_IP4->text(), QStringLiteral("77"));
    }

    void Set_Lang_Applies_Every_Text() {
        // Links a control, found by its object name, to the number of the text it must show.
        struct Binding {
            const char* Name;
            int Text;
        };
        const Binding bindings[] = {
            {"L_SW_Desc", 401},
            {"Btn_OK", 402},
            {"Btn_Cancel", 403},
            {"GB_BACnet_Type", 404},
            {"L_BACnet_Type", 405},
            {"GB_BACnet", 406},
            {"L_BACnet_IP", 407},
            {"L_BACnet_SM", 408},
            {"CB_EN_GAT", 409},
            {"L_BACnet_Port", 410},
            {"L_BACnet_Dev_Name", 411},
            {"L_BACnet_DevInst", 412},
            {"L_BACnet_TO_Poll", 575},
            {"GB_BACnet_Serial", 413},
            {"L_BACnetSer_Baud", 414},
            {"L_BACnetSer_Par", 415},
            {"L_BACnetSer_DevName", 416},
            {"L_BACnetSer_MACAdd", 417},
            {"L_BACnetSer_MaxMaster", 418},
            {"L_BACnetSer_MaxInfoFrames", 424},
            {"L_BACnetSer_DevInst", 556},
            {"GB_Modbus_Slave", 419},
            {"L_ModbusSlave_Ser", 420},
            {"L_ModbusSlave_Baud", 421},
            {"L_ModbusSlave_Par", 422},
            {"L_ModbusSlave_IDDev", 423},
        };
        // A language in which every text names its own index.
        std::vector<std::string> lines;
        // Builds lines such as "STR401 = T401", so a control with the wrong text shows the number
        // it was given instead.
        for (const Binding& b : bindings) {
            lines.push_back("STR" + std::to_string(b.Text) + " = T" + std::to_string(b.Text));
        }
        // The caption and the two tool tips of the small buttons have no line in the table and are
        // checked separately below.
        for (int text : {400, 445, 446}) {
            lines.push_back("STR" + std::to_string(text) + " = T" + std::to_string(text));
        }
        // Built while the default texts are still loaded, so a control that Set_Lang leaves out
        // keeps its old text and fails.
        TFParGen d;
        kt::Texts().Apply_Lang_Lines(lines);
        d.Set_Lang();
        // Groups, labels and buttons keep their text under different properties, so the type is
        // tried in turn. An unknown name falls through every cast and gives a text that names it
        // in the failed comparison.
        const auto shown = [&d](const char* name) {
            QWidget* w = d.findChild<QWidget*>(QString::fromLatin1(name));
            if (auto* g = qobject_cast<QGroupBox*>(w)) {
                return g->title();
            }
            if (auto* l = qobject_cast<QLabel*>(w)) {
                return l->text();
            }
            if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                return b->text();
            }
            return QStringLiteral("<no control %1>").arg(QString::fromLatin1(name));
        };
        for (const Binding& b : bindings) {
            QCOMPARE(shown(b.Name), QStringLiteral("T%1").arg(b.Text));
        }
        QCOMPARE(d.windowTitle(), QStringLiteral("T400"));
        for (QToolButton* b : d.findChildren<QToolButton*>()) {
            const bool collapse = b->objectName().endsWith(QStringLiteral("_Collapse"));
            QCOMPARE(b->toolTip(), collapse ? QStringLiteral("T445") : QStringLiteral("T446"));
        }
        // The loop above would also pass with no buttons at all, so their number is checked as
        // well.
        QCOMPARE(d.findChildren<QToolButton*>().size(), 8);
        // The list items are the same in every language.
        QCOMPARE(d.CB_BACnet_Type->itemText(1), QStringLiteral("BACnet MS/TP"));
    }
};

QTEST_MAIN(TFParGen_Test)
#include "tf_par_gen_test.moc"
