#pragma once
// "Set Communication": the communication settings of the active configuration
// (ParGen.xml). The window shows the four groups of this converter: BACnet
// type, BACnet/IP (or the Ethernet update addresses in MS/TP mode), BACnet
// MS/TP and Modbus slave. Each group can be collapsed to its caption line;
// the collapse state lasts as long as the window.

#include <QString>

#include "comm_settings/par_gen.h"
#include "common/base_dialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace kt::ui {

class TFParGen : public TF_Base_Dialog {
    Q_OBJECT
public:
    explicit TFParGen(QWidget* parent = nullptr);

    /// The ParGen.xml of the active configuration, read at each showing.
    void Set_File_ParGen(const QString& path) { file_par_gen_ = path; }
    const QString& File_ParGen() const { return file_par_gen_; }

    /// Reloads the values from the file, lays the window out and clears
    /// Is_Change. False (after the error box) when the file cannot be read.
    bool FormShow() override;

    /// Places the visible groups and sizes the window to them.
    void Move_GroupBoxs();

    /// The values of the controls as they would be saved.
    ParGen_Settings Collect_Settings() const;
    void Show_Settings(const ParGen_Settings& s);

    /// A value was changed since the window was shown.
    bool Is_Change = false;

    // Expanded state of each group; all true after creation.
    bool GB_BACnet_Type_Visible = true;
    bool GB_BACnet_IP_Visible = true;
    bool GB_BACnet_Ser_Visible = true;
    bool GB_Modbus_Slave_Visible = true;

    QGroupBox* GB_BACnet_Type;
    QLabel* L_BACnet_Type;
    QComboBox* CB_BACnet_Type;

    QGroupBox* GB_BACnet;
    QLabel* L_BACnet_IP;
    QLineEdit* E_IP1;
    QLineEdit* E_IP2;
    QLineEdit* E_IP3;
    QLineEdit* E_IP4;
    QLabel* L_BACnet_SM;
    QLineEdit* E_SM1;
    QLineEdit* E_SM2;
    QLineEdit* E_SM3;
    QLineEdit* E_SM4;
    QCheckBox* CB_EN_GAT;
    QLineEdit* E_GAT1;
    QLineEdit* E_GAT2;
    QLineEdit* E_GAT3;
    QLineEdit* E_GAT4;
    QLabel* L_BACnet_Port;
    QLineEdit* E_PORT;
    QLabel* L_BACnet_Dev_Name;
    QLineEdit* E_BACnet_Name_Station;
    QLabel* L_BACnet_DevInst;
    QLineEdit* E_BACnet_Dev_Ide;
    QLabel* L_BACnet_TO_Poll;
    QLineEdit* E_BACnet_TO_Poll;

    QGroupBox* GB_BACnet_Serial;
    QLabel* L_BACnetSer_Baud;
    QComboBox* CB_BACnet_Ser_Baud;
    QLabel* L_BACnetSer_Par;
    QComboBox* CB_BACnet_Ser_Parity;
    QLabel* L_BACnetSer_DevName;
    QLineEdit* E_BACnet_Ser_Name_Station;
    QLabel* L_BACnetSer_MACAdd;
    QLineEdit* E_BACnet_Ser_ID;
    QLabel* L_BACnetSer_MaxMaster;
    QLineEdit* E_BACnet_Ser_MaxMaster;
    QLabel* L_BACnetSer_MaxInfoFrames;
    QLineEdit* E_BACnet_Ser_MaxInfoFrames;
    QLabel* L_BACnetSer_DevInst;
    QLineEdit* E_BACnetSer_Dev_Ide;

    QGroupBox* GB_Modbus_Slave;
    QLabel* L_ModbusSlave_Ser;
    QComboBox* CB_Serial_Modbus_Slave;
    QLabel* L_ModbusSlave_Baud;
    QComboBox* CB_Baud_Modbus_Slave;
    QLabel* L_ModbusSlave_Par;
    QComboBox* CB_Par_Modbus_Slave;
    QLabel* L_ModbusSlave_IDDev;
    QLineEdit* E_ID_Modbus_Slave;

    QToolButton* Btn_BACnet_Type_Collapse;
    QToolButton* Btn_BACnet_Type_Expande;
    QToolButton* Btn_BACnet_IP_Collapse;
    QToolButton* Btn_BACnet_IP_Expande;
    QToolButton* Btn_BACnet_Ser_Collapse;
    QToolButton* Btn_BACnet_Ser_Expande;
    QToolButton* Btn_Modbus_Slave_Collapse;
    QToolButton* Btn_Modbus_Slave_Expande;

    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;

public slots:
    void Btn_OKClick();
    void Btn_CancelClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Group {
        QGroupBox* Box;
        QToolButton* Collapse;
        QToolButton* Expande;
        bool TFParGen::*Expanded;
        int Expanded_Height;
        QWidget* First_Label;
        QWidget* First_Control;
    };

    void Create_Controls();
    void Declare_Texts();
    void Connect_Changes();
    void Collapse_Expand_Creation();
    void Btn_GB_Collapse(const Group& g);
    void Btn_GB_Expande(const Group& g);
    void On_Change();
    void On_Type_Change();
    void Address_Dot(QLineEdit* box);

    QString file_par_gen_;
    std::vector<Group> groups_;
    std::vector<QLineEdit*> address_chain_;
};

} // namespace kt::ui
