/*
 * Edits the BACnet and Modbus slave communication settings kept in one file and writes them back
 * on OK. The constructor builds the controls once; FormShow then reads the file named by
 * file_par_gen_ into them, and Btn_OKClick collects, checks and writes them under a lock on the
 * folder. The group boxes form a column in which each top depends on the box above, so a type
 * change, a collapse or an expand ends in Move_GroupBoxs. Field signals set Is_Change even when
 * code fills the fields, so loading clears it last, and Cancel asks while it is set.
 */
#include "tf_par_gen.h"

#include "common/messages.h"
#include "common/tab_order.h"
#include "common/ui_text.h"
#include "projects/configuration_lock.h"

#include <algorithm>
#include <array>
#include <tuple>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace kt::ui {

namespace {

constexpr int Client_Width = 312;
constexpr int Group_Left = 8;
// 312 - 2 * 8 gives 296, which leaves the same margin on both sides.
constexpr int Group_Width = Client_Width - 2 * Group_Left;
constexpr int Group_Gap = 6;
constexpr int First_Group_Top = 70;
// Low enough to hide the rows below the first one. The first row starts at 22 to 25, inside these
// 26 pixels, so Btn_GB_Collapse hides that row itself.
constexpr int Collapsed_Height = 26;
constexpr int Type_Height = 57;
constexpr int BACnet_IP_Height = 346;
constexpr int BACnet_Button_Height = 312; // set by the expand button, then laid out
// Ends below the third address row (138 + 21 = 159) and above the port row at 196. The polling row
// at 310 then lies outside the box and is clipped without being hidden.
constexpr int Ethernet_Update_Height = 190;
constexpr int Serial_Height = 283;
constexpr int Modbus_Slave_Height = 159;
constexpr int Buttons_Below_Groups = 13;
// Counted from the last group to the client's lower edge: 13 pixels of gap and 41 of button panel.
constexpr int Client_Below_Groups = 54;
constexpr int Device_Name_Length = 15;

// Rows inside the groups: label at the left, control at the right.
constexpr int Label_Left = 16;
constexpr int Label_Width = 130;
constexpr int Control_Left = 150;
constexpr int Control_Width = 130;
constexpr int Row_Height = 21;

// First free pixel below the widget, for example 70 + 57 = 127 for the expanded type group.
// QRect::bottom() would give one less and shift the whole column.
int Bottom(const QWidget* w) {
    return w->y() + w->height();
}

// The Qt parent owns the widget, so the raw pointers kept by the dialog are not deleted by hand.
template <typename T> T* Make(QWidget* parent, const char* name) {
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QLabel* Make_Label(QWidget* parent, const char* name, int top) {
    QLabel* l = Make<QLabel>(parent, name);
    l->setGeometry(Label_Left, top + 2, Label_Width, 17);
    return l;
}

QLineEdit* Make_Edit(QWidget* parent, const char* name, int left, int top, int width) {
    QLineEdit* e = Make<QLineEdit>(parent, name);
    e->setGeometry(left, top, width, Row_Height);
    return e;
}

// Qt selects the first item added to an empty list that is not editable, so a new list stands at
// index 0 rather than -1.
QComboBox* Make_List(QWidget* parent, const char* name, int top, const auto& items) {
    QComboBox* c = Make<QComboBox>(parent, name);
    c->setEditable(false);
    for (const char* item : items) {
        c->addItem(QString::fromLatin1(item));
    }
    c->setGeometry(Control_Left, top, Control_Width, Row_Height + 1);
    return c;
}

/// Four address boxes side by side with a "." between each two.
std::array<QLineEdit*, 4> Make_Address_Row(QWidget* parent, const char* names[4], int top) {
    std::array<QLineEdit*, 4> boxes{};
    // The boxes start every 66 pixels, at 16, 82, 148 and 214. Each is 52 wide, and the 14 pixels
    // left before the next one hold the dot.
    for (int i = 0; i < 4; ++i) {
        boxes[i] = Make_Edit(parent, names[i], Label_Left + i * 66, top, 52);
        if (i < 3) {
            auto* dot = new QLabel(QStringLiteral("."), parent);
            dot->setAlignment(Qt::AlignCenter);
            dot->setGeometry(Label_Left + i * 66 + 52, top + 2, 14, 17);
        }
    }
    return boxes;
}

// An index outside the list, such as 9 in a list of 8 items, clears the selection instead of
// picking a wrong item. Collect_Settings then hands on -1 for that field.
void Set_Index(QComboBox* c, int index) {
    c->setCurrentIndex(index >= 0 && index < c->count() ? index : -1);
}

} // namespace

// The order matters: the texts and signals need the controls to exist, and the signals are
// connected before the starting values are set. Those values can therefore mark the form as
// changed, which is why Is_Change is cleared at the very end.
TFParGen::TFParGen(QWidget* parent) : TF_Base_Dialog(parent) {
    setObjectName(QStringLiteral("TFParGen"));
    Create_Controls();
    Declare_Texts();
    Connect_Changes();

    CB_BACnet_Type->setCurrentIndex(BACnet_Type_IP);
    L_BACnet_TO_Poll->setVisible(true);
    E_BACnet_TO_Poll->setVisible(true);
    GB_BACnet->resize(Group_Width, BACnet_IP_Height);
    // Just a starting choice; Show_Settings replaces it with the value from the file.
    CB_BACnet_Ser_Baud->setCurrentIndex(7);
    // Everything starts hidden, and Move_GroupBoxs shows what the selected type needs. The serial
    // group thus stays hidden in BACnet/IP mode.
    for (const Group& g : groups_) {
        g.Box->hide();
    }
    Collapse_Expand_Creation();
    Move_GroupBoxs();
    Set_Lang();
    Is_Change = false;
}

void TFParGen::Create_Controls() {
    // BACnet type
    GB_BACnet_Type = Make<QGroupBox>(this, "GB_BACnet_Type");
    GB_BACnet_Type->setGeometry(Group_Left, First_Group_Top, Group_Width, Type_Height);
    L_BACnet_Type = Make_Label(GB_BACnet_Type, "L_BACnet_Type", 24);
    CB_BACnet_Type = Make_List(GB_BACnet_Type, "CB_BACnet_Type", 24, BACnet_Type_Items);

    // BACnet/IP, or the Ethernet update addresses in MS/TP mode
    GB_BACnet = Make<QGroupBox>(this, "GB_BACnet");
    // The top of 0 is provisional, here and for the two groups below; Move_GroupBoxs sets the real
    // one from the heights above.
    GB_BACnet->setGeometry(Group_Left, 0, Group_Width, BACnet_IP_Height);
    L_BACnet_IP = Make<QLabel>(GB_BACnet, "L_BACnet_IP");
    L_BACnet_IP->setGeometry(Label_Left, 22, 200, 17);
    const char* ip[4] = {"E_IP1", "E_IP2", "E_IP3", "E_IP4"};
    // A std::array cannot be assigned to the result of std::tie, so tuple_cat first turns the four
    // pointers into a tuple. The names in the array and the members in tie must stand in the same
    // order.
    std::tie(E_IP1, E_IP2, E_IP3, E_IP4) = std::tuple_cat(Make_Address_Row(GB_BACnet, ip, 40));
    L_BACnet_SM = Make<QLabel>(GB_BACnet, "L_BACnet_SM");
    L_BACnet_SM->setGeometry(Label_Left, 70, 200, 17);
    const char* sm[4] = {"E_SM1", "E_SM2", "E_SM3", "E_SM4"};
    std::tie(E_SM1, E_SM2, E_SM3, E_SM4) = std::tuple_cat(Make_Address_Row(GB_BACnet, sm, 88));
    CB_EN_GAT = Make<QCheckBox>(GB_BACnet, "CB_EN_GAT");
    CB_EN_GAT->setGeometry(Label_Left, 118, 200, 19);
    const char* gat[4] = {"E_GAT1", "E_GAT2", "E_GAT3", "E_GAT4"};
    std::tie(E_GAT1, E_GAT2, E_GAT3, E_GAT4) =
        std::tuple_cat(Make_Address_Row(GB_BACnet, gat, 138));
    L_BACnet_Port = Make_Label(GB_BACnet, "L_BACnet_Port", 196);
    E_PORT = Make_Edit(GB_BACnet, "E_PORT", Control_Left, 196, Control_Width);
    L_BACnet_Dev_Name = Make_Label(GB_BACnet, "L_BACnet_Dev_Name", 234);
    E_BACnet_Name_Station =
        Make_Edit(GB_BACnet, "E_BACnet_Name_Station", Control_Left, 234, Control_Width);
    L_BACnet_DevInst = Make_Label(GB_BACnet, "L_BACnet_DevInst", 272);
    E_BACnet_Dev_Ide = Make_Edit(GB_BACnet, "E_BACnet_Dev_Ide", Control_Left, 272, Control_Width);
    L_BACnet_TO_Poll = Make_Label(GB_BACnet, "L_BACnet_TO_Poll", 310);
    E_BACnet_TO_Poll = Make_Edit(GB_BACnet, "E_BACnet_TO_Poll", Control_Left, 310, Control_Width);

    // BACnet MS/TP: seven rows 37 pixels apart, the last box ending at 268
    GB_BACnet_Serial = Make<QGroupBox>(this, "GB_BACnet_Serial");
    // The last row starts at 25 + 37 * 6 = 247 and its box ends at 268; 15 pixels of margin make
    // the 283 of Serial_Height. Move_GroupBoxs works out the same height from the last box, so a
    // row moved here must keep both in step.
    GB_BACnet_Serial->setGeometry(Group_Left, 0, Group_Width, Serial_Height);
    auto row = [](int i) { return 25 + 37 * i; };
    L_BACnetSer_Baud = Make_Label(GB_BACnet_Serial, "L_BACnetSer_Baud", row(0));
    CB_BACnet_Ser_Baud = Make_List(GB_BACnet_Serial, "CB_BACnet_Ser_Baud", row(0), Baud_Rate_Items);
    L_BACnetSer_Par = Make_Label(GB_BACnet_Serial, "L_BACnetSer_Par", row(1));
    CB_BACnet_Ser_Parity =
        Make_List(GB_BACnet_Serial, "CB_BACnet_Ser_Parity", row(1), Parity_Items);
    L_BACnetSer_DevName = Make_Label(GB_BACnet_Serial, "L_BACnetSer_DevName", row(2));
    E_BACnet_Ser_Name_Station = Make_Edit(GB_BACnet_Serial, "E_BACnet_Ser_Name_Station",
                                          Control_Left, row(2), Control_Width);
    L_BACnetSer_MACAdd = Make_Label(GB_BACnet_Serial, "L_BACnetSer_MACAdd", row(3));
    E_BACnet_Ser_ID =
        Make_Edit(GB_BACnet_Serial, "E_BACnet_Ser_ID", Control_Left, row(3), Control_Width);
    L_BACnetSer_MaxMaster = Make_Label(GB_BACnet_Serial, "L_BACnetSer_MaxMaster", row(4));
    E_BACnet_Ser_MaxMaster =
        Make_Edit(GB_BACnet_Serial, "E_BACnet_Ser_MaxMaster", Control_Left, row(4), Control_Width);
    L_BACnetSer_MaxInfoFrames = Make_Label(GB_BACnet_Serial, "L_BACnetSer_MaxInfoFrames", row(5));
    E_BACnet_Ser_MaxInfoFrames = Make_Edit(GB_BACnet_Serial, "E_BACnet_Ser_MaxInfoFrames",
                                           Control_Left, row(5), Control_Width);
    L_BACnetSer_DevInst = Make_Label(GB_BACnet_Serial, "L_BACnetSer_DevInst", row(6));
    E_BACnetSer_Dev_Ide =
        Make_Edit(GB_BACnet_Serial, "E_BACnetSer_Dev_Ide", Control_Left, row(6), Control_Width);

    // Modbus slave
    GB_Modbus_Slave = Make<QGroupBox>(this, "GB_Modbus_Slave");
    // Four rows 34 pixels apart: the last starts at 24 + 34 * 3 = 126 and ends at 147, 12 pixels
    // above the lower edge.
    GB_Modbus_Slave->setGeometry(Group_Left, 0, Group_Width, Modbus_Slave_Height);
    auto mrow = [](int i) { return 24 + 34 * i; };
    L_ModbusSlave_Ser = Make_Label(GB_Modbus_Slave, "L_ModbusSlave_Ser", mrow(0));
    CB_Serial_Modbus_Slave =
        Make_List(GB_Modbus_Slave, "CB_Serial_Modbus_Slave", mrow(0), Serial_Line_Items);
    L_ModbusSlave_Baud = Make_Label(GB_Modbus_Slave, "L_ModbusSlave_Baud", mrow(1));
    CB_Baud_Modbus_Slave =
        Make_List(GB_Modbus_Slave, "CB_Baud_Modbus_Slave", mrow(1), Baud_Rate_Items);
    L_ModbusSlave_Par = Make_Label(GB_Modbus_Slave, "L_ModbusSlave_Par", mrow(2));
    CB_Par_Modbus_Slave = Make_List(GB_Modbus_Slave, "CB_Par_Modbus_Slave", mrow(2), Parity_Items);
    L_ModbusSlave_IDDev = Make_Label(GB_Modbus_Slave, "L_ModbusSlave_IDDev", mrow(3));
    E_ID_Modbus_Slave =
        Make_Edit(GB_Modbus_Slave, "E_ID_Modbus_Slave", Control_Left, mrow(3), Control_Width);

    // The device names: at most 15 characters, letters turned to lower case as typed.
    for (QLineEdit* e : {E_BACnet_Name_Station, E_BACnet_Ser_Name_Station}) {
        e->setMaxLength(Device_Name_Length);
        // textEdited fires for the user's input but not for setText, so the correction below does
        // not call itself again. For the same reason a name loaded from the file keeps its
        // capitals until the user edits it; the first edit lowers the whole text.
        connect(e, &QLineEdit::textEdited, e, [e](const QString& text) {
            const QString lower = text.toLower();
            if (lower != text) {
                // setText moves the cursor to the end, so without restoring it a capital typed in
                // the middle of a name would send the next letters to the end.
                const int cursor = e->cursorPosition();
                e->setText(lower);
                e->setCursorPosition(cursor);
            }
        });
    }

    // Collapse and expand buttons, on top of each other in each group's corner.
    auto corner = [](QGroupBox* g, const char* name, const QString& face) {
        QToolButton* b = Make<QToolButton>(g, name);
        b->setText(face);
        // Both buttons of a group share this spot, so exactly one of them should be visible at a
        // time; the collapse and expand methods swap them.
        b->setGeometry(280, 10, 11, 11);
        b->setFocusPolicy(Qt::StrongFocus);
        return b;
    };
    const QString minus = QStringLiteral("-");
    const QString plus = QStringLiteral("+");
    Btn_BACnet_Type_Collapse = corner(GB_BACnet_Type, "Btn_BACnet_Type_Collapse", minus);
    Btn_BACnet_Type_Expande = corner(GB_BACnet_Type, "Btn_BACnet_Type_Expande", plus);
    Btn_BACnet_IP_Collapse = corner(GB_BACnet, "Btn_BACnet_IP_Collapse", minus);
    Btn_BACnet_IP_Expande = corner(GB_BACnet, "Btn_BACnet_IP_Expande", plus);
    Btn_BACnet_Ser_Collapse = corner(GB_BACnet_Serial, "Btn_BACnet_Ser_Collapse", minus);
    Btn_BACnet_Ser_Expande = corner(GB_BACnet_Serial, "Btn_BACnet_Ser_Expande", plus);
    Btn_Modbus_Slave_Collapse = corner(GB_Modbus_Slave, "Btn_Modbus_Slave_Collapse", minus);
    Btn_Modbus_Slave_Expande = corner(GB_Modbus_Slave, "Btn_Modbus_Slave_Expande", plus);

    // One row per group, holding what the collapse and expand methods need: the box, its two
    // buttons, the member flag for its state, the height to restore, and the first row's widgets.
    // The BACnet group has no control beside its first label, because its address boxes start at
    // 40, below the collapsed height; hence the nullptr.
    groups_ = {
        {GB_BACnet_Type, Btn_BACnet_Type_Collapse, Btn_BACnet_Type_Expande,
         &TFParGen::GB_BACnet_Type_Visible, Type_Height, L_BACnet_Type, CB_BACnet_Type},
        {GB_BACnet, Btn_BACnet_IP_Collapse, Btn_BACnet_IP_Expande, &TFParGen::GB_BACnet_IP_Visible,
         BACnet_Button_Height, L_BACnet_IP, nullptr},
        {GB_BACnet_Serial, Btn_BACnet_Ser_Collapse, Btn_BACnet_Ser_Expande,
         &TFParGen::GB_BACnet_Ser_Visible, Serial_Height, L_BACnetSer_Baud, CB_BACnet_Ser_Baud},
        {GB_Modbus_Slave, Btn_Modbus_Slave_Collapse, Btn_Modbus_Slave_Expande,
         &TFParGen::GB_Modbus_Slave_Visible, Modbus_Slave_Height, L_ModbusSlave_Ser,
         CB_Serial_Modbus_Slave},
    };
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        // The lambda keeps the index and looks the group up at the click, so it holds no reference
        // to a loop variable.
        connect(groups_[i].Collapse, &QToolButton::clicked, this,
                [this, i] { Btn_GB_Collapse(groups_[i]); });
        connect(groups_[i].Expande, &QToolButton::clicked, this,
                [this, i] { Btn_GB_Expande(groups_[i]); });
    }

    // OK and Cancel stand on the bottom panel, 13 pixels below the last group.
    Set_Button_Panel_Height(Client_Below_Groups - Buttons_Below_Groups);
    Btn_OK = Make<QPushButton>(P_Button, "Btn_OK");
    Btn_Cancel = Make<QPushButton>(P_Button, "Btn_Cancel");
    for (QPushButton* b : {Btn_OK, Btn_Cancel}) {
        // Keeps Qt from making one of these the dialog's automatic default button, which Enter in
        // a field would press.
        b->setAutoDefault(false);
        b->resize(112, 28);
    }
    connect(Btn_OK, &QPushButton::clicked, this, &TFParGen::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &TFParGen::Btn_CancelClick);

    // The order in which a typed dot moves on: the dot after E_IP4 leads to E_SM1, and E_GAT4 ends
    // the chain.
    address_chain_ = {E_IP1, E_IP2, E_IP3,  E_IP4,  E_SM1,  E_SM2,
                      E_SM3, E_SM4, E_GAT1, E_GAT2, E_GAT3, E_GAT4};
    for (QLineEdit* e : address_chain_) {
        e->installEventFilter(this);
    }
}

void TFParGen::Declare_Texts() {
    // The labels before the fields: a longer text takes a smaller font or a
    // second line rather than running under its field.
    Bind_Text(this, 400);
    Bind_Text(L_SW_Desc, 401);
    Bind_Text(Btn_OK, 402);
    Bind_Text(Btn_Cancel, 403);
    Bind_Text(GB_BACnet_Type, 404);
    Bind_Fitted_Text(L_BACnet_Type, 405, true);
    // This is the title for BACnet/IP; Move_GroupBoxs sets it again, to text 406 or 444, depending
    // on the type.
    Bind_Text(GB_BACnet, 406);
    Bind_Text(L_BACnet_IP, 407);
    Bind_Text(L_BACnet_SM, 408);
    Bind_Text(CB_EN_GAT, 409);
    Bind_Fitted_Text(L_BACnet_Port, 410, true);
    Bind_Fitted_Text(L_BACnet_Dev_Name, 411, true);
    Bind_Fitted_Text(L_BACnet_DevInst, 412, true);
    Bind_Fitted_Text(L_BACnet_TO_Poll, 575, true);
    Bind_Text(GB_BACnet_Serial, 413);
    Bind_Fitted_Text(L_BACnetSer_Baud, 414, true);
    Bind_Fitted_Text(L_BACnetSer_Par, 415, true);
    Bind_Fitted_Text(L_BACnetSer_DevName, 416, true);
    Bind_Fitted_Text(L_BACnetSer_MACAdd, 417, true);
    Bind_Fitted_Text(L_BACnetSer_MaxMaster, 418, true);
    Bind_Fitted_Text(L_BACnetSer_MaxInfoFrames, 424, true);
    Bind_Fitted_Text(L_BACnetSer_DevInst, 556, true);
    Bind_Text(GB_Modbus_Slave, 419);
    Bind_Fitted_Text(L_ModbusSlave_Ser, 420, true);
    Bind_Fitted_Text(L_ModbusSlave_Baud, 421, true);
    Bind_Fitted_Text(L_ModbusSlave_Par, 422, true);
    Bind_Fitted_Text(L_ModbusSlave_IDDev, 423, true);
    for (const Group& g : groups_) {
        Bind_Hint(g.Collapse, 445);
        Bind_Hint(g.Expande, 446);
    }
}

// findChildren picks up the fields that exist at this moment, at any depth, so this must run after
// Create_Controls. A field created later would not mark the form as changed.
void TFParGen::Connect_Changes() {
    for (QLineEdit* e : findChildren<QLineEdit*>()) {
        connect(e, &QLineEdit::textChanged, this, &TFParGen::On_Change);
    }
    for (QComboBox* c : findChildren<QComboBox*>()) {
        if (c == CB_BACnet_Type) {
            // The type also decides which groups and rows are shown, so its slot lays the form out
            // as well as marking the change.
            connect(c, &QComboBox::currentIndexChanged, this, &TFParGen::On_Type_Change);
        } else {
            connect(c, &QComboBox::currentIndexChanged, this, &TFParGen::On_Change);
        }
    }
    connect(CB_EN_GAT, &QCheckBox::toggled, this, &TFParGen::On_Change);
}

void TFParGen::Collapse_Expand_Creation() {
    for (const Group& g : groups_) {
        // Expanded is a pointer to a bool member of the dialog, so this sets the group's own flag,
        // such as GB_BACnet_IP_Visible, through the table.
        this->*g.Expanded = true;
        g.Collapse->setVisible(true);
        g.Expande->setVisible(false);
        g.Collapse->move(280, 10);
        g.Expande->move(280, 10);
    }
}

void TFParGen::On_Change() {
    Is_Change = true;
}

void TFParGen::On_Type_Change() {
    Is_Change = true;
    Move_GroupBoxs();
}

// Lays the column out from top to bottom. A box's height must be final before the next box is
// placed below it. With BACnet/IP and all groups open: type 70 to 127, BACnet 133 to 479, Modbus
// 485 to 644, client height 698. Otherwise the serial group takes 133 to 416, BACnet 422 to 612,
// Modbus 618 to 777, and the client height is 831.
void TFParGen::Move_GroupBoxs() {
    auto bottom_of = [](const QGroupBox* g) { return Bottom(g); };
    GB_BACnet_Type->move(Group_Left, First_Group_Top);
    GB_BACnet_Type->show();
    CB_Serial_Modbus_Slave->setEnabled(true);

    const std::array<QWidget*, 6> ip_rows{L_BACnet_Port,     E_PORT,
                                          L_BACnet_Dev_Name, E_BACnet_Name_Station,
                                          L_BACnet_DevInst,  E_BACnet_Dev_Ide};
    if (CB_BACnet_Type->currentIndex() == BACnet_Type_IP) {
        GB_BACnet_Serial->hide();
        GB_BACnet->move(Group_Left, bottom_of(GB_BACnet_Type) + Group_Gap);
        GB_BACnet->setTitle(Txt_Q(406));
        GB_BACnet->show();
        // A collapsed box keeps its 26 pixels even when the type changes. Its rows and height are
        // brought up to date when it is expanded, since Btn_GB_Expande sets the flag and then
        // comes back here.
        if (GB_BACnet_IP_Visible) {
            for (QWidget* w : ip_rows) {
                w->show();
            }
            GB_BACnet->resize(Group_Width, BACnet_IP_Height);
        }
    } else {
        if (GB_BACnet_Ser_Visible) {
            const std::array<QWidget*, 8> rows{
                L_BACnetSer_MACAdd,     E_BACnet_Ser_ID,           L_BACnetSer_MaxMaster,
                E_BACnet_Ser_MaxMaster, L_BACnetSer_MaxInfoFrames, E_BACnet_Ser_MaxInfoFrames,
                L_BACnetSer_DevInst,    E_BACnetSer_Dev_Ide};
            for (QWidget* w : rows) {
                w->show();
            }
            // Must come before the box's bottom is read for placing GB_BACnet below it.
            GB_BACnet_Serial->resize(Group_Width, Bottom(E_BACnetSer_Dev_Ide) + 15);
        }
        GB_BACnet_Serial->move(Group_Left, bottom_of(GB_BACnet_Type) + Group_Gap);
        GB_BACnet_Serial->show();
        GB_BACnet->move(Group_Left, bottom_of(GB_BACnet_Serial) + Group_Gap);
        GB_BACnet->setTitle(Txt_Q(444));
        GB_BACnet->show();
        if (GB_BACnet_IP_Visible) {
            // These fields belong to BACnet/IP alone; the serial group has its own name and
            // instance fields. Hidden fields keep their text and are still collected on OK.
            for (QWidget* w : ip_rows) {
                w->hide();
            }
            GB_BACnet->resize(Group_Width, Ethernet_Update_Height);
        }
    }
    GB_Modbus_Slave->move(Group_Left, bottom_of(GB_BACnet) + Group_Gap);
    GB_Modbus_Slave->show();

    // Positions inside the button panel, not the dialog: 71 + 112 = 183, then a gap of 9 up to
    // 192.
    Btn_OK->move(71, 0);
    Btn_Cancel->move(192, 0);
    Set_Client_Size(Client_Width, bottom_of(GB_Modbus_Slave) + Client_Below_Groups);
    // Comes last because the positions and the visible groups have just changed.
    Order_Tab_By_Layout(this);
}

// Shrinks the box to its title and closes the gap by moving the groups below it up.
void TFParGen::Btn_GB_Collapse(const Group& g) {
    g.Box->resize(Group_Width, Collapsed_Height);
    for (QWidget* w : {g.First_Label, g.First_Control}) {
        if (w) {
            w->hide();
        }
    }
    g.Collapse->hide();
    g.Expande->show();
    // The flag must be cleared before the layout runs; otherwise Move_GroupBoxs would take the
    // BACnet or serial group as open and give it its full height again.
    this->*g.Expanded = false;
    Move_GroupBoxs();
}

void TFParGen::Btn_GB_Expande(const Group& g) {
    // Final for the type and Modbus groups. For the BACnet group the 312 set here is replaced at
    // once by 346 or 190 in Move_GroupBoxs, depending on the type.
    g.Box->resize(Group_Width, g.Expanded_Height);
    for (QWidget* w : {g.First_Label, g.First_Control}) {
        if (w) {
            w->show();
        }
    }
    g.Collapse->show();
    g.Expande->hide();
    this->*g.Expanded = true;
    Move_GroupBoxs();
}

// Fills the fields from the settings: lists by index, the edit boxes by text as it stands. The
// setters fire the change signals, so the caller has to clear Is_Change afterwards. The two device
// name boxes cut a longer text to 15 characters.
void TFParGen::Show_Settings(const ParGen_Settings& s) {
    Set_Index(CB_BACnet_Type, s.BACnet_Master_Type);
    E_IP1->setText(To_QString(s.BACnet_Master_IP1));
    E_IP2->setText(To_QString(s.BACnet_Master_IP2));
    E_IP3->setText(To_QString(s.BACnet_Master_IP3));
    E_IP4->setText(To_QString(s.BACnet_Master_IP4));
    E_SM1->setText(To_QString(s.BACnet_Master_SM1));
    E_SM2->setText(To_QString(s.BACnet_Master_SM2));
    E_SM3->setText(To_QString(s.BACnet_Master_SM3));
    E_SM4->setText(To_QString(s.BACnet_Master_SM4));
    CB_EN_GAT->setChecked(s.BACnet_Master_EN_GAT);
    E_GAT1->setText(To_QString(s.BACnet_Master_GAT1));
    E_GAT2->setText(To_QString(s.BACnet_Master_GAT2));
    E_GAT3->setText(To_QString(s.BACnet_Master_GAT3));
    E_GAT4->setText(To_QString(s.BACnet_Master_GAT4));
    E_PORT->setText(To_QString(s.BACnet_Master_Port));
    E_BACnet_Name_Station->setText(To_QString(s.BACnet_Master_IP_Device_Name));
    E_BACnet_Dev_Ide->setText(To_QString(s.BACnet_Master_Dev_Instance));
    E_BACnet_TO_Poll->setText(To_QString(s.BACnet_Master_TimeOut_Polling));
    Set_Index(CB_BACnet_Ser_Baud, s.BACnet_Master_Ser_Baud);
    Set_Index(CB_BACnet_Ser_Parity, s.BACnet_Master_Ser_Par);
    E_BACnet_Ser_Name_Station->setText(To_QString(s.BACnet_Master_Ser_Device_Name));
    E_BACnet_Ser_ID->setText(To_QString(s.BACnet_Master_Ser_MAC_Address));
    E_BACnet_Ser_MaxMaster->setText(To_QString(s.BACnet_Master_Ser_Max_Master));
    E_BACnet_Ser_MaxInfoFrames->setText(To_QString(s.BACnet_Master_Ser_Max_Info_Frames));
    E_BACnetSer_Dev_Ide->setText(To_QString(s.BACnet_Master_Ser_Dev_Instance));
    Set_Index(CB_Serial_Modbus_Slave, s.Modbus_Slave_Serial);
    Set_Index(CB_Baud_Modbus_Slave, s.Modbus_Slave_Baud);
    Set_Index(CB_Par_Modbus_Slave, s.Modbus_Slave_Par);
    E_ID_Modbus_Slave->setText(To_QString(s.Modbus_Slave_ID_Dev));
}

// The reverse of Show_Settings; a setting added to one must be added to the other, or it is lost
// between loading and saving. Groups that are hidden or collapsed are read too. Nothing is checked
// here: numbers stay text and a list without a selection gives -1.
ParGen_Settings TFParGen::Collect_Settings() const {
    ParGen_Settings s;
    s.BACnet_Master_Type = CB_BACnet_Type->currentIndex();
    s.BACnet_Master_IP1 = To_Std(E_IP1->text());
    s.BACnet_Master_IP2 = To_Std(E_IP2->text());
    s.BACnet_Master_IP3 = To_Std(E_IP3->text());
    s.BACnet_Master_IP4 = To_Std(E_IP4->text());
    s.BACnet_Master_SM1 = To_Std(E_SM1->text());
    s.BACnet_Master_SM2 = To_Std(E_SM2->text());
    s.BACnet_Master_SM3 = To_Std(E_SM3->text());
    s.BACnet_Master_SM4 = To_Std(E_SM4->text());
    s.BACnet_Master_EN_GAT = CB_EN_GAT->isChecked();
    s.BACnet_Master_GAT1 = To_Std(E_GAT1->text());
    s.BACnet_Master_GAT2 = To_Std(E_GAT2->text());
    s.BACnet_Master_GAT3 = To_Std(E_GAT3->text());
    s.BACnet_Master_GAT4 = To_Std(E_GAT4->text());
    s.BACnet_Master_Port = To_Std(E_PORT->text());
    s.BACnet_Master_IP_Device_Name = To_Std(E_BACnet_Name_Station->text());
    s.BACnet_Master_Dev_Instance = To_Std(E_BACnet_Dev_Ide->text());
    s.BACnet_Master_TimeOut_Polling = To_Std(E_BACnet_TO_Poll->text());
    s.BACnet_Master_Ser_Baud = CB_BACnet_Ser_Baud->currentIndex();
    s.BACnet_Master_Ser_Par = CB_BACnet_Ser_Parity->currentIndex();
    s.BACnet_Master_Ser_Device_Name = To_Std(E_BACnet_Ser_Name_Station->text());
    s.BACnet_Master_Ser_MAC_Address = To_Std(E_BACnet_Ser_ID->text());
    s.BACnet_Master_Ser_Max_Master = To_Std(E_BACnet_Ser_MaxMaster->text());
    s.BACnet_Master_Ser_Max_Info_Frames = To_Std(E_BACnet_Ser_MaxInfoFrames->text());
    s.BACnet_Master_Ser_Dev_Instance = To_Std(E_BACnetSer_Dev_Ide->text());
    s.Modbus_Slave_Serial = CB_Serial_Modbus_Slave->currentIndex();
    s.Modbus_Slave_Baud = CB_Baud_Modbus_Slave->currentIndex();
    s.Modbus_Slave_Par = CB_Par_Modbus_Slave->currentIndex();
    s.Modbus_Slave_ID_Dev = To_Std(E_ID_Modbus_Slave->text());
    return s;
}

// Loads the file for a showing. If reading fails, the user sees the error, the fields stay as they
// were, and false goes back to the caller. Groups the user collapsed earlier in this dialog stay
// collapsed.
bool TFParGen::FormShow() {
    std::string error;
    const std::optional<ParGen_Settings> s = Read_ParGen(To_Path(file_par_gen_), error);
    if (!s) {
        Show_Error(this, To_QString(error));
        return false;
    }
    Show_Settings(*s);
    // Needed even though a type change lays the form out by itself: when the file holds the type
    // already selected, the list sends no signal.
    Move_GroupBoxs();
    // Filling the fields has set the flag; clearing it sooner would make Cancel ask about changes
    // the user did not make.
    Is_Change = false;
    return true;
}

// Checks first, then takes the lock, then writes. A failure at any of these steps shows its
// message and leaves the dialog open with the entries intact; accept runs only after a successful
// write.
void TFParGen::Btn_OKClick() {
    const ParGen_Settings s = Collect_Settings();
    // The result is the number of the message to show, and 0 means that no error was found.
    if (const int text = Controllo_Dati_Text(s)) {
        Show_Error(this, Txt_Q(text));
        return;
    }
    std::string error;
    // One writer at a time in the configuration's folder.
    const auto lock = kt::Configuration_Lock::Take(To_Path(file_par_gen_).parent_path(), error);
    if (!lock) {
        Show_Error(this, To_QString(error));
        return;
    }
    if (!Write_ParGen(s, To_Path(file_par_gen_), error)) {
        Show_Error(this, To_QString(error));
        return;
    }
    accept();
}

void TFParGen::Btn_CancelClick() {
    // The question appears only after a change. Typing a character and deleting it again counts as
    // one, since Is_Change is not compared with the file's values.
    if (Is_Change && !Ask_Yes_No(this, Txt_Q(443))) {
        return;
    }
    reject();
}

void TFParGen::keyPressEvent(QKeyEvent* event) {
    // Escape acts as the Cancel button; the close box closes without asking.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // QDialog's own Escape handling would call reject directly and skip the question, so the
        // event is not passed on. Escape with a modifier still goes to the base class.
        Btn_CancelClick();
        return;
    }
    TF_Base_Dialog::keyPressEvent(event);
}

bool TFParGen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->text() == QStringLiteral(".")) {
            // The cast relies on the watched object being a line edit; Create_Controls installs
            // this filter on the boxes of address_chain_.
            Address_Dot(static_cast<QLineEdit*>(watched));
            // Swallows the key, so the dot does not land in the box even when there is no next box
            // to go to.
            return true;
        }
    }
    return TF_Base_Dialog::eventFilter(watched, event);
}

void TFParGen::Address_Dot(QLineEdit* box) {
    const auto it = std::find(address_chain_.begin(), address_chain_.end(), box);
    // The second test keeps the step below inside the chain: a dot in E_GAT4 leaves the focus
    // where it is.
    if (it == address_chain_.end() || it + 1 == address_chain_.end()) {
        return;
    }
    QLineEdit* next = *(it + 1);
    // isVisibleTo asks whether the box would show if the dialog did, so the answer does not depend
    // on the dialog being on screen.
    if (next->isEnabled() && next->isVisibleTo(this) && next->focusPolicy() != Qt::NoFocus) {
        // With the Tab reason a QLineEdit selects its whole text, so the next digits replace the
        // old value instead of adding to it.
        next->setFocus(Qt::TabFocusReason);
    }
}

} // namespace kt::ui
