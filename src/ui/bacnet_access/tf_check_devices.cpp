/*
 * Checks the rows of the access tables against their devices on a worker thread and lists the
 * outcome, problems first. Start copies the tables into the worker, which sends progress and the
 * finished report back as queued calls, so widgets are touched on the window's thread alone.
 * Finish stores the report and sorts order_, an index list over results_; Fill turns both into
 * grid lines and the status text. A new run must first stop the old one, and generation_ marks
 * queued calls that a later run has outdated.
 */
#include "tf_check_devices.h"

#include <algorithm>

#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "bacnet_access/code_tables.h"
#include "common/atomic_file.h"
#include "common/messages.h"
#include "common/ui_text.h"
#include "grid/grid_model.h"
#include "grid/grid_view.h"

namespace kt::ui {

namespace {

// Fits a 1366 x 768 screen with room for the window frame and a task bar.
constexpr int Client_Width = 900;
constexpr int Client_Height = 520;

constexpr int Text_Button = 2420; // the access window's button and this window's caption
constexpr int Text_Desc = 2422;
constexpr int Text_Save = 2424;
constexpr int Text_First_Header = 2426; // Table ... Value
constexpr int Text_Checking = 2441;
constexpr int Text_Rows_Checked = 2442;
constexpr int Text_Cancelled = 2443;
constexpr int Text_Csv_Filter = 2449;
constexpr int Text_Cancel = 2457;
constexpr int Text_Close = 2459;
constexpr int Text_Cannot_Write = 2408; // "Cannot write the file "
constexpr int Text_Read_Table = 776;    // "Read"
constexpr int Text_Write_Table = 777;   // "Write"

// The order is shared by the widths in Result_Columns, the header texts and the cells Fill builds,
// so a column must move in all of them. Header ids are consecutive: C_Value is 6, so its text is
// 2426 + 6 = 2432.
enum Col { C_Table, C_Row, C_Device, C_Object, C_Property, C_Result, C_Value, C_Count };

std::vector<Grid_Column> Result_Columns() {
    // The widths add up to 864 of the 900 pixel window; the last column stretches over what is
    // left.
    const int widths[C_Count] = {60, 44, 110, 130, 130, 130, 260};
    std::vector<Grid_Column> columns;
    for (int c = 0; c < C_Count; ++c) {
        Grid_Column col;
        col.Header_Text = Text_First_Header + c;
        col.Width = widths[c];
        col.Read_Only = true;
        columns.push_back(col);
    }
    return columns;
}

/// Object and property as the rows name them: the name where the tables have one.
QString Object_Text(int type) {
    if (const auto name = kt::Object_Type_Name(type)) {
        return To_QString(*name) + QStringLiteral(" (") + QString::number(type) + ')';
    }
    return QString::number(type);
}
// Unlike Object_Text, a known name stands without its number; an unknown property shows as the
// number.
QString Property_Text(int property) {
    if (const auto name = kt::Property_Name(property)) {
        return To_QString(*name);
    }
    return QString::number(property);
}

} // namespace

// The default case takes every result not named here, so a newly added one shows red until it gets
// its own case.
QColor TFCheck_Devices::Result_Colour(kt::Check_Result r) {
    using R = kt::Check_Result;
    switch (r) {
    case R::Ok:
        return QColor(214, 240, 214);
    case R::Not_Checked:
        return QColor(230, 230, 230);
    case R::Not_Commandable:
    case R::Type_Mismatch:
        return QColor(255, 236, 196);
    default:
        return QColor(255, 210, 210);
    }
}

TFCheck_Devices::TFCheck_Devices(QWidget* parent) : TF_Base_Dialog(parent) {
    setObjectName(QStringLiteral("TFCheck_Devices"));
    L_SW_Code->setText(Default_SW_Code());

    const int top = Title_Panel_Height + 8;
    PB_Progress = new QProgressBar(this);
    PB_Progress->setObjectName(QStringLiteral("PB_Progress"));
    PB_Progress->setGeometry(16, top, 360, 22);
    // A range of 0 to 0 would make Qt show its endless busy animation; 0 to 1 shows an empty bar.
    PB_Progress->setRange(0, 1);
    PB_Progress->setValue(0);
    Btn_Cancel_Check = new QPushButton(this);
    Btn_Cancel_Check->setObjectName(QStringLiteral("Btn_Cancel_Check"));
    Btn_Cancel_Check->setGeometry(386, top - 2, 100, 26);
    // Push buttons in a QDialog are auto-default, so without this Enter could cancel the check.
    Btn_Cancel_Check->setAutoDefault(false);
    L_Status = new QLabel(this);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    L_Status->setGeometry(496, top, Client_Width - 496 - 16, 22);

    Results_Model = new Grid_Model(Result_Columns(), 0, this);
    // The line given is a grid line, so it goes through Result_At and the sort order; a line
    // without a result gets an invalid colour.
    Results_Model->Set_Colour_Provider([this](int line, int) {
        const kt::Row_Check* r = Result_At(line);
        return r ? Result_Colour(r->result) : QColor();
    });
    Results_Grid = new Grid_View(Results_Model, this);
    Results_Grid->setObjectName(QStringLiteral("Results_Grid"));
    Results_Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Results_Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Results_Grid->horizontalHeader()->setStretchLastSection(true);
    const int grid_top = top + 32;
    Results_Grid->setGeometry(0, grid_top, Client_Width,
                              Client_Height - grid_top - Button_Panel_Height);
    connect(Results_Grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (const kt::Row_Check* r = Result_At(i.row())) {
            // Row numbers in the results count from 1 and the signal's from 0: row 5 is sent as 4.
            emit Row_Chosen(r->table, r->row - 1);
        }
    });

    Btn_Save = Add_Panel_Button("Btn_Save", 16, 110);
    Btn_Close = Add_Panel_Button("Btn_Close", Client_Width - 16 - 110, 110);
    connect(Btn_Cancel_Check, &QPushButton::clicked, this, &TFCheck_Devices::Btn_Cancel_CheckClick);
    connect(Btn_Save, &QPushButton::clicked, this, &TFCheck_Devices::Btn_SaveClick);
    connect(Btn_Close, &QPushButton::clicked, this, &TFCheck_Devices::reject);

    Bind_Text(this, Text_Button);
    Bind_Text(L_SW_Desc, Text_Desc);
    Bind_Text(Btn_Cancel_Check, Text_Cancel);
    Bind_Text(Btn_Save, Text_Save);
    Bind_Text(Btn_Close, Text_Close);
    for (int c = 0; c < C_Count; ++c) {
        Bind_Setter([this, c](const QString& t) { Results_Model->Set_Header(c, t); },
                    Text_First_Header + c);
    }
    // The results in words follow the language too.
    Bind_Setter([this](const QString&) { Fill(); }, kt::Check_Result_Text(kt::Check_Result::Ok));

    Choose_Save_File = [](QWidget* parent, const QString& suggested) {
        return QFileDialog::getSaveFileName(parent, QString(), suggested, Txt_Q(Text_Csv_Filter));
    };

    Allow_Resize(Results_Grid);
    Set_Client_Size(Client_Width, Client_Height);
    Results_Grid->Apply_Columns();
    Set_Lang();
    // Nothing has been checked yet, so this hides the progress bar and Cancel and leaves Save
    // disabled.
    Set_Busy(false);
}

// The worker uses members of this window, and destroying a thread that is still joinable ends the
// program.
TFCheck_Devices::~TFCheck_Devices() {
    Stop();
}

// Blocks the caller until the running check notices the flag and returns. A report already queued
// survives this: generation_ is unchanged, so Finish still takes it unless Start has been called
// again.
void TFCheck_Devices::Stop() {
    cancel_ = true;
    if (worker_.joinable()) {
        worker_.join();
    }
}

// Close and Esc both end up here, so hiding the window also ends a running check.
void TFCheck_Devices::reject() {
    Stop();
    TF_Base_Dialog::reject();
}

// Save depends on results_, so call this after results_ has been cleared or filled, as Start and
// Finish do.
void TFCheck_Devices::Set_Busy(bool busy) {
    PB_Progress->setVisible(busy);
    Btn_Cancel_Check->setVisible(busy);
    Btn_Cancel_Check->setEnabled(busy);
    Btn_Save->setEnabled(!busy && !results_.empty());
}

// Maps a grid line to its result through order_. The pointer holds only until the next Start or
// Finish replaces results_.
const kt::Row_Check* TFCheck_Devices::Result_At(int line) const {
    if (line < 0 || line >= static_cast<int>(order_.size())) {
        return nullptr;
    }
    return &results_[order_[static_cast<std::size_t>(line)]];
}

void TFCheck_Devices::Start(const kt::BACnet_Access_Tables& tables, std::uint16_t device_port) {
    // The old worker must have ended before cancel_ is cleared, or it could miss the request and
    // run on; assigning to worker_ while it is joinable would also end the program.
    Stop();
    cancel_ = false;
    running_ = true;
    cancelled_ = false;
    results_.clear();
    order_.clear();
    summary_.clear();
    Results_Model->Reset_Rows(0);
    PB_Progress->setRange(0, 1);
    PB_Progress->setValue(0);
    L_Status->setText(Txt_Q(Text_Checking));
    Set_Busy(true);
    // If run 4 replaces run 3, calls queued by run 3 still arrive carrying 3 and are ignored.
    const int generation = ++generation_;
    kt::Check_Options options;
    options.timeout_ms = Timeout_Ms;
    options.cancel = &cancel_;
    options.progress = [this, generation](int done, int total) {
        QMetaObject::invokeMethod(
            this,
            [this, done, total, generation] {
                if (generation == generation_) {
                    // A total of 0 becomes 1, which keeps the bar out of Qt's busy animation.
                    PB_Progress->setRange(0, std::max(1, total));
                    PB_Progress->setValue(done);
                }
            },
            Qt::QueuedConnection);
    };
    // Tables and options are captured by value, so edits made during the check don't reach the
    // worker; only the cancel flag is shared, through its pointer.
    worker_ = std::thread([this, tables, device_port, options, generation] {
        kt::Check_Report report = kt::Check_Devices(tables, device_port, options);
        QMetaObject::invokeMethod(
            this,
            [this, report = std::move(report), generation]() mutable {
                Finish(std::move(report), generation);
            },
            Qt::QueuedConnection);
    });
}

void TFCheck_Devices::Finish(kt::Check_Report report, int generation) {
    if (generation != generation_) {
        return; // a check that a later one replaced
    }
    // The worker has already posted its report, so this wait is short. After reject() it was
    // joined before, hence the test.
    if (worker_.joinable()) {
        worker_.join();
    }
    // Must precede Fill, which leaves the status text alone while a check is running.
    running_ = false;
    results_ = std::move(report.rows);
    cancelled_ = report.cancelled;
    order_.resize(results_.size());
    for (std::size_t i = 0; i < order_.size(); ++i) {
        order_[i] = i;
    }
    // Problems first; within a result, the table order.
    std::stable_sort(order_.begin(), order_.end(), [this](std::size_t a, std::size_t b) {
        // Sorting indexes leaves results_ in the report's order, which the saved file uses.
        return kt::Check_Result_Rank(results_[a].result) <
               kt::Check_Result_Rank(results_[b].result);
    });
    Set_Busy(false);
    Fill();
    if (!report.error.empty()) {
        Show_Error(this, To_QString(report.error));
    }
    emit Check_Done();
}

// Also runs on a language change, so it rebuilds the lines from results_ instead of keeping
// translated text.
void TFCheck_Devices::Fill() {
    if (!Results_Model) {
        return;
    }
    std::vector<QStringList> lines;
    lines.reserve(order_.size());
    int counts[kt::Check_Result_Count] = {};
    for (const std::size_t i : order_) {
        const kt::Row_Check& r = results_[i];
        // The result's value is the index, so the values must run from 0 to Check_Result_Count -
        // 1.
        ++counts[static_cast<int>(r.result)];
        lines.push_back(
            {Txt_Q(r.table == kt::Access_Kind::Read ? Text_Read_Table : Text_Write_Table),
             QString::number(r.row), To_QString(r.device),
             Object_Text(r.object_type) + QStringLiteral(" ") + QString::number(r.instance),
             Property_Text(r.property), Txt_Q(kt::Check_Result_Text(r.result)),
             To_QString(r.detail)});
    }
    Results_Model->Load(std::move(lines));
    if (running_) {
        return;
    }
    QStringList parts;
    // Results that did not occur are left out. With 12 rows, 9 of one result and 3 of another, the
    // status ends in "12 (first: 9, second: 3)", in enum order and not by rank.
    for (int c = 0; c < kt::Check_Result_Count; ++c) {
        if (counts[c] > 0) {
            parts << Txt_Q(kt::Check_Result_Text(static_cast<kt::Check_Result>(c))) +
                         QStringLiteral(": ") + QString::number(counts[c]);
        }
    }
    QString status = Txt_Q(Text_Rows_Checked) + QString::number(results_.size());
    if (!parts.isEmpty()) {
        status += QStringLiteral(" (") + parts.join(QStringLiteral(", ")) + ')';
    }
    if (cancelled_) {
        status = Txt_Q(Text_Cancelled) + QStringLiteral(". ") + status;
    }
    L_Status->setText(status);
    // The label is 388 pixels wide, so a long summary may be cut off; the tooltip shows it whole.
    L_Status->setToolTip(status);
}

// Only raises the flag and does not wait, so the window stays responsive and busy until Finish
// receives the report.
void TFCheck_Devices::Btn_Cancel_CheckClick() {
    cancel_ = true;
}

void TFCheck_Devices::Btn_SaveClick() {
    if (Busy() || results_.empty()) {
        return;
    }
    const QString path = Choose_Save_File(this, QStringLiteral("Device_Check.csv"));
    // An empty path means the file dialog was cancelled.
    if (path.isEmpty()) {
        return;
    }
    std::string error;
    if (!kt::Write_File_Atomic(To_Path(path), kt::Check_Csv(results_), &error)) {
        Show_Error(this,
                   Txt_Q(Text_Cannot_Write) + path + QStringLiteral("\n") + To_QString(error));
    }
}

} // namespace kt::ui
