#pragma once
// "DeviceNet Master Define Offset": the slaves of the DeviceNet network in an
// upper table, and below it the input and output bytes of the selected slave,
// each with its place in the converter's exchange array and a mnemonic.
//
// Selecting another slave first stores what the byte tables show into the slave
// left (Save_Data_ByteIN_ByteOUT), so switching back and forth keeps every edit;
// OK stores the shown slave too, checks that no two output bytes share a place
// and writes the file.

#include <filesystem>

#include "common/base_dialog.h"
#include "family/devicenet/devicenet_offsets.h"

class QLabel;
class QPushButton;
class QTabWidget;

namespace kt::ui {

class Grid_View;

class TFDeviceNet_Master_Define_Offset : public TF_Base_Dialog {
    Q_OBJECT
public:
    explicit TFDeviceNet_Master_Define_Offset(QWidget* parent = nullptr);

    /// The files this window reads and writes: by default those of App_State at
    /// each showing; paths set here win (tests, tools).
    void Set_Files(const std::filesystem::path& network, const std::filesystem::path& offsets);

    /// Load_Slave_DN, Load_Offset_Slave_DN, Select_First. False (after an error
    /// box) when a file cannot be loaded.
    bool FormShow() override;

    /// A click on row `row` (0-based) of the slave table.
    void ACG_DN_SlavesClick(int row);
    void Btn_OKClick();

    const kt::family::DeviceNet_Offsets& Slaves() const { return dn_; }
    int Slave_Before_Select() const { return slave_before_select_; }

    QLabel* Label1;
    Grid_View* ACG_DN_Slaves;
    QLabel* Label2;
    QLabel* Label3;
    QTabWidget* PageControl1;
    Grid_View* ACG_ByteIN;
    Grid_View* ACG_ByteOUT;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;

private:
    void Update_Slave_DN();
    void Save_Data_ByteIN_ByteOUT();
    std::filesystem::path Network_File() const;
    std::filesystem::path Offset_File() const;

    kt::family::DeviceNet_Offsets dn_;
    int slave_before_select_ = -1;
    std::filesystem::path network_file_;
    std::filesystem::path offset_file_;
};

} // namespace kt::ui
