#pragma once
// "Check Devices": the rows of the BACnet access window asked of their live
// devices (read only). While the check runs a progress bar and Cancel show; then
// a table lists each enabled row with its table, row number, device, object,
// property, result in words and colour, and the value read or the reason,
// problems first. A double click on a row asks the access window to select
// that row; "Save..." writes the list as check-devices prints it.
//
// The check runs on a thread of its own; its progress and result come back to
// the window through queued calls. The window sends nothing but reads.

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include <QString>

#include "bacnet_access/access_tables.h"
#include "common/base_dialog.h"
#include "device_check/device_check.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace kt::ui {

class Grid_Model;
class Grid_View;

class TFCheck_Devices : public TF_Base_Dialog {
    Q_OBJECT
public:
    explicit TFCheck_Devices(QWidget* parent = nullptr);
    ~TFCheck_Devices() override;

    /// Starts the check of the rows as given (the window's unsaved rows) against
    /// the devices at `device_port`; a check still running is cancelled first.
    void Start(const kt::BACnet_Access_Tables& tables, std::uint16_t device_port);
    void Btn_Cancel_CheckClick();
    /// Writes the results (table order) as a ";"-separated list.
    void Btn_SaveClick();

    bool Busy() const { return worker_.joinable() && running_; }
    /// The results of the last check, in table order.
    const std::vector<kt::Row_Check>& Results() const { return results_; }
    /// The result shown in line `line` of the list (problems first).
    const kt::Row_Check* Result_At(int line) const;

    /// Asks for the file "Save..." writes (a file dialog; tests replace it).
    std::function<QString(QWidget* parent, const QString& suggested)> Choose_Save_File;
    /// Time for one answer; every request is tried 3 times.
    int Timeout_Ms = 1000;

    Grid_Model* Results_Model;
    Grid_View* Results_Grid;
    QProgressBar* PB_Progress;
    QPushButton* Btn_Cancel_Check;
    QLabel* L_Status;
    QPushButton* Btn_Save;
    QPushButton* Btn_Close;

    /// The colour of a result's line.
    static QColor Result_Colour(kt::Check_Result r);

signals:
    /// A line was double-clicked: select that row of that table.
    void Row_Chosen(kt::Access_Kind table, int row);
    /// A check ended (also after a cancel).
    void Check_Done();

protected:
    void reject() override;

private:
    void Finish(kt::Check_Report report, int generation);
    void Fill();
    void Set_Busy(bool busy);
    void Stop();

    std::thread worker_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> running_{false};
    std::vector<kt::Row_Check> results_;
    std::vector<std::size_t> order_; // line -> index into results_
    QString summary_;
    bool cancelled_ = false;
    /// Counts the checks started: what an earlier check posts late is dropped.
    int generation_ = 0;
};

} // namespace kt::ui
