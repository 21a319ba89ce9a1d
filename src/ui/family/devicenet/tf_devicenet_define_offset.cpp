/*
 * Edits a working copy of the slaves' byte offsets and mnemonics and writes it to disk only on OK.
 * FormShow fills dn_ from the network and offset files; the two byte tables then show one slave at
 * a time, the one slave_before_select_ indexes, where -1 means none. Edits stay in the grids until
 * Save_Data_ByteIN_ByteOUT copies them into dn_, which happens on a move to another slave and on
 * OK. A row number in the upper table is also the index into dn_.slaves, so both must keep the
 * same order.
 */
#include "tf_devicenet_define_offset.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/messages.h"
#include "common/ui_text.h"
#include "grid/grid_model.h"
#include "grid/grid_view.h"
#include "shell/app_state.h"
#include "projects/configuration_lock.h"

namespace kt::ui {

namespace {

namespace kf = kt::family;

Grid_Column Column(int header, int width, Cell_Editor editor = Cell_Editor::Text,
                   bool read_only = false) {
    Grid_Column c;
    c.Header_Text = header;
    c.Width = width;
    c.Editor = editor;
    c.Read_Only = read_only;
    return c;
}

/// A byte table: Byte (its number from 0), Offset ("None" or 0..1439), Mnemonic.
Grid_View* Byte_Table(const char* name, int first_header, const QStringList& offsets,
                      QWidget* parent) {
    // The three header texts are consecutive: a first_header of 1613 gives 1613, 1614 and 1615, so
    // the next table starts at 1616. Only the byte number is read-only.
    std::vector<Grid_Column> cols{Column(first_header, 60, Cell_Editor::Text, true),
                                  Column(first_header + 1, 90, Cell_Editor::Pick_List),
                                  Column(first_header + 2, 270)};
    cols[1].Items = offsets;
    auto* view = new Grid_View(new Grid_Model(std::move(cols), 0, parent), parent);
    view->setObjectName(QLatin1String(name));
    view->verticalHeader()->hide();
    return view;
}

// Row j shows byte j, so the row order is the link back to the slave's vectors. Both vectors are
// indexed by the same j, so mnemonics must be at least as long as offsets.
void Show_Bytes(Grid_Model& model, const std::vector<std::string>& offsets,
                const std::vector<std::string>& mnemonics) {
    std::vector<QStringList> rows;
    rows.reserve(offsets.size());
    for (std::size_t j = 0; j < offsets.size(); ++j) {
        rows.push_back({QString::number(j), To_QString(offsets[j]), To_QString(mnemonics[j])});
    }
    model.Load(std::move(rows));
}

// The reverse of Show_Bytes: columns 1 and 2 go back, while column 0 is skipped because it is only
// the row number. The loop stops at the shorter of vector and grid, so the vectors are never
// resized here.
void Take_Bytes(const Grid_Model& model, std::vector<std::string>& offsets,
                std::vector<std::string>& mnemonics) {
    for (std::size_t j = 0; j < offsets.size() && static_cast<int>(j) < model.Row_Count(); ++j) {
        offsets[j] = To_Std(model.Cell(static_cast<int>(j), 1));
        mnemonics[j] = To_Std(model.Cell(static_cast<int>(j), 2));
    }
}

} // namespace

TFDeviceNet_Master_Define_Offset::TFDeviceNet_Master_Define_Offset(QWidget* parent)
    : TF_Base_Dialog(parent) {
    setObjectName(QStringLiteral("TFDeviceNet_Master_Define_Offset"));
    L_SW_Code->setText(Default_SW_Code());

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 74, 464, 16);

    auto* slaves = new Grid_Model({Column(1605, 50, Cell_Editor::Text, true),
                                   Column(1606, 100, Cell_Editor::Text, true),
                                   Column(1607, 108, Cell_Editor::Text, true),
                                   Column(1608, 200, Cell_Editor::Text, true)},
                                  0, this);
    ACG_DN_Slaves = new Grid_View(slaves, this);
    ACG_DN_Slaves->setObjectName(QStringLiteral("ACG_DN_Slaves"));
    ACG_DN_Slaves->verticalHeader()->hide();
    ACG_DN_Slaves->setSelectionBehavior(QAbstractItemView::SelectRows);
    ACG_DN_Slaves->setSelectionMode(QAbstractItemView::SingleSelection);
    ACG_DN_Slaves->setGeometry(8, 92, 464, 140);

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(8, 238, 464, 16);
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(8, 254, 464, 16);

    QStringList offsets;
    for (const std::string& item : kf::Offset_Items()) {
        offsets << To_QString(item);
    }
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The tabs take what is left of the 550-pixel client height below y = 274 and above the button
    // panel, with a gap of 6 pixels. A change of the height in Set_Client_Size must be made here
    // too.
    PageControl1->setGeometry(8, 274, 464, 550 - Button_Panel_Height - 274 - 6);
    // Builds one tab page and stores its grid in the member passed as `view`. The tab starts with
    // an empty title, which the setters bound below fill in by tab index, so the pages must be
    // added in this order.
    const auto page = [this](const char* name, Grid_View*& view, const char* grid, int header,
                             const QStringList& items) {
        auto* p = new QWidget(PageControl1);
        p->setObjectName(QLatin1String(name));
        auto* layout = new QVBoxLayout(p);
        layout->setContentsMargins(0, 0, 0, 0);
        view = Byte_Table(grid, header, items, p);
        layout->addWidget(view);
        PageControl1->addTab(p, QString());
    };
    page("TabSheet1", ACG_ByteIN, "ACG_ByteIN", 1613, offsets);
    page("TabSheet2", ACG_ByteOUT, "ACG_ByteOUT", 1616, offsets);

    Btn_OK = Add_Panel_Button("Btn_OK", 16, 110);
    Btn_Cancel = Add_Panel_Button("Btn_Cancel", 134, 110);
    connect(Btn_OK, &QPushButton::clicked, this, &TFDeviceNet_Master_Define_Offset::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Keyboard moves in the slave table select as a click does.
    connect(ACG_DN_Slaves->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // ACG_DN_SlavesClick updates slave_before_select_ before it calls selectRow, so
                // the signal which that call raises finds the same row here and does not enter the
                // click handler again.
                if (current.isValid() && current.row() != slave_before_select_) {
                    ACG_DN_SlavesClick(current.row());
                }
            });

    Bind_Text(this, 1600);
    Bind_Text(L_SW_Desc, 1601);
    Bind_Text(Btn_OK, 1602);
    Bind_Text(Btn_Cancel, 1603);
    Bind_Text(Label1, 1604);
    Bind_Fitted_Text(Label2, 1609, false);
    Bind_Text(Label3, 1610);
    Bind_Setter([this](const QString& t) { PageControl1->setTabText(0, t); }, 1611);
    Bind_Setter([this](const QString& t) { PageControl1->setTabText(1, t); }, 1612);
    for (Grid_View* g : {ACG_DN_Slaves, ACG_ByteIN, ACG_ByteOUT}) {
        Grid_Model* m = g->Grid();
        for (int c = 0; c < m->Column_Count(); ++c) {
            // m and c are captured by value because the setter outlives this loop.
            Bind_Setter([m, c](const QString& t) { m->Set_Header(c, t); }, m->Column(c).Header_Text);
        }
    }
    Set_Client_Size(480, 550);
    Set_Lang();
}

void TFDeviceNet_Master_Define_Offset::Set_Files(const std::filesystem::path& network,
                                                 const std::filesystem::path& offsets) {
    network_file_ = network;
    offset_file_ = offsets;
}

// Decided anew on each call, so without a path from Set_Files a change in App_State takes effect
// at the next load.
std::filesystem::path TFDeviceNet_Master_Define_Offset::Network_File() const {
    return network_file_.empty() ? kt::App().File_DeviceNet_Master_Network : network_file_;
}

std::filesystem::path TFDeviceNet_Master_Define_Offset::Offset_File() const {
    return offset_file_.empty() ? kt::App().File_DeviceNet_Master_Define_Offset : offset_file_;
}

bool TFDeviceNet_Master_Define_Offset::FormShow() {
    // Must come before the first selection below: with -1, ACG_DN_SlavesClick skips the save, so
    // byte tables left from an earlier showing can't overwrite the newly loaded slave.
    slave_before_select_ = -1;
    const kf::Load_Result r = kf::Load_DeviceNet_Offsets(Network_File(), Offset_File(), dn_);
    std::vector<QStringList> rows;
    if (r.Complete()) {
        for (const kf::Row& s : dn_.slave_rows) {
            QStringList cells;
            for (const std::string& c : s) {
                cells << To_QString(c);
            }
            rows.push_back(std::move(cells));
        }
    }
    // After a failed load `rows` is still empty, so this clears the slave table too.
    ACG_DN_Slaves->Grid()->Load(std::move(rows));
    PageControl1->setCurrentIndex(0);
    if (!r.Complete()) {
        // Drops whatever was partly loaded. With no slaves left, Btn_OKClick closes the window
        // without writing, so an incomplete load can't replace the file.
        dn_ = {};
        Update_Slave_DN();
        Show_Error(this, To_QString(r.message));
        return false;
    }
    // Select_First
    if (dn_.slaves.empty()) {
        Update_Slave_DN();
    } else {
        ACG_DN_SlavesClick(0);
    }
    return true;
}

void TFDeviceNet_Master_Define_Offset::ACG_DN_SlavesClick(int row) {
    if (row < 0 || row >= static_cast<int>(dn_.slaves.size())) {
        return;
    }
    // The grids still hold the slave being left, so they are stored while slave_before_select_
    // points to it. Moving from row 2 to row 5 saves into slave 2, then sets the index to 5 and
    // shows slave 5.
    if (slave_before_select_ != -1) {
        Save_Data_ByteIN_ByteOUT();
    }
    slave_before_select_ = row;
    ACG_DN_Slaves->selectRow(row);
    Update_Slave_DN();
}

// Only fills the grids from dn_ and saves nothing; a caller that wants to keep shown edits has to
// store them first.
void TFDeviceNet_Master_Define_Offset::Update_Slave_DN() {
    if (slave_before_select_ < 0) {
        ACG_ByteIN->Grid()->Load({});
        ACG_ByteOUT->Grid()->Load({});
        return;
    }
    const kf::TSlave_DN& s = dn_.slaves[static_cast<std::size_t>(slave_before_select_)];
    Show_Bytes(*ACG_ByteIN->Grid(), s.SL_ByteIN, s.SL_ByteIN_M);
    Show_Bytes(*ACG_ByteOUT->Grid(), s.SL_ByteOUT, s.SL_ByteOUT_M);
}

void TFDeviceNet_Master_Define_Offset::Save_Data_ByteIN_ByteOUT() {
    if (slave_before_select_ < 0) {
        return;
    }
    kf::TSlave_DN& s = dn_.slaves[static_cast<std::size_t>(slave_before_select_)];
    Take_Bytes(*ACG_ByteIN->Grid(), s.SL_ByteIN, s.SL_ByteIN_M);
    Take_Bytes(*ACG_ByteOUT->Grid(), s.SL_ByteOUT, s.SL_ByteOUT_M);
}

void TFDeviceNet_Master_Define_Offset::Btn_OKClick() {
    // Without slaves there is nothing to store: the file is left as it is.
    if (dn_.slaves.empty()) {
        accept();
        return;
    }
    // The shown slave's last edits exist only in the grids until now, and the check and the save
    // both work on dn_.
    Save_Data_ByteIN_ByteOUT();
    const std::string message = kf::Check_Data(dn_);
    // An empty message means the data passed. Otherwise the window stays open, with the edits kept
    // in both dn_ and the grids.
    if (!message.empty()) {
        Show_Error(this, To_QString(message));
        return;
    }
    std::string error;
    // One writer at a time in the configuration's folder.
    const auto lock = kt::Configuration_Lock::Take(Offset_File().parent_path(), error);
    if (!lock) {
        Show_Error(this, To_QString(error));
        return;
    }
    if (!kf::Save_Offset_Slave_DN(Offset_File(), dn_, &error)) {
        Show_Error(this, To_QString(error));
        return;
    }
    accept();
}

} // namespace kt::ui
