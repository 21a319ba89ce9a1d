/*
 * Paints the main window's icons and its device picture with QPainter, and chooses the font they
 * share with the window. Draw_Step_Picture opens a painter on a blank pixmap and hands it to the
 * drawing function of the icon; each of these sets its own pen and brush and places its shapes as
 * fractions of the side `s`, so an icon scales to any size. Draw_Device_Picture works from back to
 * front in one pass and takes its lettering from Verdana_Font. A QGuiApplication must exist before
 * either picture or the font is asked for, as QPixmap and QFontDatabase need it.
 */
#include "step_icons.h"

#include "common/drawing.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>

namespace kt::ui {

namespace {

const QColor Ink(58, 74, 92);
const QColor Blue(41, 112, 176);
const QColor Green(46, 150, 90);
const QColor Orange(226, 140, 38);
const QColor Red(200, 60, 52);

void Draw_Info(QPainter& p, qreal s) {
    p.setPen(Qt::NoPen);
    p.setBrush(Blue);
    p.drawEllipse(QRectF(s * 0.08, s * 0.08, s * 0.84, s * 0.84));
    p.setBrush(Qt::white);
    // Dot and bar share the left edge 0.445 and the width 0.11, which centres both on 0.5.
    p.drawEllipse(QRectF(s * 0.445, s * 0.22, s * 0.11, s * 0.11));
    p.drawRoundedRect(QRectF(s * 0.445, s * 0.39, s * 0.11, s * 0.39), s * 0.03, s * 0.03);
}

void Draw_Gear(QPainter& p, qreal s) {
    const QPointF c(s / 2, s / 2);
    const int teeth = 8;
    const qreal r_out = s * 0.44, r_in = s * 0.34;
    QPainterPath gear;
    // Each tooth takes four points, 11.25 degrees apart: two on the outer radius, then two on the
    // inner one. Points 0 and 1 make the first tooth's top, 2 and 3 the gap after it, and the
    // lines between the pairs form the flanks.
    for (int i = 0; i < teeth * 4; ++i) {
        const qreal a = (i * 2 * M_PI) / (teeth * 4);
        const qreal r = (i % 4 < 2) ? r_out : r_in;
        const QPointF pt(c.x() + r * qCos(a), c.y() + r * qSin(a));
        if (i == 0)
            gear.moveTo(pt);
        else
            gear.lineTo(pt);
    }
    gear.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(c, s * 0.14, s * 0.14);
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    // The hole is cut out of the path, not painted over it, so the button's background shows
    // through.
    p.drawPath(gear.subtracted(hole));
}

void Draw_Power(QPainter& p, qreal s) {
    QPen pen(Red, s * 0.10, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QRectF r(s * 0.16, s * 0.18, s * 0.68, s * 0.68);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
    // Starting at 120 and spanning 300 degrees, the arc ends at 60, which leaves a 60-degree gap
    // centred at the top for the line below.
    p.drawArc(r, 120 * 16, 300 * 16);
    p.drawLine(QPointF(s / 2, s * 0.10), QPointF(s / 2, s * 0.48));
}

void Draw_New(QPainter& p, qreal s) {
    QPainterPath doc;
    doc.moveTo(s * 0.20, s * 0.08);
    doc.lineTo(s * 0.60, s * 0.08);
    doc.lineTo(s * 0.80, s * 0.28);
    doc.lineTo(s * 0.80, s * 0.92);
    doc.lineTo(s * 0.20, s * 0.92);
    doc.closeSubpath();
    p.setPen(QPen(Ink, s * 0.05));
    p.setBrush(Qt::white);
    p.drawPath(doc);
    p.setPen(Qt::NoPen);
    p.setBrush(Green);
    // The badge is centred on (0.71, 0.75), and so are both bars of the plus; move the three
    // together. Its lower edge lies exactly on the picture's edge (0.50 + 0.50).
    p.drawEllipse(QRectF(s * 0.46, s * 0.50, s * 0.50, s * 0.50));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(s * 0.68, s * 0.58, s * 0.06, s * 0.34));
    p.drawRect(QRectF(s * 0.54, s * 0.72, s * 0.34, s * 0.06));
}

void Draw_Open(QPainter& p, qreal s) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(196, 142, 40));
    QPainterPath back;
    back.moveTo(s * 0.06, s * 0.20);
    back.lineTo(s * 0.38, s * 0.20);
    back.lineTo(s * 0.46, s * 0.30);
    back.lineTo(s * 0.90, s * 0.30);
    back.lineTo(s * 0.90, s * 0.84);
    back.lineTo(s * 0.06, s * 0.84);
    back.closeSubpath();
    p.drawPath(back);
    QPainterPath front;
    // The front shares the back's bottom edge and lower left corner, but its top is shifted to the
    // right, so it looks tilted open. It has to be painted second to cover the back.
    front.moveTo(s * 0.18, s * 0.42);
    front.lineTo(s * 0.98, s * 0.42);
    front.lineTo(s * 0.88, s * 0.84);
    front.lineTo(s * 0.06, s * 0.84);
    front.closeSubpath();
    p.setBrush(QColor(240, 186, 72));
    p.drawPath(front);
}

void Draw_Communication(QPainter& p, qreal s) {
    // Two nodes joined by a line: the two networks of the converter.
    p.setPen(QPen(Ink, s * 0.07, Qt::SolidLine, Qt::RoundCap));
    // Drawn before the boxes and reaching into both (they end at 0.34 and begin at 0.66), so that
    // they hide its round ends.
    p.drawLine(QPointF(s * 0.26, s * 0.50), QPointF(s * 0.74, s * 0.50));
    p.setPen(Qt::NoPen);
    p.setBrush(Blue);
    p.drawRoundedRect(QRectF(s * 0.04, s * 0.30, s * 0.30, s * 0.40), s * 0.06, s * 0.06);
    p.setBrush(Green);
    p.drawRoundedRect(QRectF(s * 0.66, s * 0.30, s * 0.30, s * 0.40), s * 0.06, s * 0.06);
    p.setBrush(Qt::white);
    for (qreal y : {0.40, 0.54}) {
        p.drawRect(QRectF(s * 0.10, s * y, s * 0.18, s * 0.05));
        p.drawRect(QRectF(s * 0.72, s * y, s * 0.18, s * 0.05));
    }
}

void Draw_Access(QPainter& p, qreal s) {
    const QRectF r(s * 0.08, s * 0.14, s * 0.84, s * 0.72);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(r);
    p.setBrush(Blue);
    p.drawRect(QRectF(r.left(), r.top(), r.width(), r.height() * 0.24));
    p.setPen(QPen(Ink, s * 0.04));
    p.setBrush(Qt::NoBrush);
    // The outline comes after the white ground and the blue header, which would otherwise cover
    // its inner half.
    p.drawRect(r);
    for (int i = 1; i < 4; ++i) {
        // The header takes 0.24 of the height and four rows 0.19 each, which adds up to 1. Lines
        // are needed at 0.43, 0.62 and 0.81 only, because the fourth row ends on the outline.
        const qreal y = r.top() + r.height() * (0.24 + 0.19 * i);
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    }
    p.drawLine(QPointF(r.left() + r.width() * 0.36, r.top()),
               QPointF(r.left() + r.width() * 0.36, r.bottom()));
}

void Draw_Update(QPainter& p, qreal s) {
    // A device with an arrow going into it.
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawRoundedRect(QRectF(s * 0.10, s * 0.56, s * 0.80, s * 0.34), s * 0.06, s * 0.06);
    p.setBrush(Green);
    p.drawEllipse(QRectF(s * 0.70, s * 0.68, s * 0.10, s * 0.10));
    p.setBrush(Orange);
    QPainterPath arrow;
    // The arrow is symmetrical about 0.50, and its tip at 0.52 stops just short of the device's
    // top at 0.56.
    arrow.moveTo(s * 0.42, s * 0.04);
    arrow.lineTo(s * 0.58, s * 0.04);
    arrow.lineTo(s * 0.58, s * 0.28);
    arrow.lineTo(s * 0.74, s * 0.28);
    arrow.lineTo(s * 0.50, s * 0.52);
    arrow.lineTo(s * 0.26, s * 0.28);
    arrow.lineTo(s * 0.42, s * 0.28);
    arrow.closeSubpath();
    p.drawPath(arrow);
}

void Draw_Other(QPainter& p, qreal s) {
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawEllipse(QRectF(s * 0.30, s * 0.30, s * 0.40, s * 0.40));
}

} // namespace

QFont Verdana_Font(int pixel_size, bool bold) {
    // Asked for a family it does not have, Qt first has the font configuration
    // sort every font as a substitute (which costs more than the rest of the
    // main window's fonts together); the installed families are known at once.
    static const QStringList families = [] {
        const QString verdana = QStringLiteral("Verdana");
        const QString dejavu = QStringLiteral("DejaVu Sans");
        const QStringList installed = QFontDatabase::families();
        if (installed.contains(verdana, Qt::CaseInsensitive)) {
            // DejaVu Sans stays second in the list, to supply characters that Verdana lacks.
            return QStringList{verdana, dejavu};
        }
        return QStringList{dejavu};
    }();
    QFont f;
    f.setFamilies(families);
    // Pixels, not points, keep the text in step with pictures measured in pixels; the size must be
    // above zero.
    f.setPixelSize(pixel_size);
    f.setBold(bold);
    return f;
}

QPixmap Draw_Step_Picture(Step_Icon which, int size) {
    QPixmap pm = Blank_Picture(size, size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The size asked for, not pm.width(): the painter works in logical units, and the pixmap may
    // hold more pixels than that.
    const qreal s = size;
    // There is no default, so a compiler can warn when a new Step_Icon has no case; a value
    // without a case would leave the picture blank.
    switch (which) {
    case Step_Icon::Info:
        Draw_Info(p, s);
        break;
    case Step_Icon::Options:
        Draw_Gear(p, s);
        break;
    case Step_Icon::Close:
        Draw_Power(p, s);
        break;
    case Step_Icon::New:
        Draw_New(p, s);
        break;
    case Step_Icon::Open:
        Draw_Open(p, s);
        break;
    case Step_Icon::Communication:
        Draw_Communication(p, s);
        break;
    case Step_Icon::Access:
        Draw_Access(p, s);
        break;
    case Step_Icon::Update:
        Draw_Update(p, s);
        break;
    case Step_Icon::Other:
        Draw_Other(p, s);
        break;
    }
    // Ended by hand because the return value is made before local objects are destroyed, and a
    // pixmap should not be handed out while a painter is active on it.
    p.end();
    return pm;
}

// The large parts scale with the picture, but corner radii, the shadow's offset and the status
// lights are fixed in pixels, so a much smaller picture would look crowded. At 180 by 176 the body
// is about 101 by 158.
QPixmap Draw_Device_Picture(int width, int height) {
    QPixmap pm = Blank_Picture(width, height);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = width, h = height;

    // DIN rail behind the module.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 200, 196));
    p.drawRect(QRectF(0, h * 0.46, w, h * 0.10));
    p.setBrush(QColor(178, 178, 172));
    p.drawRect(QRectF(0, h * 0.46, w, h * 0.02));
    p.drawRect(QRectF(0, h * 0.54, w, h * 0.02));

    // Shadow and body.
    const QRectF body(w * 0.22, h * 0.04, w * 0.56, h * 0.90);
    p.setBrush(QColor(0, 0, 0, 28));
    // The faint black copy goes first; the body then covers all of it but a rim at the right and
    // bottom.
    p.drawRoundedRect(body.translated(4, 5), 8, 8);
    QLinearGradient g(body.topLeft(), body.topRight());
    g.setColorAt(0, QColor(236, 236, 232));
    g.setColorAt(0.5, QColor(252, 252, 250));
    g.setColorAt(1, QColor(224, 224, 218));
    p.setBrush(g);
    p.setPen(QPen(QColor(160, 160, 150), 1));
    p.drawRoundedRect(body, 8, 8);

    // Front panel.
    const QRectF panel(body.left() + body.width() * 0.12, body.top() + body.height() * 0.27,
                       body.width() * 0.76, body.height() * 0.46);
    QLinearGradient pg(panel.topLeft(), panel.bottomLeft());
    pg.setColorAt(0, QColor(52, 132, 196));
    pg.setColorAt(1, QColor(30, 88, 140));
    p.setPen(Qt::NoPen);
    p.setBrush(pg);
    p.drawRoundedRect(panel, 5, 5);
    // At a width of 180 the panel is about 76.6 wide, which gives 11 pixels here; the lower bound
    // of 8 matters only for smaller pictures.
    QFont f = Verdana_Font(qMax(8, static_cast<int>(panel.width() * 0.15)), true);
    // A picture: its text looks the same whatever hinting the desktop's font
    // settings ask for (the picture drawn at build time stays exact).
    f.setHintingPreference(QFont::PreferNoHinting);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(panel.left(), panel.top() + panel.height() * 0.06, panel.width(),
                      panel.height() * 0.3),
               Qt::AlignCenter, QStringLiteral("KT30418"));
    f.setBold(false);
    // Here the bound does take effect at a width of 180: 6.5 is cut to 6, and 7 is used. The
    // painter keeps its own copy of the font, so each change needs another setFont.
    f.setPixelSize(qMax(7, static_cast<int>(panel.width() * 0.085)));
    p.setFont(f);
    p.setPen(QColor(220, 235, 248));
    p.drawText(QRectF(panel.left(), panel.top() + panel.height() * 0.32, panel.width(),
                      panel.height() * 0.2),
               Qt::AlignCenter, QStringLiteral("BACnet \u21C4 Modbus"));

    // Status lights with their names.
    const struct {
        QColor Colour;
        const char* Name;
    } leds[] = {
        {QColor(70, 200, 110), "PWR"}, {QColor(255, 190, 60), "BAC"}, {QColor(255, 190, 60), "MB"}};
    f.setPixelSize(qMax(6, static_cast<int>(panel.width() * 0.07)));
    p.setFont(f);
    for (int i = 0; i < 3; ++i) {
        // The lights sit at 0.22, 0.50 and 0.78 of the panel, evenly about its middle.
        const qreal cx = panel.left() + panel.width() * (0.22 + 0.28 * i);
        const qreal cy = panel.top() + panel.height() * 0.66;
        // The previous light's label left a pen set, which would draw an outline around this one.
        p.setPen(Qt::NoPen);
        // A glow in the light's own colour at low opacity, wider than the solid dot painted over
        // it.
        p.setBrush(QColor(leds[i].Colour.red(), leds[i].Colour.green(), leds[i].Colour.blue(), 70));
        p.drawEllipse(QPointF(cx, cy), 6, 6);
        p.setBrush(leds[i].Colour);
        p.drawEllipse(QPointF(cx, cy), 3.5, 3.5);
        p.setPen(QColor(220, 235, 248));
        // At a width of 180 the lights are about 21 pixels apart, so these 40-pixel boxes overlap;
        // only short names stay clear of each other.
        p.drawText(QRectF(cx - 20, cy + 6, 40, 12), Qt::AlignCenter,
                   QString::fromLatin1(leds[i].Name));
    }

    // Ethernet port on top.
    const QRectF rj(body.center().x() - body.width() * 0.18, body.top() + body.height() * 0.05,
                    body.width() * 0.36, body.height() * 0.15);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 74, 80));
    p.drawRoundedRect(rj, 2, 2);
    p.setBrush(QColor(30, 32, 36));
    p.drawRect(QRectF(rj.left() + rj.width() * 0.15, rj.top() + rj.height() * 0.25,
                      rj.width() * 0.7, rj.height() * 0.6));
    p.setBrush(QColor(190, 160, 60));
    for (int i = 0; i < 6; ++i) {
        // The contacts run from 0.22 to 0.77 of the port's width, inside the dark opening (0.15 to
        // 0.85), and are painted after it to stay visible.
        p.drawRect(QRectF(rj.left() + rj.width() * (0.22 + i * 0.1), rj.top() + rj.height() * 0.3,
                          rj.width() * 0.05, rj.height() * 0.18));
    }

    // Screw terminals below.
    const int screws = 4;
    const qreal tw = body.width() * 0.76;
    const QRectF term(body.center().x() - tw / 2, body.top() + body.height() * 0.79, tw,
                      body.height() * 0.13);
    p.setBrush(QColor(46, 140, 84));
    p.drawRoundedRect(term, 2, 2);
    for (int i = 0; i < screws; ++i) {
        // The 0.5 centres each screw in its quarter and makes the division a floating-point one:
        // 0.125, 0.375, 0.625 and 0.875.
        const QPointF c(term.left() + term.width() * (i + 0.5) / screws, term.center().y());
        p.setBrush(QColor(210, 210, 205));
        p.drawEllipse(c, term.height() * 0.32, term.height() * 0.32);
        p.setPen(QPen(QColor(120, 120, 115), 1.2));
        p.drawLine(c - QPointF(term.height() * 0.2, 0), c + QPointF(term.height() * 0.2, 0));
        // Cleared for the next round, whose screw head would otherwise get the slot's pen as an
        // outline.
        p.setPen(Qt::NoPen);
    }
    p.end();
    return pm;
}

} // namespace kt::ui
