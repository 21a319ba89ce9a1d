/*
 * Paints marked push buttons through one proxy style that the process shares. Apply stores a
 * button's kind as a dynamic property and then sets the style; polish, drawControl and
 * subElementRect read that property to choose between their own handling and the base style. A
 * whole button is painted as frame, then contents, then focus mark, with subElementRect giving the
 * rectangles for the last two.
 */
#include "main_window_look.h"

#include "common/fit_text.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QStyleOptionButton>

namespace kt::ui {

namespace {

// A widget that lacks the property yields an invalid QVariant, whose toBool() is false, so
// unmarked widgets go to the base style.
constexpr const char* Step_Property = "kt_step";
constexpr const char* Picture_Property = "kt_picture";

// Null counts as unmarked, since a style may be asked to draw without a widget (drawControl
// defaults it to nullptr).
bool Is_Step(const QWidget* w) {
    return w != nullptr && w->property(Step_Property).toBool();
}

bool Is_Picture(const QWidget* w) {
    return w != nullptr && w->property(Picture_Property).toBool();
}

/// A rounded panel with a one-pixel border, the border inside `rect`.
void Draw_Panel(QPainter* p, const QRect& rect, qreal radius, const QBrush& fill,
                const QColor& border) {
    p->save();
    p->setRenderHint(QPainter::Antialiasing, true);
    // The half-pixel inset puts the pen's centre on pixel centres. A 100-pixel-wide rect at 0 gets
    // its side lines at 0.5 and 99.5, so the one-pixel strokes fill the outermost columns and stay
    // sharp.
    const QRectF r = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    p->fillPath(path, fill);
    if (border.alpha() != 0) {
        p->setPen(QPen(border, 1));
        p->setBrush(Qt::NoBrush);
        p->drawPath(path);
    }
    p->restore();
}

// The gradient's end points are absolute painter coordinates, so `rect` must be the rectangle that
// is going to be filled.
QBrush Vertical(const QRect& rect, const QColor& top, const QColor& bottom) {
    QLinearGradient g(rect.topLeft(), rect.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return QBrush(g);
}

/// One look for every main window of the process; the application owns it, so
/// it outlives every button that uses it.
Main_Window_Look* Shared_Look() {
    // QWidget::setStyle takes no ownership, hence the parent set below. The QPointer becomes null
    // when that parent deletes the look, so no dangling pointer is returned.
    static QPointer<Main_Window_Look> look;
    if (look.isNull()) {
        look = new Main_Window_Look;
        look->setParent(QCoreApplication::instance());
    }
    return look.data();
}

} // namespace

void Main_Window_Look::Apply(QPushButton* button, Kind kind) {
    // The mark has to be set before setStyle, which can polish the button at once, and polish
    // reads the mark.
    button->setProperty(kind == Kind::Step ? Step_Property : Picture_Property, true);
    if (kind == Kind::Step) {
        QPalette pal = button->palette();
        // The Disabled group is left alone, so a disabled step keeps the greyed caption colour of
        // its palette.
        for (const auto group : {QPalette::Active, QPalette::Inactive}) {
            pal.setColor(group, QPalette::ButtonText, Step_Text_Color());
        }
        button->setPalette(pal);
    }
    button->setStyle(Shared_Look());
}

void Main_Window_Look::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    if (Is_Step(widget) || Is_Picture(widget)) {
        // Repainted when the pointer comes and goes: the frame follows it.
        widget->setAttribute(Qt::WA_Hover, true);
    }
}

void Main_Window_Look::drawControl(ControlElement element, const QStyleOption* option,
                                   QPainter* painter, const QWidget* widget) const {
    const bool step = Is_Step(widget);
    const bool picture = Is_Picture(widget);
    if (!step && !picture) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    if (element == CE_PushButton) {
        // Frame, icon and caption within this look's margins, then the focus
        // mark of the application's style over them.
        drawControl(CE_PushButtonBevel, option, painter, widget);
        if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
            // A copy, because the option is const and only the label is to be confined to the
            // contents rectangle.
            QStyleOptionButton label = *button;
            label.rect = subElementRect(SE_PushButtonContents, option, widget);
            drawControl(CE_PushButtonLabel, &label, painter, widget);
            if (button->state & State_HasFocus) {
                QStyleOptionFocusRect focus;
                // Copies just the base part (state, palette, direction), as the two option types
                // have different fields of their own; the rectangle is replaced next.
                focus.QStyleOption::operator=(*button);
                focus.rect = subElementRect(SE_PushButtonFocusRect, option, widget);
                drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
            }
        }
        return;
    }
    const QRect r = option->rect;
    const bool hover = option->state & State_MouseOver;
    const bool pressed = option->state & State_Sunken;
    const bool focus = option->state & State_HasFocus;
    if (element == CE_PushButtonBevel) {
        if (step) {
            // Pressed wins over hover for the fill, while the border turns blue for hover or
            // focus. A pressed button under the pointer is thus flat with a blue border.
            const QBrush fill = pressed ? QBrush(QColor(0xe2, 0xdd, 0xca))
                                : hover ? Vertical(r, Qt::white, QColor(0xf3, 0xf0, 0xe2))
                                        : Vertical(r, Qt::white, QColor(0xeb, 0xe8, 0xda));
            const QColor border =
                hover || focus ? QColor(0x5f, 0x8f, 0xbf) : QColor(0xb8, 0xb2, 0xa0);
            Draw_Panel(painter, r, 5, fill, border);
        } else if (pressed || hover) {
            // Without press or hover nothing is painted and the background shows. Pressed from the
            // keyboard with the pointer elsewhere, the button gets a fill but a transparent
            // border, which Draw_Panel skips.
            const QBrush fill = pressed ? QBrush(QColor(0xe2, 0xdd, 0xca))
                                        : QBrush(QColor(255, 255, 255, 170));
            Draw_Panel(painter, r, 8, fill,
                       hover ? QColor(0xc9, 0xc3, 0xae) : QColor(Qt::transparent));
        }
        return;
    }
    if (element == CE_PushButtonLabel && step) {
        // Icon and caption from the left, centred in height.
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (button == nullptr) {
            return;
        }
        // The same place as a caption on two lines takes (Wrapping_Button).
        const QRect text_rect =
            Draw_Icon_At_Left(painter, r, button->icon, button->iconSize,
                              button->state & State_Enabled ? QIcon::Normal : QIcon::Disabled);
        // ButtonText picks up the colour that Apply put in the palette, and TextShowMnemonic turns
        // "&" into an underline.
        drawItemText(painter, text_rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                     button->palette, button->state & State_Enabled, button->text,
                     QPalette::ButtonText);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

QRect Main_Window_Look::subElementRect(SubElement element, const QStyleOption* option,
                                       const QWidget* widget) const {
    // Inside the frame and, for a step, its padding; the focus mark covers the same.
    if (element == SE_PushButtonContents || element == SE_PushButtonFocusRect) {
        if (Is_Step(widget)) {
            // One pixel for the frame plus the padding at the sides: a 200 by 40 button leaves 178
            // by 38, starting at (11, 1).
            return option->rect.adjusted(1 + Step_Padding, 1, -1 - Step_Padding, -1);
        }
        if (Is_Picture(widget)) {
            return option->rect.adjusted(1, 1, -1, -1);
        }
    }
    return QProxyStyle::subElementRect(element, option, widget);
}

} // namespace kt::ui
