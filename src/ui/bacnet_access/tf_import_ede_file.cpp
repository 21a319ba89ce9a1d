/*
 * Lists BACnet objects in a grid with import, read and write marks and passes the list to the
 * caller on OK. The objects come from an EDE file loaded in FormShow or from the device reader,
 * whose signal replaces List_EDE_Var; both ways end in Show_Data_in_Grid, which rebuilds grid and
 * summary. Single ticks live in the grid alone until Btn_OKClick copies them into the list, so
 * grid row r must stay entry r of List_EDE_Var. The summary changes height with its text, so
 * Show_Summary and resizeEvent both lay out through Place_Summary.
 */
#include "tf_import_ede_file.h"

#include <algorithm>

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPalette>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "common/messages.h"
#include "common/parsers.h"
#include "common/text.h"
#include "common/ui_text.h"
#include "grid/grid_model.h"
#include "grid/grid_view.h"
#include "texts/extra_texts.h"
#include "texts/text_table.h"
#include "tf_read_from_device.h"

namespace kt::ui {

namespace {

constexpr int Client_Width = 863;
constexpr int Client_Height = 337;
constexpr int Strip_Height = 22;
constexpr int Empty_Grid_Rows = 512;
constexpr int Most_Summary_Height = 120; // beyond that the summary scrolls
const QColor Warning_Color(0xA0, 0x40, 0x00);

// The order must follow the Column enum: the Col_ values index these columns, and
// Show_Data_in_Grid fills its cells in the same order. Header_Text holds a text number (705 to
// 712), which the constructor binds to the caption.
std::vector<Grid_Column> Import_Columns() {
    const QColor marks(0xA8, 0xFF, 0xA8);
    const QColor info(0xE0, 0xFA, 0xFE);
    struct Def {
        int text;
        int width;
        Cell_Editor editor;
        bool read_only;
    };
    const Def defs[] = {
        {705, 50, Cell_Editor::Check_Box, false}, {706, 40, Cell_Editor::Check_Box, false},
        {707, 40, Cell_Editor::Check_Box, false}, {708, 150, Cell_Editor::Text, true},
        {709, 85, Cell_Editor::Text, true},       {710, 60, Cell_Editor::Text, true},
        {711, 150, Cell_Editor::Text, true},      {712, 90, Cell_Editor::Check_Box, true},
    };
    std::vector<Grid_Column> cols;
    for (const Def& d : defs) {
        Grid_Column c;
        c.Header_Text = d.text;
        c.Width = d.width;
        c.Editor = d.editor;
        c.Read_Only = d.read_only;
        // Commandable is a check box too, but read only, so it gets the information colour and not
        // that of the three marks the user can set.
        c.Background = d.read_only ? info : marks;
        cols.push_back(c);
    }
    return cols;
}

const QString& Mark(bool on) {
    return on ? Ticked_Text() : Unticked_Text();
}

} // namespace

TFImportEDEFile::TFImportEDEFile(QWidget* parent) : TF_Base_Dialog(parent) {
    setObjectName(QStringLiteral("TFImportEDEFile"));
    L_SW_Code->setText(Default_SW_Code());

    P_ID_IP = new QWidget(this);
    P_ID_IP->setObjectName(QStringLiteral("P_ID_IP"));
    P_ID_IP->setGeometry(0, Title_Panel_Height, Client_Width, Strip_Height);
    LID_IP = new QLabel(P_ID_IP);
    LID_IP->setObjectName(QStringLiteral("LID_IP"));
    LID_IP->setGeometry(16, 0, 230, Strip_Height);
    E_ID_IP = new QLineEdit(P_ID_IP);
    E_ID_IP->setObjectName(QStringLiteral("E_ID_IP"));
    E_ID_IP->setGeometry(250, 0, 135, Strip_Height);
    SB_EDE_Summary = new QScrollArea(this);
    SB_EDE_Summary->setObjectName(QStringLiteral("SB_EDE_Summary"));
    SB_EDE_Summary->setFrameShape(QFrame::NoFrame);
    SB_EDE_Summary->setWidgetResizable(true);
    SB_EDE_Summary->setFocusPolicy(Qt::NoFocus);
    SB_EDE_Summary->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent: setWidget below hands it to the scroll area, and the labels become
    // its children through the layout.
    auto* summary_box = new QWidget;
    summary_box->setObjectName(QStringLiteral("P_EDE_Summary"));
    auto* summary_lines = new QVBoxLayout(summary_box);
    summary_lines->setContentsMargins(0, 0, 0, 0);
    summary_lines->setSpacing(2);
    L_EDE_Summary = new QLabel;
    L_EDE_Summary->setObjectName(QStringLiteral("L_EDE_Summary"));
    L_EDE_Left_Out = new QLabel;
    L_EDE_Left_Out->setObjectName(QStringLiteral("L_EDE_Left_Out"));
    QPalette warning = L_EDE_Left_Out->palette();
    warning.setColor(QPalette::WindowText, Warning_Color);
    L_EDE_Left_Out->setPalette(warning);
    for (QLabel* l : {L_EDE_Summary, L_EDE_Left_Out}) {
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        summary_lines->addWidget(l);
    }
    summary_lines->addStretch(1);
    SB_EDE_Summary->setWidget(summary_box);
    SB_EDE_Summary->hide();

    ACG_Model = new Grid_Model(Import_Columns(), Empty_Grid_Rows, this);
    ACG = new Grid_View(ACG_Model, this);
    ACG->setObjectName(QStringLiteral("ACG"));
    const int top = Title_Panel_Height + Strip_Height;
    ACG->setGeometry(0, top, Client_Width, Client_Height - top - Button_Panel_Height);
    L_EDE_Empty = new QLabel(this);
    L_EDE_Empty->setObjectName(QStringLiteral("L_EDE_Empty"));
    L_EDE_Empty->setGeometry(40, top + 40, Client_Width - 80,
                             Client_Height - top - Button_Panel_Height - 60);
    L_EDE_Empty->setAlignment(Qt::AlignCenter);
    L_EDE_Empty->setWordWrap(true);
    L_EDE_Empty->setAutoFillBackground(true);
    L_EDE_Empty->setFrameShape(QFrame::StyledPanel);
    L_EDE_Empty->hide();
    // The guard gets row before column, ACGCheckBoxClick takes them the other way round. Returning
    // false refuses the edit.
    ACG_Model->Set_Edit_Guard([this](int row, int column, const QString& text) {
        return ACGCheckBoxClick(column, row, Is_Ticked(text));
    });

    // Buttons of 110 x 28 side by side, 8 pixels apart, from the left edge.
    auto button = [this](const char* name, int slot) {
        return Add_Panel_Button(name, 16 + slot * (110 + 8), 110);
    };
    Btn_OK = button("Btn_OK", 0);
    Btn_Cancel = button("Btn_Cancel", 1);
    Btn_Select_All = button("Btn_Select_All", 2);
    Btn_Unselect_All = button("Btn_Unselect_All", 3);
    // Slot 4 starts at 16 + 4 * 118 = 488. Being the last in the row, this button can be wider
    // than the others without covering a neighbour.
    Btn_Read_Device = Add_Panel_Button("Btn_Read_Device", 16 + 4 * (110 + 8), 130);
    connect(Btn_OK, &QPushButton::clicked, this, &TFImportEDEFile::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Btn_Select_All, &QPushButton::clicked, this, &TFImportEDEFile::Btn_Select_AllClick);
    connect(Btn_Unselect_All, &QPushButton::clicked, this, &TFImportEDEFile::Btn_Unselect_AllClick);
    connect(Btn_Read_Device, &QPushButton::clicked, this, &TFImportEDEFile::Btn_Read_DeviceClick);
    Run_Reader = [](TFRead_From_Device& window) { window.Run(); };

    Bind_Text(this, 700);
    Bind_Text(L_SW_Desc, 701);
    Bind_Text(Btn_OK, 702);
    Bind_Text(Btn_Cancel, 703);
    Bind_Fitted_Text(LID_IP, 715, false);
    Bind_Text(Btn_Select_All, 718);
    Bind_Text(Btn_Unselect_All, 719);
    Bind_Text(Btn_Read_Device, 2450);
    // The last button of the row grows with its caption.
    Bind_Setter(
        [this](const QString& t) {
            // A caption 140 pixels wide gives 152; one of 100 would give 112 and stays at the
            // minimum of 130.
            const int needed = QFontMetrics(font()).horizontalAdvance(t) + 12;
            Btn_Read_Device->resize(std::max(130, needed), Btn_Read_Device->height());
        },
        2450);
    Bind_Setter([this](const QString& t) { ACG->Set_Row_Number_Header(t, 32); }, 704);
    for (int c = 0; c < Col_Count; ++c) {
        // c is captured by value because the setter outlives the loop.
        Bind_Setter([this, c](const QString& t) { ACG_Model->Set_Header(c, t); },
                    ACG_Model->Column(c).Header_Text);
    }

    Allow_Resize(ACG);
    // The size change can reach Place_Summary through resizeEvent, so the summary, the grid and
    // the empty notice must exist by now.
    Set_Client_Size(Client_Width, Client_Height);
    Set_Lang();
}

// The window can be run again, so everything an earlier run left behind is reset before the new
// list is loaded.
bool TFImportEDEFile::FormShow() {
    Summary = kt::EDE_Summary();
    Show_Summary({});
    L_EDE_Empty->hide();
    // Btn_OKClick turns OK off and renames Cancel when Append leaves something out; these two
    // lines undo that.
    Btn_OK->setEnabled(true);
    Btn_Cancel->setText(Txt_Q(703));
    ACG_Model->Reset_Rows(Empty_Grid_Rows);
    if (E_ID_IP->isEnabled()) {
        E_ID_IP->setFocus();
    }
    Cancel_EDE_List_Vars();
    if (EDE_File.isEmpty()) {
        // No file: the objects come from a device, so the reader opens over
        // this window as soon as it shows.
        Show_Data_in_Grid();
        // The zero timer fires once control is back in the event loop, so this method can return
        // first. By then the window may have been closed, hence the visibility test; with this as
        // context the call is dropped if the window is destroyed.
        QTimer::singleShot(0, this, [this] {
            if (isVisible()) {
                Btn_Read_DeviceClick();
            }
        });
        return true;
    }
    std::string error;
    if (!Load_EDE_File(error)) {
        Show_Error(this, To_QString(error));
        return false;
    }
    Show_Data_in_Grid();
    return true;
}

bool TFImportEDEFile::Load_EDE_File(std::string& error) {
    return kt::Load_EDE_File(To_Path(EDE_File), List_EDE_Var, Summary, error);
}

void TFImportEDEFile::Cancel_EDE_List_Vars() {
    List_EDE_Var.clear();
}

// Rebuilds the grid from List_EDE_Var and the texts from Summary, so both must be set before the
// call. Marks ticked in the grid but not yet copied to the list are lost.
void TFImportEDEFile::Show_Data_in_Grid() {
    std::vector<QStringList> rows;
    rows.reserve(std::max<std::size_t>(1, List_EDE_Var.size()));
    for (const kt::TBACnet_Var& v : List_EDE_Var) {
        QStringList r;
        r.reserve(Col_Count);
        r << Mark(v.import) << Mark(v.read) << Mark(v.write) << To_QString(v.object_name)
          << QString::number(v.object_type) << QString::number(v.object_instance)
          << To_QString(v.description) << Mark(v.commandable);
        rows.push_back(std::move(r));
    }
    // An empty list still gets one blank row, so that cell (0, Col_Import) exists for Select_Cell.
    // ACGCheckBoxClick refuses edits in it.
    if (rows.empty()) {
        rows.emplace_back();
    }
    ACG_Model->Load(std::move(rows));
    ACG->Select_Cell(0, Col_Import);

    const std::vector<std::string> lines = kt::EDE_Summary_Lines(Summary);
    QStringList texts;
    for (const std::string& line : lines) {
        texts << To_QString(line);
    }
    Show_Summary(texts);
    L_EDE_Empty->setText(texts.join(QLatin1Char('\n')));
    // The notice repeats the summary over the grid, and stays hidden when there is nothing to say,
    // even if the list is empty.
    L_EDE_Empty->setVisible(List_EDE_Var.empty() && !texts.isEmpty());
    // isVisibleTo also holds while the window itself is not shown yet, as can be the case when
    // FormShow calls this; isVisible would be false then.
    if (L_EDE_Empty->isVisibleTo(this)) {
        L_EDE_Empty->raise();
    }
}

// Sets both labels on each call, so a call without left_out also removes earlier warnings.
// Visibility is set before the height is asked for, because Summary_Height returns 0 for a hidden
// summary.
void TFImportEDEFile::Show_Summary(const QStringList& lines, const QStringList& left_out) {
    L_EDE_Summary->setText(lines.join(QLatin1Char('\n')));
    L_EDE_Summary->setVisible(!lines.isEmpty());
    L_EDE_Left_Out->setText(left_out.join(QLatin1Char('\n')));
    L_EDE_Left_Out->setVisible(!left_out.isEmpty());
    SB_EDE_Summary->setVisible(!lines.isEmpty() || !left_out.isEmpty());
    // The window grows by the summary where the screen has room, so that the
    // grid keeps its rows.
    const int wanted = Client_Size().height() + Summary_Height() + 4;
    // With a client height of 337 and a summary of 50, wanted is 337 + 50 + 4 = 391. A window
    // already that tall keeps its size, and a vanishing summary does not shrink it.
    if (!SB_EDE_Summary->isHidden() && height() < wanted) {
        resize(width(), std::min(wanted, Room_On_Screen(this, screen()).height()));
        if (isVisible()) {
            Place_On_Screen(this, false);
        }
    }
    // Needed even after the resize above: without a size change, or while the window is hidden, no
    // resize event arrives now to do it.
    Place_Summary();
}

// Asks the wrapped labels how tall they get at the width Place_Summary gives them, 16 pixels being
// left free on either side. The two must use the same margins.
int TFImportEDEFile::Summary_Height() const {
    if (SB_EDE_Summary->isHidden()) {
        return 0;
    }
    const int width = this->width() - 32;
    const QWidget* box = SB_EDE_Summary->widget();
    const int needed = box->heightForWidth(width) + 2;
    if (needed <= Most_Summary_Height) {
        return needed;
    }
    // Too tall, so a vertical scroll bar appears and narrows the text, which may then wrap into
    // more lines. The height is asked for again at that width and capped: a box of 150 gives 152,
    // hence 120.
    const int bar = SB_EDE_Summary->verticalScrollBar()->sizeHint().width();
    return std::min(box->heightForWidth(width - bar) + 2, Most_Summary_Height);
}

// The summary takes its height from the grid: for 50 pixels the grid starts 54 lower, with 2 of
// the 4 spare pixels above the summary and 2 below. Without a summary the grid touches the address
// strip.
void TFImportEDEFile::Place_Summary() {
    const int top = Title_Panel_Height + Strip_Height;
    int grid_top = top;
    if (const int height = Summary_Height(); height > 0) {
        SB_EDE_Summary->setGeometry(16, top + 2, this->width() - 32, height);
        grid_top = top + height + 4;
    }
    // In a very low window the difference would be negative; the grid then gets height 0.
    const int grid_height = std::max(0, this->height() - grid_top - Button_Panel_Height);
    ACG->setGeometry(0, grid_top, this->width(), grid_height);
    L_EDE_Empty->setGeometry(40, grid_top + 20, this->width() - 80, std::max(0, grid_height - 40));
}

// A new width wraps the summary differently, so its height is worked out anew. This comes after
// the base class, so that the grid position set here is the one that stays.
void TFImportEDEFile::resizeEvent(QResizeEvent* event) {
    TF_Base_Dialog::resizeEvent(event);
    Place_Summary();
}

bool TFImportEDEFile::ACGCheckBoxClick(int column, int row, bool state) {
    if (row < 0 || row >= static_cast<int>(List_EDE_Var.size())) {
        return false; // the empty row of an empty list
    }
    // Unticking Write is accepted for any listed object. The message counts rows from 1, so row 4
    // is named as 5.
    if (column == Col_Write && state && !List_EDE_Var[row].commandable) {
        Show_Error(this, Txt_Q(713) + QString::number(row + 1) + Txt_Q(714));
        return false;
    }
    return true;
}

// Changes list and grid together and leaves the read and write marks alone. The loop runs over the
// list, not the grid rows, so the blank row of an empty list is not ticked.
void TFImportEDEFile::Set_All_Imports(bool on) {
    std::vector<Grid_Model::Cell_Change> changes;
    changes.reserve(List_EDE_Var.size());
    for (int r = 0; r < static_cast<int>(List_EDE_Var.size()); ++r) {
        List_EDE_Var[r].import = on;
        changes.push_back({r, Col_Import, Mark(on)});
    }
    ACG_Model->Edit_Cells(changes,
                          on ? QStringLiteral("Select All") : QStringLiteral("Unselect All"));
}

void TFImportEDEFile::Btn_Select_AllClick() {
    Set_All_Imports(true);
}

void TFImportEDEFile::Btn_Unselect_AllClick() {
    Set_All_Imports(false);
}

// The reader is made once, as a child of this window, and kept. Connecting inside the if matters:
// a connection per call would fill the list several times for one read.
TFRead_From_Device* TFImportEDEFile::Reader() {
    if (!reader_) {
        reader_ = new TFRead_From_Device(this);
        connect(reader_, &TFRead_From_Device::Objects_Read, this, [this] {
            // A copy, so the reader keeps its own objects for its Save button. The whole list is
            // replaced, together with any marks set on the old one.
            List_EDE_Var = reader_->Result().objects;
            Summary = kt::EDE_Summary(); // the objects come from no file
            if (App_BACnet_Type == 0) {
                // The rows address the device the objects were read from.
                E_ID_IP->setText(To_QString(kt::IP_Text(reader_->Result_Address().ip)));
            }
            Show_Data_in_Grid();
        });
    }
    return reader_;
}

void TFImportEDEFile::Btn_Read_DeviceClick() {
    Run_Reader(*Reader());
}

// Nothing is taken over until the address passes: a message number other than 0 is shown and the
// window stays as it was.
void TFImportEDEFile::Btn_OKClick() {
    const int message = kt::Check_EDE_Device_Address(To_Std(E_ID_IP->text()), App_BACnet_Type);
    if (message != 0) {
        Show_Error(this, Txt_Q(message));
        return;
    }
    for (int r = 0; r < static_cast<int>(List_EDE_Var.size()); ++r) {
        kt::TBACnet_Var& v = List_EDE_Var[r];
        v.import = Is_Ticked(ACG_Model->Cell(r, Col_Import));
        v.read = Is_Ticked(ACG_Model->Cell(r, Col_Read));
        // The guard sees edits, not marks that came with the list. An object loaded with write set
        // but not commandable shows a tick, yet is handed over with write false.
        v.write = Is_Ticked(ACG_Model->Cell(r, Col_Write)) && v.commandable;
    }
    // Without Append the window simply closes with OK, and the caller reads the list itself.
    if (Append) {
        const kt::EDE_Append_Result added = Append(*this);
        if (!added.left_out.empty() || !added.cut.empty()) {
            // Part of the list is in the tables, or is there shortened: the
            // window says what is not and what was cut.
            QStringList lines, left_out;
            for (const std::string& line : kt::EDE_Summary_Lines(Summary)) {
                lines << To_QString(line);
            }
            for (const std::string& line : kt::EDE_Append_Lines(added)) {
                left_out << To_QString(line);
            }
            for (const kt::EDE_Cut_Text& c : added.cut) {
                std::string line =
                    kt::Txt(c.description ? kt::Text_EDE_Description_Cut : kt::Text_EDE_Name_Cut);
                kt::Replace_Arg(
                    line, "%1",
                    kt::Txt(c.write_table ? kt::Text_EDE_Write_Table : kt::Text_EDE_Read_Table));
                // Rows are counted from 0 in the result and from 1 in the message: row 4 becomes
                // 5.
                kt::Replace_Arg(line, "%2", std::to_string(c.row + 1));
                kt::Replace_Arg(line, "%3", std::to_string(kt::Imported_Text_Max_Chars));
                left_out << To_QString(line);
            }
            Show_Summary(lines, left_out);
            // The objects that found a place are already in the caller's tables, and another OK
            // would append them again. The button that remains is connected to reject, so the run
            // then ends without the OK result although Append has done its work.
            Btn_OK->setEnabled(false);
            Btn_Cancel->setText(Txt_Q(kt::Text_EDE_Close));
            // OK may have held the focus and has just been disabled, so the focus moves to the one
            // button that ends the window.
            Btn_Cancel->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    accept();
}

} // namespace kt::ui
