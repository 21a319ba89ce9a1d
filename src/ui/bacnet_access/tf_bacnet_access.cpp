/*
 * Edits the read and the write access table of a configuration in two grids and shows the data
 * bytes they take on a third tab. FormShow loads the files named by Set_Files into the grid
 * models, which hold the working copy until Btn_OKClick checks and saves it. The other actions
 * copy the models into temporary tables, let the kt functions work on those, and send changes back
 * as cell edits. Model changes start a timer that runs Update_Area_Map. Notes, map bytes, faults
 * and device results lead back to a grid cell through Select_Cell.
 */
#include "tf_bacnet_access.h"

#include <algorithm>

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "bacnet_access/data_area_map.h"
#include "bacnet_access/ede_import.h"
#include "bacnet_access/validation.h"
#include "common/fit_text.h"
#include "common/messages.h"
#include "common/unreadable_file.h"
#include "common/ui_text.h"
#include "data_area_view.h"
#include "grid/grid_model.h"
#include "grid/grid_ops.h"
#include "grid/grid_view.h"
#include "projects/configuration_lock.h"
#include "report/report_actions.h"
#include "report/report_texts.h"
#include "shell/app_state.h"
#include "tf_check_devices.h"
#include "tf_import_ede_file.h"

namespace kt::ui {

namespace {

constexpr int Client_Height = 337;
constexpr int Text_Data_Area = 765;    // the map's tab
constexpr int Text_Check = 766;        // the button
constexpr int Text_No_Fault = 767;     // Check found nothing
constexpr int Text_Fault_Window = 768; // caption of the fault list
constexpr int Text_Overlap = 780;      // table + ", overlap of rows " + a + 785 + b + 774 + bytes
constexpr int Text_And = 785;          // " and "
constexpr int Text_Bytes = 774;        // ", bytes "
constexpr int Text_Past_End = 781;     // row + " past byte 1439"
constexpr int Text_More = 782;         // "... and more: " + count
constexpr int Text_Area_Count = 783;   // "Data area: " + n + 784 + m + 775
constexpr int Text_Overlaps = 784;
constexpr int Text_Rows_Past_End = 775;
constexpr int Text_Read_Device = 2240;      // the button "Read from Device..."
constexpr int Text_Read_Device_Hint = 2241; // its hint
constexpr int Text_Check_Devices = 2420;      // the button "Check Devices"
constexpr int Text_Check_Devices_Hint = 2421; // its hint
// Entries of the notes list beyond which only their number is shown.
constexpr int Max_Notes = 200;
const char* const EDE_Filter = "BACnet EDE File (*.csv)";

// The switch has no default label, so a compiler that warns about unhandled enumerators points
// here when a kind is added. Text leaves the switch and gets the return at the end.
Cell_Editor To_Cell_Editor(kt::Editor_Kind kind) {
    switch (kind) {
    case kt::Editor_Kind::Check_Box:
        return Cell_Editor::Check_Box;
    case kt::Editor_Kind::Pick_List:
        return Cell_Editor::Pick_List;
    case kt::Editor_Kind::List_With_Text:
        return Cell_Editor::List_With_Text;
    case kt::Editor_Kind::Text:
        break;
    }
    return Cell_Editor::Text;
}

QStringList To_QStringList(const std::vector<std::string>& items) {
    QStringList out;
    out.reserve(static_cast<qsizetype>(items.size()));
    for (const std::string& s : items) {
        out << To_QString(s);
    }
    return out;
}

// The columns keep the order of Access_Columns, so a column number means the same in the model and
// in the table. Model_To_Table and Collect_Changes copy by number and depend on it.
std::vector<Grid_Column> Grid_Columns(kt::Access_Kind kind) {
    std::vector<Grid_Column> cols;
    for (const kt::Column_Spec& spec : kt::Access_Columns(kind)) {
        Grid_Column c;
        c.Header_Text = spec.header_text;
        c.Attribute = To_QString(spec.attribute);
        c.Editor = To_Cell_Editor(spec.editor);
        c.Width = spec.width;
        // A column with the window colour gets no background of its own.
        if (spec.colour != kt::Window_Colour) {
            c.Background = QColor::fromRgb(spec.colour);
        }
        if (spec.list != kt::List_Source::None) {
            c.Items = To_QStringList(kt::List_Items(spec.list));
        }
        cols.push_back(std::move(c));
    }
    return cols;
}

void Table_To_Model(const kt::Access_Table& table, Grid_Model& model) {
    std::vector<QStringList> rows;
    rows.reserve(static_cast<std::size_t>(table.Row_Count()));
    for (int r = 0; r < table.Row_Count(); ++r) {
        QStringList cells;
        cells.reserve(table.Column_Count());
        for (const std::string& s : table.Row_Cells(r)) {
            cells << To_QString(s);
        }
        rows.push_back(std::move(cells));
    }
    model.Load(std::move(rows));
}

// Copies the part that both sides have. Table cells beyond the model's rows or columns keep what
// they held before, and the table does not grow.
void Model_To_Table(const Grid_Model& model, kt::Access_Table& table) {
    const int rows = std::min(model.Row_Count(), table.Row_Count());
    const int cols = std::min(model.Column_Count(), table.Column_Count());
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            table.Cell(r, c) = To_Std(model.Cell(r, c));
        }
    }
}

/// The changes that make the model show the table, for one undoable step.
void Collect_Changes(const kt::Access_Table& table, const Grid_Model& model,
                     std::vector<Grid_Model::Cell_Change>& changes) {
    for (int r = 0; r < std::min(model.Row_Count(), table.Row_Count()); ++r) {
        for (int c = 0; c < std::min(model.Column_Count(), table.Column_Count()); ++c) {
            const QString text = To_QString(table.Cell(r, c));
            // Unchanged cells are left out, so the step holds just the cells that an import really
            // altered, and an import that alters nothing yields an empty list.
            if (text != model.Cell(r, c)) {
                changes.push_back({r, c, text});
            }
        }
    }
}

// The tab gets an empty title here; its text is bound to the tab's number in the constructor. The
// order of the calls therefore fixes the numbers: 0 for read, 1 for write, and 2 for the map added
// after them.
QWidget* Tab_Page(QTabWidget* tabs, const char* name, Grid_View* grid) {
    auto* page = new QWidget(tabs);
    page->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    grid->setParent(page);
    layout->addWidget(grid);
    tabs->addTab(page, QString());
    return page;
}

} // namespace

// A screen 1270 wide still gets the narrow window of 1000, one of 1271 the wide one of 1305.
int TFBACnetAccess::Client_Width_For_Screen(int screen_width) {
    return screen_width <= 1270 ? 1000 : 1305;
}

TFBACnetAccess::TFBACnetAccess(QWidget* parent) : TF_Base_Dialog(parent) {
    setObjectName(QStringLiteral("TFBACnetAccess"));
    L_SW_Code->setText(Default_SW_Code());

    ACG1_Model = new Grid_Model(Grid_Columns(kt::Access_Kind::Read), kt::Access_Row_Count, this);
    ACG2_Model = new Grid_Model(Grid_Columns(kt::Access_Kind::Write), kt::Access_Row_Count, this);
    ACG1_Model->Set_Hint_Provider([this](int r, int c) { return Str_Hint_Read(r, c); });
    ACG2_Model->Set_Hint_Provider([this](int r, int c) { return Str_Hint_Write(r, c); });

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    ACG1 = new Grid_View(ACG1_Model);
    ACG1->setObjectName(QStringLiteral("ACG1"));
    ACG2 = new Grid_View(ACG2_Model);
    ACG2->setObjectName(QStringLiteral("ACG2"));
    // The table settings of the options dialog (Enter jumps to the next cell,
    // header double click sizes a column) apply to these grids too.
    ACG1->Bind_Table_Settings(true);
    ACG2->Bind_Table_Settings(true);
    TS_BACnet_Read = Tab_Page(PageControl1, "TS_BACnet_Read", ACG1);
    TS_BACnet_Write = Tab_Page(PageControl1, "TS_BACnet_Write", ACG2);

    // The data-area map: the bytes on the left, the overlaps and rows past the end
    // on the right.
    TS_Data_Area = new QWidget(PageControl1);
    TS_Data_Area->setObjectName(QStringLiteral("TS_Data_Area"));
    auto* area_layout = new QHBoxLayout(TS_Data_Area);
    area_layout->setContentsMargins(4, 4, 4, 4);
    Area_View = new Data_Area_View(TS_Data_Area);
    LB_Area_Notes = new QListWidget(TS_Data_Area);
    LB_Area_Notes->setObjectName(QStringLiteral("LB_Area_Notes"));
    LB_Area_Notes->setFixedWidth(300);
    LB_Area_Notes->setWordWrap(true);
    // Below the notes, what is handed over at the end of a job: the points list
    // of the tables as shown, and the report of the saved configuration.
    Btn_Export_Points = new QPushButton(TS_Data_Area);
    Btn_Export_Points->setObjectName(QStringLiteral("Btn_Export_Points"));
    Btn_Print_Report = new QPushButton(TS_Data_Area);
    Btn_Print_Report->setObjectName(QStringLiteral("Btn_Print_Report"));
    auto* notes_column = new QVBoxLayout;
    notes_column->addWidget(LB_Area_Notes, 1);
    auto* report_row = new QHBoxLayout;
    report_row->addWidget(Btn_Export_Points);
    report_row->addWidget(Btn_Print_Report);
    notes_column->addLayout(report_row);
    area_layout->addWidget(Area_View, 1);
    area_layout->addLayout(notes_column);
    connect(Btn_Export_Points, &QPushButton::clicked, this, [this] {
        kt::Access_Table read(kt::Access_Kind::Read);
        kt::Access_Table write(kt::Access_Kind::Write);
        Grids_To_Tables(read, write);
        Export_Points(this, file_access_.parent_path(), read, write, App_BACnet_Type);
    });
    connect(Btn_Print_Report, &QPushButton::clicked, this,
            [this] { Print_Report(this, file_access_.parent_path()); });
    Bind_Text(Btn_Export_Points, kt::Text_Export_Points);
    Bind_Text(Btn_Print_Report, kt::Text_Print_Report);
    PageControl1->addTab(TS_Data_Area, QString());
    connect(Area_View, &Data_Area_View::Byte_Clicked, this, &TFBACnetAccess::Select_Byte_Row);
    connect(LB_Area_Notes, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int entry = LB_Area_Notes->row(item);
        // The closing line that gives the number of further notes has no entry in area_note_rows_,
        // so a click on it ends here.
        if (entry >= 0 && entry < static_cast<int>(area_note_rows_.size())) {
            Select_Area_Row(area_note_rows_[static_cast<std::size_t>(entry)]);
        }
    });
    area_timer_ = new QTimer(this);
    area_timer_->setSingleShot(true);
    // With an interval of 0 the timer fires once the pending events are done, and each further
    // start merely restarts it. An edit that sends many change signals thus leads to one rebuild
    // of the map.
    area_timer_->setInterval(0);
    connect(area_timer_, &QTimer::timeout, this, &TFBACnetAccess::Update_Area_Map);
    for (Grid_Model* model : {ACG1_Model, ACG2_Model}) {
        const auto later = [this] { area_timer_->start(); };
        connect(model, &QAbstractItemModel::dataChanged, this, later);
        connect(model, &QAbstractItemModel::modelReset, this, later);
    }

    // Buttons of 110 x 28 side by side, 8 pixels apart, from the left edge.
    auto button = [this](const char* name, int slot) {
        // Slot 3, for example, starts at 16 + 3 * 118 = 370.
        return Add_Panel_Button(name, 16 + slot * (110 + 8), 110);
    };
    Btn_OK = button("Btn_OK", 0);
    Btn_Cancel = button("Btn_Cancel", 1);
    Btn_DelRow = button("Btn_DelRow", 2);
    Btn_InsRow = button("Btn_InsRow", 3);
    Btn_Import_CSV = button("Btn_Import_CSV", 4);
    // Beside the import of a file, the import straight from a device (wider
    // for its longer text); the check and the area warning follow.
    Btn_Read_Device = Add_Panel_Button("Btn_Read_Device", 16 + 5 * (110 + 8), 130);
    // The first position, 606 + 130 + 8 = 744, holds until the setters below measure the captions
    // and move the button.
    Btn_Check = Add_Panel_Button("Btn_Check", Btn_Read_Device->x() + 130 + 8, 110);
    L_Area_Warning = new QLabel(Btn_Check->parentWidget());
    L_Area_Warning->setObjectName(QStringLiteral("L_Area_Warning"));
    L_Area_Warning->setStyleSheet(QStringLiteral("color: #B04000;"));
    L_Area_Warning->setWordWrap(true);
    connect(Btn_OK, &QPushButton::clicked, this, &TFBACnetAccess::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Btn_DelRow, &QPushButton::clicked, this, &TFBACnetAccess::Btn_DelRowClick);
    connect(Btn_InsRow, &QPushButton::clicked, this, &TFBACnetAccess::Btn_InsRowClick);
    connect(Btn_Import_CSV, &QPushButton::clicked, this, &TFBACnetAccess::Btn_Import_CSVClick);
    connect(Btn_Read_Device, &QPushButton::clicked, this, &TFBACnetAccess::Btn_Read_DeviceClick);
    connect(Btn_Check, &QPushButton::clicked, this, &TFBACnetAccess::Btn_CheckClick);
    // Created at the place of Btn_Check; the setter bound to Text_Check_Devices sets the three
    // buttons side by side.
    Btn_Check_Devices = Add_Panel_Button("Btn_Check_Devices", Btn_Check->x(), 110);
    connect(Btn_Check_Devices, &QPushButton::clicked, this,
            &TFBACnetAccess::Btn_Check_DevicesClick);

    // Row shortcuts, named in the buttons' hints.
    const QKeySequence insert_keys(Qt::CTRL | Qt::Key_Insert);
    const QKeySequence delete_keys(Qt::CTRL | Qt::Key_Delete);
    // The shortcut clicks the button instead of calling the handler, so a disabled button blocks
    // the keys as well.
    connect(new QShortcut(insert_keys, this), &QShortcut::activated, Btn_InsRow,
            &QPushButton::click);
    connect(new QShortcut(delete_keys, this), &QShortcut::activated, Btn_DelRow,
            &QPushButton::click);
    Bind_Setter(
        [this, insert_keys](const QString& t) {
            Btn_InsRow->setToolTip(t + QStringLiteral(" (") +
                                   insert_keys.toString(QKeySequence::NativeText) + ')');
        },
        605);
    Bind_Setter(
        [this, delete_keys](const QString& t) {
            Btn_DelRow->setToolTip(t + QStringLiteral(" (") +
                                   delete_keys.toString(QKeySequence::NativeText) + ')');
        },
        604);

    Bind_Text(this, 600);
    Bind_Text(L_SW_Desc, 601);
    Bind_Text(Btn_OK, 602);
    Bind_Text(Btn_Cancel, 603);
    Bind_Text(Btn_DelRow, 604);
    Bind_Text(Btn_InsRow, 605);
    Bind_Text(Btn_Import_CSV, 659);
    Bind_Text(Btn_Read_Device, Text_Read_Device);
    Bind_Hint(Btn_Read_Device, Text_Read_Device_Hint);
    // A longer caption widens the button; the check and the area warning move
    // along.
    Bind_Setter(
        [this](const QString& t) {
            const int needed = QFontMetrics(font()).horizontalAdvance(t) + 12;
            Btn_Read_Device->resize(std::max(130, needed), Btn_Read_Device->height());
            // QRect::right() is the last pixel inside, hence the 1: a button at 606 and 130 wide
            // ends at 735, and the next one starts at 735 + 1 + 8 = 744.
            Btn_Check->move(Btn_Read_Device->geometry().right() + 1 + 8, Btn_Check->y());
            const QRect warning = L_Area_Warning->geometry();
            const int left = Btn_Check->geometry().right() + 1 + 8;
            // The warning keeps its right edge and gives up width on the left, down to 100 pixels.
            L_Area_Warning->setGeometry(
                left, warning.y(), std::max(100, warning.right() + 1 - left), warning.height());
        },
        Text_Read_Device);
    Bind_Setter([this](const QString& t) { PageControl1->setTabText(0, t); }, 606);
    Bind_Setter([this](const QString& t) { PageControl1->setTabText(1, t); }, 607);
    Bind_Setter([this](const QString& t) { PageControl1->setTabText(2, t); }, Text_Data_Area);
    Bind_Text(Btn_Check, Text_Check);
    Bind_Text(Btn_Check_Devices, Text_Check_Devices);
    Bind_Hint(Btn_Check_Devices, Text_Check_Devices_Hint);
    // "Check Devices" beside "Read from Device...", then "Check" and the area
    // warning. Where the three captions do not fit the panel at their own widths,
    // the buttons share the room and their captions shrink to fit.
    Bind_Setter(
        [this](const QString&) {
            QPushButton* const buttons[] = {Btn_Read_Device, Btn_Check_Devices, Btn_Check};
            const int minimum[] = {130, 110, 110};
            const QFontMetrics metrics(font());
            int natural[3];
            int total = 0;
            for (int i = 0; i < 3; ++i) {
                // The captions are read from the buttons, not from the setter's argument, so the
                // Bind_Text calls of the three buttons stand before this binding.
                natural[i] = std::max(minimum[i], metrics.horizontalAdvance(buttons[i]->text()) + 12);
                total += natural[i];
            }
            // What is left for the three buttons after two gaps of 8 between them and 8 at the
            // right edge.
            const int room = P_Button->width() - 8 - Btn_Read_Device->x() - 2 * 8;
            int x = Btn_Read_Device->x();
            for (int i = 0; i < 3; ++i) {
                // When room is short, each button gets its share by natural width. Widths of 150,
                // 110 and 110 in a room of 300 become 150 * 300 / 370 = 121, 89 and 89. Rounding
                // down keeps the sum within the room, as long as no button is held at the minimum
                // of 60.
                const int w = total <= room ? natural[i] : std::max(60, natural[i] * room / total);
                buttons[i]->setGeometry(x, Btn_Read_Device->y(), w, Btn_Read_Device->height());
                Fit_Button_Text(buttons[i], buttons[i]->text());
                x += w + 8;
            }
            const QRect warning = L_Area_Warning->geometry();
            L_Area_Warning->setGeometry(x, warning.y(), std::max(100, P_Button->width() - 8 - x),
                                        warning.height());
            // The results window follows the language with this one.
            if (Check_Window) {
                Check_Window->Set_Lang();
            }
        },
        Text_Check_Devices);
    Bind_Setter([this](const QString& t) { ACG1->Set_Row_Number_Header(t, 32); },
                kt::Row_Number_Header(kt::Access_Kind::Read));
    Bind_Setter([this](const QString& t) { ACG2->Set_Row_Number_Header(t, 32); },
                kt::Row_Number_Header(kt::Access_Kind::Write));
    for (Grid_Model* model : {ACG1_Model, ACG2_Model}) {
        for (int c = 0; c < model->Column_Count(); ++c) {
            // The model and the column number are captured by value, because the setter outlives
            // both loop variables.
            Bind_Setter([model, c](const QString& t) { model->Set_Header(c, t); },
                        model->Column(c).Header_Text);
        }
    }

    // The file choice and the run of the import window are called through members, so they can be
    // replaced by functions that open no dialog. An empty path means that the user cancelled.
    Choose_EDE_File = [](QWidget* parent, const QString& start_dir, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, QString(), start_dir, filter);
    };
    Run_Import = [](TFImportEDEFile& window) { return window.Run(); };

    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the width of 1024 stands in, which leads to the narrow window.
    const int width = Client_Width_For_Screen(screen ? screen->geometry().width() : 1024);
    PageControl1->setGeometry(0, Title_Panel_Height, width,
                              Client_Height - Title_Panel_Height - Button_Panel_Height);
    Allow_Resize(PageControl1);
    Set_Client_Size(width, Client_Height);
    // The area warning takes the rest of the button panel, in a smaller font and
    // on up to three lines when the window is narrow; its hint holds it whole.
    const int warning_left = Btn_Check->x() + Btn_Check->width() + 8;
    L_Area_Warning->setGeometry(warning_left, 0, std::max(100, width - warning_left - 8),
                                Button_Panel_Height);
    QFont warning_font = L_Area_Warning->font();
    warning_font.setPointSizeF(std::min<qreal>(8, warning_font.pointSizeF()));
    L_Area_Warning->setFont(warning_font);
    Set_Lang();
    Set_Files(kt::App().File_ParGen, kt::App().File_BACnet_Master_Access);
}

// Only stores the paths; FormShow reads the files. OK saves to the path held at that moment, so a
// call while the window is open redirects the save. The folder of the access file also serves the
// lock, the points list and the report.
void TFBACnetAccess::Set_Files(const std::filesystem::path& file_par_gen,
                               const std::filesystem::path& file_access) {
    file_par_gen_ = file_par_gen;
    file_access_ = file_access;
}

// Runs after App_BACnet_Type is read, since the type decides whether the device column is shown
// and what it is called. Read_Col::Device is used for both models, so the column must have the
// same place in both tables.
void TFBACnetAccess::Set_Device_Column() {
    const bool used = kt::Device_Column_Used(App_BACnet_Type);
    for (Grid_Model* model : {ACG1_Model, ACG2_Model}) {
        const kt::Access_Kind kind =
            model == ACG1_Model ? kt::Access_Kind::Read : kt::Access_Kind::Write;
        if (used) {
            model->Set_Header(kt::Read_Col::Device,
                              Txt_Q(kt::Device_Header_Text(kind, App_BACnet_Type)));
        }
        model->Set_Column_Hidden(kt::Read_Col::Device, !used);
    }
}

// Called for each showing, it starts from fresh tables. The type is read first because the device
// column, the checks and the key column of the map depend on it. A file that cannot be read is
// reported, but the window opens all the same.
bool TFBACnetAccess::FormShow() {
    kt::BACnet_Access_Tables tables; // every row "new"
    PageControl1->setCurrentIndex(0);

    std::string message;
    App_BACnet_Type = kt::Read_App_BACnet_Type(file_par_gen_, message);
    if (!message.empty()) {
        Show_Error(this, To_QString(message));
    }
    Set_Device_Column();

    // The list of positions is fetched anew at each showing, while the other pick lists keep the
    // items they got when the models were built.
    const QStringList positions = To_QStringList(kt::List_Items(kt::List_Source::Positions));
    ACG1_Model->Set_List_Items(kt::Read_Col::Position, positions);
    ACG2_Model->Set_List_Items(kt::Write_Col::Position, positions);

    std::string error;
    // Remembered for Btn_OKClick, which asks before it replaces a file whose content could not be
    // loaded.
    access_unreadable_ = !kt::Load_Access_File(file_access_, tables.read, tables.write, error);
    if (access_unreadable_) {
        Show_Error(this, To_QString(error));
    }
    Tables_To_Grids(tables.read, tables.write);
    // Called directly so that the map is right before the window appears; the call also stops the
    // timer that the loading may have started.
    Update_Area_Map();
    return true;
}

void TFBACnetAccess::Tables_To_Grids(const kt::Access_Table& read, const kt::Access_Table& write) {
    Table_To_Model(read, *ACG1_Model);
    Table_To_Model(write, *ACG2_Model);
    for (Grid_View* grid : {ACG1, ACG2}) {
        // The first visible column is chosen because the device column may be hidden. With no
        // visible column at all, column 0 is taken.
        const std::vector<int> visible = grid->Grid()->Visible_Columns();
        grid->Select_Cell(0, visible.empty() ? 0 : visible.front());
    }
}

// The grids stay as they are. Callers pass newly made tables and may change them freely, since
// nothing gets back to the grids except through an edit of the models.
void TFBACnetAccess::Grids_To_Tables(kt::Access_Table& read, kt::Access_Table& write) const {
    Model_To_Table(*ACG1_Model, read);
    Model_To_Table(*ACG2_Model, write);
}

// The order is check, question, lock, save. Each step that fails returns before accept(), so the
// window stays open with the user's edits in the grids.
void TFBACnetAccess::Btn_OKClick() {
    kt::BACnet_Access_Tables tables;
    Grids_To_Tables(tables.read, tables.write);
    const kt::Access_Check check = kt::Controllo_dati(tables.read, tables.write, App_BACnet_Type);
    if (!check.Passed()) {
        Show_Error(this, To_QString(check.message));
        return;
    }
    if (access_unreadable_ && !Confirm_Replace_Unreadable(this, file_access_)) {
        return; // No: the window stays open and the file as it is
    }
    // Cleared before the lock and the save: if one of those fails, the next OK goes on without
    // asking a second time.
    access_unreadable_ = false; // the old file is kept aside now
    std::string error;
    // One writer at a time in the configuration's folder.
    const auto lock = kt::Configuration_Lock::Take(file_access_.parent_path(), error);
    if (!lock) {
        Show_Error(this, To_QString(error));
        return;
    }
    if (!kt::Save_Access_File(file_access_, tables.read, tables.write, App_BACnet_Type, error)) {
        Show_Error(this, To_QString(error));
        return;
    }
    accept();
}

// Tab 1 gives the write grid; the read grid stands for the other tabs, the map included.
Grid_View* TFBACnetAccess::Front_Grid() const {
    return PageControl1->currentIndex() == 1 ? ACG2 : ACG1;
}

void TFBACnetAccess::Btn_InsRowClick() {
    Grid_View* grid = Front_Grid();
    Insert_Row(*grid->Grid(), grid->Selected_Row());
}

void TFBACnetAccess::Btn_DelRowClick() {
    Grid_View* grid = Front_Grid();
    // The row is taken once, before the question, so the row named to the user, counted from 1, is
    // the one deleted.
    const int row = grid->Selected_Row();
    if (Ask_Yes_No(this, Txt_Q(636) + QString::number(row + 1))) {
        Delete_Row(*grid->Grid(), row);
    }
}

// Only the property column has a hint, made from the object type and the property in the same row.
// A row outside the model gives an empty text.
QString TFBACnetAccess::Str_Hint_Read(int row, int column) const {
    if (column != kt::Read_Col::Property || row < 0 || row >= ACG1_Model->Row_Count()) {
        return {};
    }
    return To_QString(kt::Str_Hint_Read(To_Std(ACG1_Model->Cell(row, kt::Read_Col::Object_Type)),
                                        To_Std(ACG1_Model->Cell(row, kt::Read_Col::Property))));
}

QString TFBACnetAccess::Str_Hint_Write(int, int) const {
    return {};
}

// Made on first use and then kept, so later imports share one window. A window that is already in
// import_ is returned as it is.
TFImportEDEFile* TFBACnetAccess::Import_Window() {
    if (!import_) {
        import_ = new TFImportEDEFile(this);
        // OK of the import window appends at once, so that the window can list
        // what found no place.
        import_->Append = [this](TFImportEDEFile& window) { return Append_Imported(window); };
    }
    return import_;
}

void TFBACnetAccess::Btn_Import_CSVClick() {
    TFImportEDEFile* window = Import_Window();
    // Set before each run, since the type may have changed with the configuration since the window
    // was last used.
    window->App_BACnet_Type = App_BACnet_Type;

    const QString path =
        Choose_EDE_File(this, To_QString(kt::App().EDE_File_Path), QLatin1String(EDE_Filter));
    // Cancelling leaves the remembered folder as it was. A path that does not exist skips the
    // import, yet its folder is remembered below for the next choice.
    if (path.isEmpty()) {
        return;
    }
    const QFileInfo info(path);
    if (info.exists()) {
        window->EDE_File = path;
        Run_Import(*window); // its OK appends the objects
    }
    kt::App().EDE_File_Path = To_Std(info.absolutePath());
}

void TFBACnetAccess::Btn_Read_DeviceClick() {
    TFImportEDEFile* window = Import_Window();
    window->App_BACnet_Type = App_BACnet_Type;
    window->EDE_File.clear(); // no file: the list starts empty and the reader opens
    Run_Import(*window);      // its OK appends the objects
}

// Appends to a copy of the grids and then sends back the differences, so edits not yet saved are
// kept and count as taken rows. Each grid receives its changes as one step of its own. The result
// goes to the import window, which can list the objects that found no place.
kt::EDE_Append_Result TFBACnetAccess::Append_Imported(TFImportEDEFile& window) {
    kt::BACnet_Access_Tables tables;
    Grids_To_Tables(tables.read, tables.write);
    const kt::EDE_Append_Result added =
        kt::Append_EDE_Objects(window.List_EDE_Var, To_Std(window.E_ID_IP->text()),
                               App_BACnet_Type, tables.read, tables.write);
    std::vector<Grid_Model::Cell_Change> read_changes, write_changes;
    Collect_Changes(tables.read, *ACG1_Model, read_changes);
    Collect_Changes(tables.write, *ACG2_Model, write_changes);
    ACG1_Model->Edit_Cells(read_changes, QStringLiteral("Import EDE"));
    ACG2_Model->Edit_Cells(write_changes, QStringLiteral("Import EDE"));
    return added;
}

namespace {

/// A column of the read or the write table.
int Column_Of(bool read, int read_column, int write_column) {
    return read ? read_column : write_column;
}

/// The text of a cell as ASCII bytes without a copy on the heap: the cells the
/// map reads are short numbers; anything else goes through UTF-8.
class Cell_Bytes {
public:
    // The view points into this object and holds until the next call on it. Text of up to 32 ASCII
    // characters is copied into small_ without a closing zero, so the length of the view counts:
    // "120" gives a view of 3 bytes.
    std::string_view operator()(const QString& text) {
        if (text.size() <= static_cast<qsizetype>(sizeof small_)) {
            bool ascii = true;
            for (qsizetype i = 0; i < text.size() && ascii; ++i) {
                const char16_t c = text[i].unicode();
                ascii = c < 0x80;
                // A character beyond ASCII is cut off here, but it also ends the loop with ascii
                // false, and the copy is dropped for the UTF-8 text below.
                small_[i] = static_cast<char>(c);
            }
            if (ascii) {
                return {small_, static_cast<std::size_t>(text.size())};
            }
        }
        other_ = To_Std(text);
        return other_;
    }

private:
    char small_[32];
    std::string other_;
};

/// The map's view of a grid: the cells it reads, judged as the core judges them.
std::vector<kt::Area_Row_Input> Area_Inputs(const Grid_Model& model, kt::Access_Kind kind,
                                            int app_bacnet_type) {
    // The column that tells whether a row is filled depends on the table and on the BACnet type.
    const int key = kt::Key_Column(kind, app_bacnet_type);
    const bool read = kind == kt::Access_Kind::Read;
    const int enable = Column_Of(read, kt::Read_Col::Enable, kt::Write_Col::Enable);
    const int position = Column_Of(read, kt::Read_Col::Position, kt::Write_Col::Position);
    const int nbyte = Column_Of(read, kt::Read_Col::NumByte, kt::Write_Col::NumByte);
    const int bit = Column_Of(read, kt::Read_Col::StartBit, kt::Write_Col::StartBit);
    // One converter per cell of a row: the five views are alive together in the call below, and a
    // shared one would overwrite its buffer with each cell.
    Cell_Bytes k, e, p, n, b;
    std::vector<kt::Area_Row_Input> in;
    in.reserve(static_cast<std::size_t>(model.Row_Count()));
    for (int r = 0; r < model.Row_Count(); ++r) {
        const QStringList& c = model.Row_Cells(r);
        in.push_back(
            kt::Area_Input(k(c[key]), e(c[enable]), p(c[position]), n(c[nbyte]), b(c[bit])));
        // The first row with an empty key ends the table, and rows below it do not reach the map.
        // That row itself is still handed over: with rows 0 to 4 filled and row 5 empty, the
        // result has 6 entries.
        if (in.back().key_empty) {
            break;
        }
    }
    return in;
}

} // namespace

void TFBACnetAccess::Update_Area_Map() {
    // A rebuild still waiting in the timer is covered by this one.
    area_timer_->stop();
    kt::Data_Area_Map map =
        kt::Build_Data_Area_Map(Area_Inputs(*ACG1_Model, kt::Access_Kind::Read, App_BACnet_Type),
                                Area_Inputs(*ACG2_Model, kt::Access_Kind::Write, App_BACnet_Type));

    // The notes: overlaps, then rows past the end; beyond Max_Notes only their number.
    const Data_Area_View::Row_Namer name;
    const QString tables[2] = {Txt_Q(606), Txt_Q(607)};
    const QString overlap = Txt_Q(Text_Overlap);
    const QString and_text = Txt_Q(Text_And);
    const QString bytes = Txt_Q(Text_Bytes);
    const QString past_end = Txt_Q(Text_Past_End);
    const std::size_t total = map.overlaps.size() + map.past_end.size();
    QStringList notes;
    // Runs parallel to the notes: entry i holds the place in map.rows that a click on note i leads
    // to. Each note added below must therefore add one entry here.
    area_note_rows_.clear();
    for (const kt::Area_Overlap& o : map.overlaps) {
        if (notes.size() >= Max_Notes) {
            break;
        }
        // An overlap names its two rows by their places in map.rows; the table row shown to the
        // user comes from the row found there.
        const kt::Area_Row& a = map.rows[static_cast<std::size_t>(o.first)];
        const kt::Area_Row& b = map.rows[static_cast<std::size_t>(o.second)];
        QString note = tables[a.table == kt::Access_Kind::Read ? 0 : 1] + overlap +
                       QString::number(a.row + 1) + and_text + QString::number(b.row + 1) + bytes +
                       QString::number(o.first_byte);
        if (o.last_byte != o.first_byte) {
            note += QLatin1Char('-') + QString::number(o.last_byte);
        }
        notes << note;
        // A click on an overlap leads to the first of its two rows.
        area_note_rows_.push_back(o.first);
    }
    for (const int i : map.past_end) {
        if (notes.size() >= Max_Notes) {
            break;
        }
        notes << name(map.rows[static_cast<std::size_t>(i)]) + past_end;
        area_note_rows_.push_back(i);
    }
    // With 205 overlaps and 3 rows past the end, 200 notes are listed and this line reports the
    // other 8.
    if (total > static_cast<std::size_t>(notes.size())) {
        notes << Txt_Q(Text_More) + QString::number(total - static_cast<std::size_t>(notes.size()));
    }
    // The list is refilled only when a text has changed, which keeps its scroll position and
    // selection during other edits. area_note_rows_ is renewed in either case, because places in
    // the map can shift while the texts stay the same.
    if (notes != area_notes_) {
        LB_Area_Notes->setUpdatesEnabled(false);
        LB_Area_Notes->clear();
        LB_Area_Notes->addItems(notes);
        LB_Area_Notes->setUpdatesEnabled(true);
        area_notes_ = notes;
    }
    const int overlaps = static_cast<int>(map.overlaps.size());
    const int past = static_cast<int>(map.past_end.size());
    L_Area_Warning->setText(overlaps + past == 0
                                ? QString()
                                : Txt_Q(Text_Area_Count) + QString::number(overlaps) +
                                      Txt_Q(Text_Overlaps) + QString::number(past) +
                                      Txt_Q(Text_Rows_Past_End));
    L_Area_Warning->setToolTip(L_Area_Warning->text());
    // Comes last because the map is moved away and is read up to here. Select_Area_Row looks up
    // area_note_rows_ in the view's map, so both must come from the same rebuild.
    Area_View->Set_Map(std::move(map));
}

// Takes a place in the map's rows, not a grid row. The value -1, which first_row holds for a free
// byte, is turned away here, so a click on such a byte selects nothing.
void TFBACnetAccess::Select_Area_Row(int index) {
    const auto& rows = Area_View->Map().rows;
    if (index < 0 || index >= static_cast<int>(rows.size())) {
        return;
    }
    const kt::Area_Row& r = rows[static_cast<std::size_t>(index)];
    const bool read = r.table == kt::Access_Kind::Read;
    PageControl1->setCurrentIndex(read ? 0 : 1);
    (read ? ACG1 : ACG2)
        ->Select_Cell(r.row, Column_Of(read, kt::Read_Col::Position, kt::Write_Col::Position));
}

void TFBACnetAccess::Select_Byte_Row(kt::Access_Kind table, int byte) {
    if (byte < 0 || byte >= kt::Data_Area_Bytes) {
        return;
    }
    // Where several rows hold the byte, first_row decides which one is selected.
    Select_Area_Row(Area_View->Map().Of(table).first_row[static_cast<std::size_t>(byte)]);
}

// Lists the faults of the grids as they stand at the click. Faults keeps them after the handler
// ends, because Go_To_Fault finds the cell by the line number in the list; later edits do not
// change the list until the next check.
void TFBACnetAccess::Btn_CheckClick() {
    kt::BACnet_Access_Tables tables;
    Grids_To_Tables(tables.read, tables.write);
    Faults = kt::All_Access_Faults(tables.read, tables.write, App_BACnet_Type);
    // Built once and reused, so the signals are connected a single time.
    if (!Fault_Window) {
        Fault_Window = new QDialog(this);
        Fault_Window->setObjectName(QStringLiteral("Fault_Window"));
        Fault_Window->setModal(false);
        Fault_Window->resize(760, 260);
        auto* layout = new QVBoxLayout(Fault_Window);
        LB_Faults = new QListWidget(Fault_Window);
        LB_Faults->setObjectName(QStringLiteral("LB_Faults"));
        layout->addWidget(LB_Faults);
        // A change of the current line covers the keyboard. The click is connected too, because
        // clicking the line that is already current changes no line and would not lead back to the
        // cell.
        connect(LB_Faults, &QListWidget::currentRowChanged, this, &TFBACnetAccess::Go_To_Fault);
        connect(LB_Faults, &QListWidget::itemClicked, this,
                [this](QListWidgetItem* item) { Go_To_Fault(LB_Faults->row(item)); });
    }
    Fault_Window->setWindowTitle(Txt_Q(Text_Fault_Window));
    {
        // Clearing and filling the list can change its current line, which would call Go_To_Fault
        // and move the user to another cell.
        const QSignalBlocker quiet(LB_Faults);
        LB_Faults->clear();
        for (const kt::Access_Check& f : Faults) {
            const bool read = f.table == kt::Access_Kind::Read;
            const Grid_Model* model = read ? ACG1_Model : ACG2_Model;
            // A fault whose column lies outside the model is listed with an empty column name.
            const QString column = f.column >= 0 && f.column < model->Column_Count()
                                       ? model->Column(f.column).Header
                                       : QString();
            LB_Faults->addItem(Txt_Q(read ? 606 : 607) + QStringLiteral(", ") + column +
                               QStringLiteral(": ") + To_QString(f.message));
        }
    }
    if (Faults.empty()) {
        // A list left open by an earlier check would still show faults that are now gone.
        Fault_Window->hide();
        Show_Information(this, Txt_Q(Text_No_Fault));
        return;
    }
    Fault_Window->show();
    Fault_Window->raise();
}

// Fault rows count from 1 and grid rows from 0, so a fault in row 3 selects grid row 2. A negative
// column selects column 0. The list reports -1 when it has no current line, which the range check
// drops.
void TFBACnetAccess::Go_To_Fault(int index) {
    if (index < 0 || index >= static_cast<int>(Faults.size())) {
        return;
    }
    const kt::Access_Check& f = Faults[static_cast<std::size_t>(index)];
    const bool read = f.table == kt::Access_Kind::Read;
    PageControl1->setCurrentIndex(read ? 0 : 1);
    (read ? ACG1 : ACG2)->Select_Cell(f.row - 1, std::max(0, f.column));
}

// Hands the tables as shown in the grids, unsaved edits included, to a window that stays open
// beside this one. A further click reuses that window and starts it again with the current tables;
// the port is read from the parameter file each time.
void TFBACnetAccess::Btn_Check_DevicesClick() {
    kt::BACnet_Access_Tables tables;
    tables.App_BACnet_Type = App_BACnet_Type;
    Grids_To_Tables(tables.read, tables.write);
    if (!Check_Window) {
        Check_Window = new TFCheck_Devices(this);
        Check_Window->setModal(false);
        // The row arrives counted from 0 and goes to the grid unchanged, unlike the row of a
        // fault.
        connect(Check_Window, &TFCheck_Devices::Row_Chosen, this,
                [this](kt::Access_Kind table, int row) {
                    const bool read = table == kt::Access_Kind::Read;
                    PageControl1->setCurrentIndex(read ? 0 : 1);
                    (read ? ACG1 : ACG2)
                        ->Select_Cell(row, read ? int{kt::Read_Col::Device}
                                                : int{kt::Write_Col::Device});
                });
    }
    Check_Window->show();
    Check_Window->raise();
    Check_Window->Start(tables, kt::Device_Port(file_par_gen_));
}

} // namespace kt::ui
