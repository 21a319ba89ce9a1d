// The rules of the family windows beyond the shared table window: SNMP's row
// numbers, refusals and header hints, the copy flags per grid, the windows'
// declarations.

#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <QLabel>

#include <fstream>
#include <memory>

#include "common/recording_messages.h"
#include "common/ui_text.h"
#include "family/can/can_windows.h"
#include "family/knx/knx_window.h"
#include "family/modbus_master/modbus_master_windows.h"
#include "family/snmp/snmp_trap.h"
#include "family/snmp/snmp_window.h"
#include "grid/grid_model.h"
#include "grid/grid_view.h"
#include "texts/text_table.h"

using namespace kt::ui;
namespace fs = std::filesystem;
using kt::family::SNMP_Read_Col;

namespace {

// The stream is a temporary, so the file is flushed and closed when the statement ends, before any
// FormShow reads it.
void Write(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// Collects the labels of the first rows from the vertical header, where the row numbers live, not
// from a cell. A row without a number gives an empty string.
QStringList Row_Labels(const Grid_Model* m, int rows) {
    QStringList out;
    for (int r = 0; r < rows; ++r) {
        out << m->headerData(r, Qt::Vertical).toString();
    }
    return out;
}

} // namespace

// Builds windows either from a shared declaration or, for SNMP, from a class of its own, and works
// them through models, tabs and button handlers. The paths come from the global application state,
// so that state has to be prepared before a window is shown.
class Family_Windows_Test : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    fs::path Path(const char* name) const { return To_Path(dir_->path()) / name; }

private slots:
    // The application state is global and outlives a test, so it is reset first. Project_Dir has
    // to be set before Set_Files, which fills in the file paths the windows use.
    void init() {
        kt::Texts().Load_Default_Texts();
        kt::App() = kt::App_State{};
        dir_ = std::make_unique<QTemporaryDir>();
        kt::App().Project_Dir = To_Path(dir_->path());
        kt::Set_Files(kt::App());
    }

    void declarations_give_sizes_texts_and_hints() {
        struct Case {
            // A reference is enough, since the declaration functions return references themselves;
            // every_text_a_window_shows_is_a_real_text takes their addresses.
            const Window_Decl& decl;
            QSize size;
            QString caption;
            QString copy;
        };
        for (const Case& c :
             {Case{KNX_Access_Window(), {1141, 337}, "KNX Set Access", "Copy Row"},
              Case{Receive_CAN_Window(), {1010, 337}, "Receive CAN Frames Set Access", "Copy Row"},
              Case{Transmit_CAN_Window(), {1100, 337}, "Transmit CAN Frames Set Access",
                   "Copy Row"}}) {
            TF_Table_Window w(c.decl);
            QCOMPARE(w.size(), c.size);
            QCOMPARE(w.windowTitle(), c.caption);
            // The buttons are pointers, so a window that lacks one has null there; these three
            // windows must have both.
            QVERIFY(w.Btn_CopyRow && w.Btn_PasteRow);
            QCOMPARE(w.Btn_CopyRow->text(), c.copy);
            // With a single grid there is no tab control and the pointer is null. Code shared by
            // the windows has to test it before use.
            QVERIFY(!w.PageControl1);
            QVERIFY(w.FormShow()); // no file: the reset table
            // Row index 511 is the 512th row, so this also shows that the reset table reaches at
            // least that far.
            QCOMPARE(w.Model(0)->Cell(511, 0), QStringLiteral("Y"));
        }
        // Header hints: the transmit window's column c shows text 1130 + c
        // (c counted with the row-number column); cells show none.
        TF_Table_Window tx(Transmit_CAN_Window());
        const Grid_Model* m = tx.Model(0);
        // Model column 0 is c = 1 when the row-number column is counted, hence 1130 + 1 = 1131;
        // model column 15 is c = 16, hence 1146.
        QCOMPARE(m->headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString(), Txt_Q(1131));
        QCOMPARE(m->headerData(15, Qt::Horizontal, Qt::ToolTipRole).toString(), Txt_Q(1146));
        QVERIFY(m->data(m->index(0, 1), Qt::ToolTipRole).isNull());
        QCOMPARE(tx.Btn_OK->toolTip(), Txt_Q(1125));
        TF_Table_Window rx(Receive_CAN_Window());
        QCOMPARE(rx.Model(0)->headerData(4, Qt::Horizontal, Qt::ToolTipRole).toString(),
                 Txt_Q(1034));
        QCOMPARE(rx.Grid(0)->columnWidth(13), 185);
    }

    void every_text_a_window_shows_is_a_real_text() {
        // Pointers let one list hold plain table windows and the derived SNMP window; widgets
        // can't be copied into a container anyway.
        std::vector<std::unique_ptr<TF_Table_Window>> windows;
        for (const Window_Decl* d : {&Modbus_Master_Window(), &Modbus_TCP_Master_Window(),
                                     &KNX_Access_Window(), &Receive_CAN_Window(),
                                     &Transmit_CAN_Window()}) {
            windows.push_back(std::make_unique<TF_Table_Window>(*d));
        }
        // SNMP has its own class and takes no declaration from the caller, so it is added outside
        // the loop.
        windows.push_back(std::make_unique<TFSNMP_Trap_Access>());
        for (const auto& w : windows) {
            const QString name = w->objectName();
            // Trimming makes a text of blanks count as missing. The window's object name goes into
            // the failure message, as the loop alone would not tell which window failed.
            QVERIFY2(!w->windowTitle().trimmed().isEmpty(), qPrintable(name));
            QVERIFY2(!w->L_SW_Desc->text().trimmed().isEmpty(), qPrintable(name));
            // Searching the button panel covers the buttons a window really has, without a list of
            // them here that could fall behind.
            for (QPushButton* b : w->P_Button->findChildren<QPushButton*>()) {
                QVERIFY2(!b->text().trimmed().isEmpty(), qPrintable(name + b->objectName()));
            }
            for (int g = 0; g < w->Grid_Count(); ++g) {
                QVERIFY2(!w->Grid(g)->Row_Number_Header().trimmed().isEmpty(), qPrintable(name));
                // Tab g belongs to grid g, so one index serves both.
                if (w->PageControl1) {
                    QVERIFY2(!w->PageControl1->tabText(g).trimmed().isEmpty(), qPrintable(name));
                }
                const Grid_Model* m = w->Model(g);
                // Hidden columns are left out: their header is not shown, so it may be blank.
                for (int c : m->Visible_Columns()) {
                    QVERIFY2(!m->Column(c).Header.trimmed().isEmpty(),
                             qPrintable(name + " column " + QString::number(c)));
                    // A negative Hint_Text marks a column without a hint. From 0 up it asks for a
                    // text, and a blank Hint then means that the text was not found or is empty.
                    if (m->Column(c).Hint_Text >= 0) {
                        QVERIFY2(!m->Column(c).Hint.trimmed().isEmpty(),
                                 qPrintable(name + " hint " + QString::number(c)));
                    }
                }
            }
        }
    }

    void snmp_numbers_only_enabled_rows() {
        TFSNMP_Trap_Access w;
        QCOMPARE(w.size(), QSize(1256, 337));
        QVERIFY(w.FormShow()); // no file: 256 enabled rows numbered 1 .. 256
        Grid_Model* read = w.Model(0);
        // Labels count from 1 and row indexes from 0, so the last of the 256 rows has index 255.
        QCOMPARE(read->headerData(255, Qt::Vertical).toString(), QStringLiteral("256"));

        for (int r = 0; r < 5; ++r) {
            read->Edit_Cell(r, SNMP_Read_Col::Community_Name, QStringLiteral("Public"));
        }
        // Clearing Enable of row 2 renumbers: 1, none, 2, 3, 4.
        QVERIFY(read->setData(read->index(1, SNMP_Read_Col::Enable), Qt::Unchecked,
                              Qt::CheckStateRole));
        QCOMPARE(Row_Labels(read, 5), (QStringList{"1", "", "2", "3", "4"}));
        // One undo takes back the last edit, the cleared check box. The numbers follow it, so they
        // depend on the current Enable cells and not on how these were changed.
        read->Undo_Stack()->undo();
        QCOMPARE(Row_Labels(read, 3), (QStringList{"1", "2", "3"}));

        // The Conversion column is hidden; Mnemonic widths as declared.
        QVERIFY(w.Grid(0)->isColumnHidden(SNMP_Read_Col::Conversion));
        QCOMPARE(w.Grid(0)->columnWidth(SNMP_Read_Col::Mnemonic), 230);
        QCOMPARE(w.Grid(1)->columnWidth(kt::family::SNMP_Write_Col::Mnemonic), 600);
        QVERIFY(w.Grid(0)->Table_Settings_Bound());
        QCOMPARE(read->Column(SNMP_Read_Col::Description).Max_Length, 15);
    }

    void snmp_loads_defaults_and_refuses_a_broken_file() {
        Recording_Messages messages;
        // The first row is disabled; the second leaves out Enable and On_Timer, which must load as
        // "Y" and "N" without a message.
        Write(Path("SNMP_Trap.xml"),
              R"(<SNMP_Trap><SNMP_Trap_Read><row Community_Name="Public" Enable="N"/>)"
              R"(<row Community_Name="Public"/></SNMP_Trap_Read><SNMP_Trap_Write/></SNMP_Trap>)");
        TFSNMP_Trap_Access w;
        QVERIFY(w.FormShow());
        QVERIFY(messages.Messages.empty());
        Grid_Model* read = w.Model(0);
        QCOMPARE(read->Cell(1, SNMP_Read_Col::Enable), QStringLiteral("Y"));
        QCOMPARE(read->Cell(1, SNMP_Read_Col::On_Timer), QStringLiteral("N"));
        // Row 0 is disabled and has no number, so row 1 becomes 1. Row 2 is not in the file but
        // gets number 2, so rows beyond the file's end are filled in as enabled.
        QCOMPARE(Row_Labels(read, 3), (QStringList{"", "1", "2"}));

        // A missing attribute is filled in, but a missing section is refused: without
        // SNMP_Trap_Write the window stays closed and the one message names that section.
        Write(Path("SNMP_Trap.xml"), "<SNMP_Trap><SNMP_Trap_Read/></SNMP_Trap>");
        QVERIFY(!w.FormShow());
        QCOMPARE(messages.Errors().size(), 1);
        QVERIFY(messages.Errors()[0].contains(QStringLiteral("SNMP_Trap_Write")));
    }

    void a_row_copied_in_one_grid_pastes_only_there() {
        Recording_Messages messages;
        TFSNMP_Trap_Access w;
        QVERIFY(w.FormShow());
        Grid_Model* read = w.Model(0);
        read->Edit_Cell(0, SNMP_Read_Col::Community_Name, QStringLiteral("Public"));
        // Copy and paste act on the selected row of the grid on the current tab, so both the
        // selection and the tab have to be set before a button handler is called.
        w.Grid(0)->Select_Cell(0, 1);
        w.Btn_CopyRowClick();

        // On the write tab the copy flag of the write grid is clear.
        w.PageControl1->setCurrentIndex(1);
        w.Btn_PasteRowClick();
        QCOMPARE(messages.Errors(), QStringList{Txt_Q(2402)});

        // In the read grid the row pastes (into an unused row: no question).
        messages.Clear();
        w.PageControl1->setCurrentIndex(0);
        w.Grid(0)->Select_Cell(3, 1);
        w.Btn_PasteRowClick();
        QVERIFY(messages.Messages.empty());
        QCOMPARE(read->Cell(3, SNMP_Read_Col::Community_Name), QStringLiteral("Public"));

        // A copy on the write tab clears the read grid's flag.
        w.PageControl1->setCurrentIndex(1);
        // This copy sets the write grid's flag, which the last step below relies on.
        w.Btn_CopyRowClick();
        w.PageControl1->setCurrentIndex(0);
        w.Btn_PasteRowClick();
        QCOMPARE(messages.Errors(), QStringList{Txt_Q(2402)});

        // Showing the window again clears every flag.
        messages.Clear();
        // The write grid was the last one copied from, so the paste below would be allowed if
        // FormShow had left the flags alone. Its refusal proves the reset.
        QVERIFY(w.FormShow());
        w.PageControl1->setCurrentIndex(1);
        w.Btn_PasteRowClick();
        QCOMPARE(messages.Errors(), QStringList{Txt_Q(2402)});
    }

    void knx_ok_saves_normalised_priority() {
        Recording_Messages messages;
        // "urgent" is not a priority the table keeps, while the rest of the row is meant to pass
        // the checks made at OK.
        Write(Path("KNX_SetAccess.xml"),
              R"(<BACnet_to_KNX><KNX_in_Read/><KNX_in_Write><row Source_Address="1.1.1" )"
              R"(Destination_Address="1/1" APCI="Read" Priority="urgent" Extended="N" )"
              R"(ReTest="N" On_Change="N" Poll_Time="" Position="0" Bit_Mode="No" )"
              R"(Length="1" Mnemonic=""/></KNX_in_Write></BACnet_to_KNX>)");
        TF_Table_Window w(KNX_Access_Window());
        QVERIFY(w.FormShow());
        // The cell reads "Normal" before OK is pressed, so the value is replaced while loading and
        // the save only writes what the table shows.
        QCOMPARE(w.Model(0)->Cell(0, 4), QStringLiteral("Normal"));
        w.Btn_OKClick();
        // Neither loading nor saving reports anything: the replacement is silent.
        QVERIFY(messages.Messages.empty());
        std::ifstream in(Path("KNX_SetAccess.xml"));
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        QVERIFY(text.find("Priority=\"Normal\"") != std::string::npos);
        // The save also adds a version comment, which the file written above did not have.
        QVERIFY(text.find("<!--SW_VERSION = 1.004-->") != std::string::npos);
    }
};

// Widgets need an application object; this macro creates it and then runs the test functions.
QTEST_MAIN(Family_Windows_Test)
#include "family_windows_test.moc"
