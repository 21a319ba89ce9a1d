/*
 * Shows a small dialog of fixed size with a painted logo, identity values and a clickable web
 * address. The constructor builds and places the controls, and each show event runs FormShow,
 * which fills in the values and then calls Set_Lang for the captions and the position of the value
 * column. Clicks on the logo and the address arrive through eventFilter and end in Label4Click,
 * which passes the home page link to Open_Link.
 */
#include "about.h"

#include <algorithm>

#include "common/base_dialog.h"
#include "common/drawing.h"
#include "common/ui_text.h"
#include "links.h"
#include "options/version_check.h"
#include "texts/extra_texts.h"

#include <QEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace kt::ui {

// Coordinates are fractions of the size, so the picture keeps its proportions at any scale. At 81
// pixels the tile starts at 2.43 and is 76.14 wide.
QPixmap Draw_Logo(int size) {
    QPixmap pm = Blank_Picture(size, size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    QLinearGradient g(0, 0, 0, s);
    g.setColorAt(0, QColor(52, 132, 196));
    g.setColorAt(1, QColor(24, 78, 128));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(s * 0.03, s * 0.03, s * 0.94, s * 0.94), s * 0.18, s * 0.18);

    // Two opposed arrows: the converter between its two networks.
    auto arrow = [&](qreal y, bool right, const QColor& c) {
        // At size 100 the shaft is 7 thick and runs from 20 to 63, and the head reaches its tip at
        // 80. The head extends 13.3 above and below y, so the arrows at 36 and 64 end at 49.3 and
        // start at 50.7 without touching.
        const qreal x0 = s * 0.20, x1 = s * 0.80, h = s * 0.07, head = s * 0.17;
        QPainterPath path;
        if (right) {
            path.moveTo(x0, y - h / 2);
            path.lineTo(x1 - head, y - h / 2);
            path.lineTo(x1 - head, y - h * 1.9);
            path.lineTo(x1, y);
            path.lineTo(x1 - head, y + h * 1.9);
            path.lineTo(x1 - head, y + h / 2);
            path.lineTo(x0, y + h / 2);
        } else {
            path.moveTo(x1, y - h / 2);
            path.lineTo(x0 + head, y - h / 2);
            path.lineTo(x0 + head, y - h * 1.9);
            path.lineTo(x0, y);
            path.lineTo(x0 + head, y + h * 1.9);
            path.lineTo(x0 + head, y + h / 2);
            path.lineTo(x1, y + h / 2);
        }
        path.closeSubpath();
        p.setBrush(c);
        p.drawPath(path);
    };
    arrow(s * 0.36, true, QColor(255, 255, 255));
    arrow(s * 0.64, false, QColor(255, 196, 64));
    return pm;
}

TFAbout::TFAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("TFAbout"));
    // The dialog gets its own background colour; auto fill makes the widget paint it.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Window_Color());
    setPalette(pal);
    setAutoFillBackground(true);

    auto label = [this](const char* name, int x, int y) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->move(x, y);
        return l;
    };
    Image2 = label("Image2", 32, 24);
    Image2->resize(81, 81);
    Image2->setScaledContents(true);
    Image2->setPixmap(Draw_Logo(81));
    Image2->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal, so the dialog watches the mouse events of this label itself.
    Image2->installEventFilter(this);

    Label1 = label("Label1", 128, 24);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label2 = label("Label2", 128, 39);
    Label6 = label("Label6", 128, 62);
    Label9 = label("Label9", 240, 62);
    Label3 = label("Label3", 128, 77);
    Label10 = label("Label10", 240, 77);
    Label8 = label("Label8", 128, 93);
    Label12 = label("Label12", 240, 93);

    Label4 = label("Label4", 297, 131);
    QFont link = Label4->font();
    link.setUnderline(true);
    Label4->setFont(link);
    QPalette blue = Label4->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    Label4->setPalette(blue);
    Label4->setCursor(Qt::PointingHandCursor);
    Label4->setText(Site_Address());
    Label4->installEventFilter(this);

    LbButton1 = new QPushButton(this);
    LbButton1->setObjectName(QStringLiteral("LbButton1"));
    LbButton1->setGeometry(32, 115, 81, 22);
    LbButton1->setDefault(true);
    connect(LbButton1, &QPushButton::clicked, this, &QDialog::accept);

    // Without a layout a label keeps its initial size until adjustSize. The move below needs the
    // real width of Label4: at 120 pixels it starts at 406 - 12 - 120 = 274, while at 90 the limit
    // is 304 and it stays at 297.
    for (QLabel* l : {Label2, Label9, Label10, Label12, Label4}) {
        l->adjustSize();
    }
    Set_Lang();
    // The web address ends at the right margin whatever its length.
    Label4->move(qMin(297, 406 - 12 - Label4->width()), 131);
    setFixedSize(406, 148);
}

void TFAbout::FormShow() {
    Image2->show();
    Label4->show();
    Label2->setText(QStringLiteral("BACnet Master / Modbus Slave - Converter"));
    Label9->setText(QStringLiteral("KT30418"));
    Label10->setText(QString::fromLatin1(Program_Version));
    Label12->setText(QString::fromLatin1(Manual_Code));
    // The values have just changed, and a label left at its old size could cut off a longer text.
    for (QLabel* l : {Label2, Label9, Label10, Label12}) {
        l->adjustSize();
    }
    // Reads the captions again, so a language changed since the last showing takes effect.
    Set_Lang();
    setFixedSize(406, 148);
}

void TFAbout::Set_Lang() {
    setWindowTitle(Txt_Q(kt::Text_About_Caption));
    Label1->setText(Txt_Q(kt::Text_About_Software));
    Label6->setText(Txt_Q(kt::Text_About_Code));
    Label3->setText(Txt_Q(kt::Text_About_Version));
    Label8->setText(Txt_Q(kt::Text_About_Document));
    LbButton1->setText(Txt_Q(kt::Text_About_OK));
    int widest = 0;
    for (QLabel* l : {Label1, Label6, Label3, Label8}) {
        l->adjustSize();
        // Label1 is sized too but not counted, since it is a heading with no value beside it.
        if (l != Label1) {
            widest = std::max(widest, l->width());
        }
    }
    // The three captions share one left edge, so the x of Label6 serves for all of them. With a
    // widest caption of 100 the sum is 236 and the values stay at 240; with 130 they move to 266.
    const int values = std::max(240, Label6->x() + widest + 8);
    for (QLabel* l : {Label9, Label10, Label12}) {
        l->move(values, l->y());
    }
}

void TFAbout::Label4Click() {
    Open_Link(Home_Page_Link());
}

void TFAbout::showEvent(QShowEvent* event) {
    // Runs before the base class call, so texts and sizes are set when showing goes on.
    FormShow();
    QDialog::showEvent(event);
}

bool TFAbout::eventFilter(QObject* watched, QEvent* event) {
    // The type is tested before the cast, because only mouse events may be read as QMouseEvent.
    // Acting on the left button's release, and returning true, ends the handling of the click
    // here.
    if ((watched == Label4 || watched == Image2) && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Label4Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kt::ui
