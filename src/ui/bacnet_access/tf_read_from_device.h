#pragma once
// "Read from Device": reads the object list straight from a BACnet/IP device for
// the EDE import window. The user types the device's address (IPv4 and port),
// the local port and the device instance; "Find devices" sends one Who-Is to the
// typed address and lists the devices that answer (choosing one fills the
// address and the instance); "Read objects" reads the objects with a progress bar
// and Cancel; "Save as EDE..." writes the objects read as an EDE file.
//
// The network work runs on a thread of its own, so the window stays responsive;
// its results come back to the window through queued calls. The window never
// writes to a device.

#include <atomic>
#include <functional>
#include <thread>

#include <QString>

#include "bacnet_client/object_reader.h"
#include "common/base_dialog.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace kt::ui {

class TFRead_From_Device : public TF_Base_Dialog {
    Q_OBJECT
public:
    explicit TFRead_From_Device(QWidget* parent = nullptr);
    ~TFRead_From_Device() override;

    /// Who-Is to the typed address; the answers fill the device list.
    void Btn_FindClick();
    /// Reads the objects of the typed device instance at the typed address.
    void Btn_ReadClick();
    /// Ends the search or the reading under way.
    void Btn_Cancel_ReadClick();
    /// Writes the objects read as an EDE file.
    void Btn_SaveClick();

    /// True while a search or a reading runs.
    bool Busy() const { return worker_.joinable(); }
    /// The objects of the last reading that succeeded.
    const kt::bacnet::Object_List_Result& Result() const { return result_; }
    /// The device address of that reading.
    const kt::bacnet::Endpoint& Result_Address() const { return result_address_; }

    /// Asks for the file "Save as EDE..." writes (a file dialog; tests replace it).
    std::function<QString(QWidget* parent, const QString& suggested)> Choose_Save_File;
    /// Time for one answer (every request is tried 3 times) and for collecting I-Am answers.
    int Timeout_Ms = 1000;
    int Who_Is_Wait_Ms = 2000;

    QLabel* L_Address;
    QLineEdit* E_Address;
    QLabel* L_Local_Port;
    QLineEdit* E_Local_Port;
    QLabel* L_Instance;
    QLineEdit* E_Instance;
    QPushButton* Btn_Find;
    QTableWidget* Devices;
    QPushButton* Btn_Read;
    QProgressBar* PB_Progress;
    QPushButton* Btn_Cancel_Read;
    QLabel* L_Status;
    QPushButton* Btn_Save;
    QPushButton* Btn_Close;

signals:
    /// A reading succeeded; Result() holds its objects.
    void Objects_Read();
    /// A search or a reading ended (also after a failure or a cancel).
    void Work_Done();

protected:
    void reject() override;

private:
    /// Checks address and local port; false after the error box.
    bool Read_Fields(kt::bacnet::Endpoint& address, std::uint16_t& local_port);
    void Set_Busy(bool busy);
    void Start(std::function<void()> work);
    /// Runs on the window's thread after the worker ended.
    void Finish(const kt::bacnet::Client_Error& error);
    void Device_Chosen(int row);

    std::thread worker_;
    std::atomic<bool> cancel_{false};
    kt::bacnet::Object_List_Result result_;
    kt::bacnet::Endpoint result_address_;
    std::vector<kt::bacnet::Device_Info> devices_;
};

} // namespace kt::ui
