/*
 * Searches for BACnet devices, reads the object list of one of them and saves it as an EDE file.
 * Find and Read check the fields on the window's thread, then Start runs the network work on a
 * single worker thread with copies of the values. The worker touches no widget: it posts progress
 * and its end as queued calls, and the end call stores the outcome and goes through Finish, which
 * joins the thread and frees the controls. Cancelling sets cancel_, which the worker's client
 * watches; closing and destroying the window also wait for the worker.
 */
#include "tf_read_from_device.h"

#include <QDateTime>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

#include "bacnet_access/ede_writer.h"
#include "bacnet_client/messages.h"
#include "common/fit_text.h"
#include "common/messages.h"
#include "common/ui_text.h"

namespace kt::ui {

namespace {

constexpr int Client_Width = 560;
constexpr int Client_Height = 340;
constexpr int Row_Height = 22;

namespace bn = kt::bacnet;

} // namespace

TFRead_From_Device::TFRead_From_Device(QWidget* parent) : TF_Base_Dialog(parent) {
    setObjectName(QStringLiteral("TFRead_From_Device"));
    L_SW_Code->setText(Default_SW_Code());

    auto label = [this](const char* name, int x, int y, int w) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(x, y, w, Row_Height);
        return l;
    };
    auto edit = [this](const char* name, int x, int y, int w) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setGeometry(x, y, w, Row_Height);
        return e;
    };
    auto button = [this](const char* name, int x, int y, int w) {
        auto* b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(x, y, w, 26);
        // In a dialog, Enter presses an auto-default button; without this, Enter in the address
        // field could start a search or a read.
        b->setAutoDefault(false);
        return b;
    };

    const int top = Title_Panel_Height + 10;
    L_Address = label("L_Address", 16, top, 110);
    E_Address = edit("E_Address", 130, top, 150);
    L_Local_Port = label("L_Local_Port", 300, top, 80);
    E_Local_Port = edit("E_Local_Port", 385, top, 70);
    E_Local_Port->setText(QString::number(bn::Default_Port));
    L_Instance = label("L_Instance", 16, top + 28, 110);
    E_Instance = edit("E_Instance", 130, top + 28, 100);
    Btn_Find = button("Btn_Find", 300, top + 26, 155);

    // The five columns must match the header texts bound below and the cells filled in
    // Btn_FindClick.
    Devices = new QTableWidget(0, 5, this);
    Devices->setObjectName(QStringLiteral("Devices"));
    Devices->setGeometry(16, top + 60, Client_Width - 32, 96);
    Devices->setSelectionBehavior(QAbstractItemView::SelectRows);
    Devices->setSelectionMode(QAbstractItemView::SingleSelection);
    Devices->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Devices->verticalHeader()->hide();
    Devices->horizontalHeader()->setStretchLastSection(true);
    Devices->horizontalHeader()->setHighlightSections(false);

    const int read_top = top + 164;
    Btn_Read = button("Btn_Read", 16, read_top, 120);
    PB_Progress = new QProgressBar(this);
    PB_Progress->setObjectName(QStringLiteral("PB_Progress"));
    PB_Progress->setGeometry(146, read_top + 2, 300, Row_Height);
    // Range 0 to 1 at value 0 shows an empty bar. A range of 0 to 0 would make Qt show a moving
    // busy bar.
    PB_Progress->setRange(0, 1);
    PB_Progress->setValue(0);
    Btn_Cancel_Read = button("Btn_Cancel_Read", 456, read_top, 88);
    L_Status = label("L_Status", 16, read_top + 32, Client_Width - 32);

    Btn_Save = Add_Panel_Button("Btn_Save", 16, 130);
    Btn_Close = Add_Panel_Button("Btn_Close", Client_Width - 16 - 110, 110);

    connect(Btn_Find, &QPushButton::clicked, this, &TFRead_From_Device::Btn_FindClick);
    connect(Btn_Read, &QPushButton::clicked, this, &TFRead_From_Device::Btn_ReadClick);
    connect(Btn_Cancel_Read, &QPushButton::clicked, this, &TFRead_From_Device::Btn_Cancel_ReadClick);
    connect(Btn_Save, &QPushButton::clicked, this, &TFRead_From_Device::Btn_SaveClick);
    connect(Btn_Close, &QPushButton::clicked, this, &TFRead_From_Device::reject);
    connect(Devices, &QTableWidget::cellClicked, this,
            [this](int row, int) { Device_Chosen(row); });
    // The devices listed answered at the address searched: another address
    // typed in clears them (choosing a device fills the address, and keeps them).
    connect(E_Address, &QLineEdit::textEdited, this, [this] {
        // textEdited comes from typing and not from setText, which is why Device_Chosen can fill
        // the field without emptying the list.
        if (!Busy()) {
            devices_.clear();
            Devices->setRowCount(0);
        }
    });

    Bind_Text(this, 2451);
    Bind_Text(L_SW_Desc, 2451);
    Bind_Fitted_Text(L_Address, 2452, true);
    Bind_Fitted_Text(L_Local_Port, 2453, true);
    Bind_Fitted_Text(L_Instance, 2454, true);
    Bind_Text(Btn_Find, 2455);
    Bind_Text(Btn_Read, 2456);
    Bind_Text(Btn_Cancel_Read, 2457);
    Bind_Text(Btn_Save, 2458);
    Bind_Text(Btn_Close, 2459);
    Bind_Setter(
        [this](const QString&) {
            // All five labels are set in one go, so the setter hangs on one text number and
            // ignores the text it is given.
            Devices->setHorizontalHeaderLabels(
                {Txt_Q(2454), Txt_Q(2479), Txt_Q(2480), Txt_Q(2481), Txt_Q(2482)});
            Keep_Header_Texts_Whole(Devices->horizontalHeader());
        },
        2454);

    // Kept in a member so that it can be replaced. An empty path means the user cancelled, and
    // Btn_SaveClick then writes nothing.
    Choose_Save_File = [](QWidget* parent, const QString& suggested) {
        return QFileDialog::getSaveFileName(parent, QString(), suggested, Txt_Q(2478));
    };

    Set_Client_Size(Client_Width, Client_Height);
    Set_Lang();
    // Sets the idle state: Cancel off, and Save off as long as no objects have been read.
    Set_Busy(false);
}

// The worker uses this object and cancel_, so it must end before the members go; destroying a
// std::thread that is still joinable would also terminate the program.
TFRead_From_Device::~TFRead_From_Device() {
    cancel_ = true;
    if (worker_.joinable()) {
        worker_.join();
    }
}

// The join blocks the window until the worker has noticed the flag. The end call it posted may
// still be queued and then runs after closing, which is why Finish tests joinable before it joins.
void TFRead_From_Device::reject() {
    // Closing ends the work under way first.
    Btn_Cancel_ReadClick();
    if (worker_.joinable()) {
        worker_.join();
    }
    TF_Base_Dialog::reject();
}

// Stops at the first bad field with its message. On false the outputs must not be used, as
// local_port may not have been parsed.
bool TFRead_From_Device::Read_Fields(bn::Endpoint& address, std::uint16_t& local_port) {
    if (!bn::Parse_Endpoint(To_Std(E_Address->text()), address)) {
        Show_Error(this, Txt_Q(bn::Txt_Bad_Device_Address));
        return false;
    }
    if (!bn::Parse_Local_Port(To_Std(E_Local_Port->text()), local_port)) {
        Show_Error(this, Txt_Q(bn::Txt_Bad_Local_Port));
        return false;
    }
    return true;
}

void TFRead_From_Device::Set_Busy(bool busy) {
    for (QWidget* w : {static_cast<QWidget*>(E_Address), static_cast<QWidget*>(E_Local_Port),
                       static_cast<QWidget*>(E_Instance), static_cast<QWidget*>(Btn_Find),
                       static_cast<QWidget*>(Btn_Read), static_cast<QWidget*>(Devices)}) {
        w->setEnabled(!busy);
    }
    Btn_Cancel_Read->setEnabled(busy);
    // result_ is replaced by a successful read alone, so after a failed or cancelled one an
    // earlier list can still be saved.
    Btn_Save->setEnabled(!busy && !result_.objects.empty());
}

// Runs work on the worker thread; callers test Busy first. Assigning to a joinable std::thread
// would terminate the program, hence the join. cancel_ is cleared after it, so that an old worker
// cannot miss its cancel, and before the new thread starts to look at it.
void TFRead_From_Device::Start(std::function<void()> work) {
    if (worker_.joinable()) {
        worker_.join(); // a finished worker whose end was already handled
    }
    cancel_ = false;
    Set_Busy(true);
    worker_ = std::thread(std::move(work));
}

// Called on the window's thread from the worker's last queued call, so the join has next to
// nothing to wait for. A cancel is reported in the status line and other failures in a box; on
// success the status set by the caller stays.
void TFRead_From_Device::Finish(const bn::Client_Error& error) {
    if (worker_.joinable()) {
        worker_.join();
    }
    Set_Busy(false);
    if (error.failure == bn::Failure::Cancelled) {
        L_Status->setText(Txt_Q(2470));
    } else if (error) {
        L_Status->clear();
        Show_Error(this, To_QString(bn::Failure_Text(error)));
    }
    emit Work_Done();
}

void TFRead_From_Device::Btn_FindClick() {
    bn::Endpoint address;
    std::uint16_t local_port = 0;
    if (Busy() || !Read_Fields(address, local_port)) {
        return;
    }
    L_Status->setText(Txt_Q(2476));
    // Copied here, so the worker does not read a member that the window's thread could change.
    const int wait = Who_Is_Wait_Ms;
    Start([this, address, local_port, wait] {
        bn::Client client;
        // The client keeps a pointer to cancel_, which is valid because the window joins the
        // worker before it is destroyed.
        client.Set_Cancel_Flag(&cancel_);
        std::vector<bn::Device_Info> found;
        bn::Client_Error e = client.Open(local_port);
        // An error object tests true on failure. If the port cannot be opened the search is
        // skipped, found stays empty and the error goes to Finish.
        if (!e) {
            e = client.Who_Is(address, wait, found);
        }
        QMetaObject::invokeMethod(
            this,
            [this, e, found = std::move(found)] {
                // Runs also after an error or a cancel, so the old list is replaced by whatever
                // was found, possibly nothing. Table row r must stay entry r of devices_, as
                // Device_Chosen uses the row as index.
                devices_ = found;
                Devices->setRowCount(static_cast<int>(found.size()));
                for (int r = 0; r < static_cast<int>(found.size()); ++r) {
                    const bn::Device_Info& d = found[r];
                    const QString cells[] = {
                        QString::number(d.i_am.device_instance), To_QString(bn::To_String(d.address)),
                        QString::number(d.i_am.max_apdu),
                        To_QString(bn::Segmentation_Text(d.i_am.segmentation)),
                        QString::number(d.i_am.vendor)};
                    for (int c = 0; c < 5; ++c) {
                        // The table owns the item and deletes the one it replaces.
                        Devices->setItem(r, c, new QTableWidgetItem(cells[c]));
                    }
                }
                if (!e) {
                    L_Status->setText(found.empty() ? Txt_Q(bn::Txt_No_Device_Answered)
                                                    : Txt_Q(bn::Txt_Devices_Found) +
                                                          QString::number(found.size()));
                }
                // A single device needs no click. This relies on devices_ and the table being
                // filled above.
                if (found.size() == 1) {
                    Device_Chosen(0);
                }
                Finish(e);
            },
            Qt::QueuedConnection);
    });
}

// Fills the fields that Btn_ReadClick reads, so a chosen device is read from the address it
// answered from. The range test covers rows that have no entry in devices_.
void TFRead_From_Device::Device_Chosen(int row) {
    if (row < 0 || row >= static_cast<int>(devices_.size())) {
        return;
    }
    const bn::Device_Info& d = devices_[row];
    E_Address->setText(To_QString(bn::To_String(d.address)));
    E_Instance->setText(QString::number(d.i_am.device_instance));
    Devices->selectRow(row);
}

// The instance is parsed last, after address and port; a bad value in any of them ends here,
// before the status or the progress bar changes.
void TFRead_From_Device::Btn_ReadClick() {
    bn::Endpoint address;
    std::uint16_t local_port = 0;
    if (Busy() || !Read_Fields(address, local_port)) {
        return;
    }
    std::uint32_t instance = 0;
    if (!bn::Parse_Device_Instance(To_Std(E_Instance->text()), instance)) {
        Show_Error(this, Txt_Q(bn::Txt_Bad_Device_Instance));
        return;
    }
    L_Status->setText(Txt_Q(2475));
    PB_Progress->setRange(0, 1);
    PB_Progress->setValue(0);
    const int timeout = Timeout_Ms;
    Start([this, address, local_port, instance, timeout] {
        bn::Client client;
        client.Set_Cancel_Flag(&cancel_);
        client.Set_Timeout_Ms(timeout);
        // Shared between the worker and the queued call: the list is not copied with the call, and
        // the const lambda can still move the objects out of it.
        auto result = std::make_shared<bn::Object_List_Result>();
        bn::Client_Error e = client.Open(local_port);
        if (!e) {
            // The progress function is called on the worker, so it too only posts to the window.
            e = bn::Read_Device_Objects(client, address, instance, *result, [this](int done, int total) {
                QMetaObject::invokeMethod(
                    this,
                    [this, done, total] {
                        // A total of 0 would give the range 0 to 0 and with it the moving busy
                        // bar; max makes it 0 to 1. With 40 objects the range is 0 to 40.
                        PB_Progress->setRange(0, std::max(1, total));
                        PB_Progress->setValue(done);
                    },
                    Qt::QueuedConnection);
            });
        }
        QMetaObject::invokeMethod(
            this,
            [this, e, result, address] {
                // On failure the previous objects and their address stay, so the two still belong
                // together.
                if (!e) {
                    result_ = std::move(*result);
                    result_address_ = address;
                    // Progress calls were posted earlier to the same window and are delivered in
                    // order, so none can set the bar back after this.
                    PB_Progress->setValue(PB_Progress->maximum());
                    L_Status->setText(QString::fromStdString(bn::Summary_Text(result_)));
                }
                // The result is stored before Finish, whose Set_Busy decides on it whether Save is
                // enabled. Objects_Read comes last, so its receivers find the worker joined and
                // the new list in place.
                Finish(e);
                if (!e) {
                    emit Objects_Read();
                }
            },
            Qt::QueuedConnection);
    });
}

// Only asks for the end and returns at once; the controls stay busy until the worker's end call
// reaches Finish. With nothing running the flag has no effect, as Start clears it.
void TFRead_From_Device::Btn_Cancel_ReadClick() {
    cancel_ = true;
}

void TFRead_From_Device::Btn_SaveClick() {
    if (Busy() || result_.objects.empty()) {
        return;
    }
    // With 1234 in the field the suggested name is Device_1234_EDE.csv and the header below says
    // "Device 1234".
    const QString instance = E_Instance->text().trimmed();
    const QString path = Choose_Save_File(this, QStringLiteral("Device_%1_EDE.csv").arg(instance));
    if (path.isEmpty()) {
        return;
    }
    const kt::EDE_Header header{"Device " + To_Std(instance),
                                To_Std(QDateTime::currentDateTime().toString(
                                    QStringLiteral("yyyy-MM-dd HH:mm"))),
                                "KT30418 Configurator"};
    std::string error;
    // Writes the objects of the last successful read; on failure the box shows the general message
    // followed by the reason.
    if (!kt::Write_EDE_File(To_Path(path), result_.objects, header, error)) {
        Show_Error(this, Txt_Q(bn::Txt_EDE_Not_Written) + To_QString(error));
    }
}

} // namespace kt::ui
