/*
 * Lets the user pick a configuration from a list and leaves the result in Name_Conf. FormShow
 * reads the names into SL and fills ListBox1 in the same order, so a row number is also an index
 * into SL. ListBox1Click relies on that when the current row changes. The dialog itself only
 * records the name and does not open the configuration.
 */
#include "open_conf.h"

#include "common/ui_text.h"
#include "projects/configurations.h"
#include "shell/app_state.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>

namespace kt::ui {

TFOpenConf::TFOpenConf(QWidget* parent) : TF_Base_Dialog(parent) {
    setObjectName(QStringLiteral("TFOpenConf"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(16, 70);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);

    Btn_OK = new QPushButton(P_Button);
    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    Btn_OK->setDefault(true);
    Btn_Cancel = new QPushButton(P_Button);
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    connect(Btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this] { ListBox1Click(); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] {
        ListBox1Click();
        accept();
    });

    Bind_Text(this, 200);
    Bind_Text(L_SW_Desc, 201);
    Bind_Text(Label1, 202);
    // The caption above the list takes the width of each language's text.
    Bind_Setter([this](const QString&) { Label1->adjustSize(); }, 202);
    Bind_Text(Btn_OK, 203);
    Bind_Text(Btn_Cancel, 204);

    L_SW_Code->setText(To_QString(App().SW_Code));
    // Resizable: the list and the buttons follow the window.
    setMinimumSize(300, 250);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(377, 351);
    Set_Lang();
}

void TFOpenConf::resizeEvent(QResizeEvent* event) {
    TF_Base_Dialog::resizeEvent(event);
    const int w = width(), h = height();
    P_Title->setGeometry(0, 0, w, Title_Panel_Height);
    L_SW_Code->setGeometry(8, 2, w - 16, 38);
    L_SW_Desc->setGeometry(10, 42, w - 20, 20);
    P_Button->setGeometry(0, h - Button_Panel_Height, w, Button_Panel_Height);
    // The list starts at 94, under the caption, and ends 8 pixels above the button panel. The
    // buttons are placed from the right edge: at a width of 377, Cancel starts at 261 and OK at
    // 153.
    ListBox1->setGeometry(16, 94, w - 32, h - Button_Panel_Height - 94 - 8);
    Btn_Cancel->setGeometry(w - 16 - 100, 6, 100, 28);
    Btn_OK->setGeometry(w - 16 - 100 - 8 - 100, 6, 100, 28);
}

void TFOpenConf::Load_Existing_Configuration() {
    SL = kt::Load_Existing_Configuration(App().Projects_Dir);
}

int TFOpenConf::Search_Open_Conf(const std::string& name) const {
    return kt::Search_Open_Conf(SL, name);
}

bool TFOpenConf::FormShow() {
    Load_Existing_Configuration();
    // Clearing and filling move the current row, and each move would run ListBox1Click on a
    // half-filled list. With the signals blocked, Name_Conf is taken from the preselection below
    // instead.
    ListBox1->blockSignals(true);
    ListBox1->clear();
    for (const std::string& s : SL) {
        ListBox1->addItem(To_QString(s));
    }
    const Conf_Preselection pre = Preselect_Configuration(
        SL, Current_Configuration_Name(App().Project_Dir, App().Projects_Dir));
    ListBox1->setCurrentRow(pre.Index);
    ListBox1->blockSignals(false);
    Name_Conf = pre.Name_Conf;
    ListBox1->setFocus();
    return true;
}

void TFOpenConf::ListBox1Click() {
    const int row = ListBox1->currentRow();
    // The row is -1 when nothing is current; Name_Conf then keeps its last value.
    if (row >= 0 && row < static_cast<int>(SL.size())) {
        Name_Conf = SL[static_cast<std::size_t>(row)];
    }
}

} // namespace kt::ui
