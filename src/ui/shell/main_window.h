#pragma once
// The main window: the numbered steps of the workflow of this converter model,
// the state of the active configuration, and the start-up of the program.

#include "shell/app_state.h"
#include "step_icons.h"
#include "window_set.h"

#include <QWidget>

#include <array>
#include <utility>
#include <vector>
#include <functional>
#include <string>

class QAbstractButton;
class QFrame;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;

namespace kt::ui {

class TFNew_Project;
class TFOpenConf;
class TFAbout;
class TFSoftOptions;

class TFTrelvaneFirmWare : public QWidget {
    Q_OBJECT
public:
    /// Runs the start-up sequence (FormCreate) and takes the other windows of
    /// `windows` (by default the program's list, Program_Windows); each is built
    /// when first needed, in the language in force then.
    explicit TFTrelvaneFirmWare(QWidget* parent = nullptr);
    TFTrelvaneFirmWare(const Window_List& windows, QWidget* parent = nullptr);
    ~TFTrelvaneFirmWare() override;

    void Set_Lang();
    /// Dispatch of every step button.
    void Btn_Click(QAbstractButton* button);
    bool Create_New_Project();
    bool Open_Project();
    void Update_Device();
    /// Hidden steps of other models: the EDS file of the CANopen tables, and the
    /// PROFINET file name followed by its file step.
    void Build_EDS_File();
    void PROFINET_XML();
    void Change_Language();
    void Set_Files();
    /// Writes Trelvan.xml; false (after telling the user) when it cannot.
    bool Save_Setting();
    void Timer_UpdateTimer();
    /// The timer runs exactly while the internet connection and the check at
    /// start are both enabled; re-enabling keeps the interval it had.
    void Apply_Timer_Rule();
    void LL_UpdateLinkClick(const QString& target);
    void L_NorlekClick();

    /// First interval and later interval of the version-check timer.
    static constexpr int First_Check_Ms = 60000;
    static constexpr int Next_Check_Ms = 7200000;
    /// A check due during a busy wait is asked again this much later.
    static constexpr int Busy_Retry_Ms = 1000;

    /// What reading Trelvan.xml at start found.
    Settings_Read_Result Settings_Read;
    /// Bank type of the last compile run.
    int Bank_Type = -1;
    QTimer* Timer_Update;
    /// The version question; Check_Version of the core unless a test replaces it.
    std::function<bool()> Check_Version;

    Window_Set Windows;
    /// The four windows the main window drives itself, built the first time
    /// they are asked for (nullptr when the window list has none).
    TFNew_Project* FNew_Project() const;
    TFOpenConf* FOpenConf() const;
    TFAbout* FAbout() const;
    TFSoftOptions* FSoftOptions() const;

    QLabel* L_SW_Code;
    QLabel* L_SW_Desc;
    QLabel* LL_Update;
    QPushButton* Btn_Info;
    QPushButton* Btn_Opz;
    QPushButton* Btn_Close;
    QFrame* Shape2;
    QLabel* L_Begin;
    QLabel* L_Name_Conf;
    QLabel* L_Name_Conf_L2;
    std::array<QLabel*, 8> L_Step{}; // L_Step_1 .. L_Step_8
    QPushButton* Btn_New;
    QPushButton* Btn_Open;
    QPushButton* Btn_Prm_Gen;
    QPushButton* Btn_Set_BACnet_Access;
    QPushButton* Btn_CreateBin;
    QLabel* L_Norlek;
    /// A picture of the converter beside the steps.
    QLabel* I_Device = nullptr;
    QFrame* Shape1;

    // Steps of the other models of the family (hidden in this model).
    QPushButton* Btn_ModbusM_SetAccess;
    QPushButton* Btn_ModbusTCPM_SetAccess;
    QPushButton* Btn_CAN_Rec_Frames;
    QPushButton* Btn_CAN_Rec_Info;
    QPushButton* Btn_CAN_Send_Frames;
    QPushButton* Btn_CAN_Send_Info;
    QPushButton* Btn_CANopen_SDO_Server;
    QPushButton* Btn_CANopen_SDO_Client;
    QPushButton* Btn_CANopen_PDO;
    QPushButton* Btn_CANopen_EDS;
    QPushButton* Btn_DeviceNet_M_Net;
    QPushButton* Btn_DeviceNet_Offset;
    QPushButton* Btn_NMEA_Rec_Frames;
    QPushButton* Btn_NMEA_Send_Frames;
    QPushButton* Btn_J1939_Rec_Frames;
    QPushButton* Btn_J1939_Send_Frames;
    QPushButton* Btn_KNX_Access;
    QPushButton* Btn_PROFIBUS_GSD;
    QPushButton* Btn_PROFINET_XML;
    QPushButton* Btn_SNMP_Trap;
    QPushButton* Btn_SNMP_MIB;
    QPushButton* Btn_DMX_Default;

    /// "Print Report..." of the background's context menu: the report of the
    /// active configuration (text 18 without one).
    void Print_Report_Click();

    /// "Other models" (context menu of the background, and Ctrl+Shift+M): one
    /// entry per hidden step, each doing what its step button does.
    QMenu* Menu_Other_Models;
    /// The entries with the hidden step each stands for.
    std::vector<std::pair<QAction*, QPushButton*>> Other_Model_Steps;
    static constexpr const char* Other_Models_Shortcut = "Ctrl+Shift+M";

protected:
    /// FormClose: writes Trelvan.xml.
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    /// Chains Tab through the controls that can be seen; the first step takes
    /// the focus when nothing holds it.
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void Create_Windows(const Window_List& windows);
    void Build_Controls();
    void Build_Other_Models_Menu();
    void Show_Status();
    /// Shows the window of `kind`, or says that it is not available.
    void Show_Window(Window_Kind kind, const Show_Args& args = {});
    void Not_Available(const QString& what);
    /// The icon of a step button; buttons with the same picture share one.
    QIcon Step_Icon_For(Step_Icon which, int size);
    /// The device picture for the density of the window's screen.
    void Show_Device_Picture();

    struct Shown_Icon {
        Step_Icon Which;
        int Size;
        QIcon Icon;
    };
    std::vector<Shown_Icon> icons_;
};

} // namespace kt::ui
