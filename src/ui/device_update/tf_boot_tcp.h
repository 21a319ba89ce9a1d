#pragma once
// "Update Firmware from Etherner (UDP)": sends the firmware and the configuration
// images to a device on the network.
//
// Page 1 takes the device's address in four boxes and checks with echo requests
// that the device answers; only after a successful check does Next lead to page 2,
// where the user picks what to write and read back and starts the updater. While
// the updater runs the window handles no input but keeps repainting, with a wait
// cursor and the update button showing that it is busy.

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/base_dialog.h"
#include "device_update/connection_check.h"
#include "device_update/launch.h"
#include "device_update/update_command.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kt::ui {

class TFBootTCP : public TF_Base_Dialog {
    Q_OBJECT
public:
    explicit TFBootTCP(QWidget* parent = nullptr);

    /// Page 1, the status line emptied, the boxes filled from Last_IP_Address
    /// when Valid_IP accepts it, Esegui_Ping false.
    bool FormShow() override;

    /// Connection check (Btn_Ping). Ignored while a check runs.
    void Btn_PingClick();
    /// Page 2 after a successful check (Btn_Next); stores Last_IP_Address.
    void Btn_NextClick();
    /// Builds the command line and starts the updater (Btn_Update).
    void Btn_UpdateClick();

    /// The four box texts joined with ".", exactly as typed.
    std::string Address_Text() const;
    /// The parameter text of the updater for the current choices.
    std::string Parameter_Text() const;
    Update_Options Options() const;

    /// Page shown: 1 or 2.
    int Page() const { return page_; }
    bool Check_Running() const { return checking_; }

    // Seams for tests: the echo client, the clock of the check, the launch.
    void Set_Echo_Client(std::unique_ptr<Echo_Client> client) { echo_ = std::move(client); }
    /// Now_Ms and Sleep_Ms of the check; the window adds its own event handling.
    void Set_Check_Clock(const Check_Hooks& hooks) { clock_ = hooks; }
    using Launcher = std::function<Launch_Result(const std::filesystem::path& program,
                                                 std::string_view parameters, bool hide,
                                                 const Wait_Options& options)>;
    void Set_Launcher(Launcher launcher) { launch_ = std::move(launcher); }
    void Set_Wait_Limit(std::chrono::milliseconds limit) { wait_limit_ = limit; }

    /// Bank type of the last compile, set by the main window before showing.
    int Bank_Type_Update = 0;
    /// Result of the latest echo attempt: 0 none yet, 1 reply, 2 no reply.
    int ping_ = 0;
    /// The latest connection check succeeded.
    bool Esegui_Ping = false;

    QLabel* L_IP_Address;
    QLineEdit* E_IP1;
    QLineEdit* E_IP2;
    QLineEdit* E_IP3;
    QLineEdit* E_IP4;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* L_Ping;
    QPushButton* Btn_Ping;
    QLabel* LPing;

    QLabel* L_Options;
    QCheckBox* CB_Firmware;
    QCheckBox* CB_Read_Firm;
    QCheckBox* CB_Conf;
    QCheckBox* CB_Read_Conf;

    QPushButton* Btn_Cancel;
    QPushButton* Btn_Next;
    QPushButton* Btn_Update;

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Show_Page(int page);
    /// The check's answer beside Ping: green when found, red when not, in the
    /// window's colour while it runs (no answer yet).
    void Show_Check_Result(const QString& text, std::optional<bool> found);

    int page_ = 1;
    bool checking_ = false;
    bool stop_check_ = false;
    bool updating_ = false;
    std::unique_ptr<Echo_Client> echo_;
    Check_Hooks clock_;
    Launcher launch_;
    std::chrono::milliseconds wait_limit_ = Updater_Wait_Limit;
};

} // namespace kt::ui
