/*
 * Makes texts fit controls whose size is given, by trying the control's own font, then smaller
 * ones, and then, depending on the control, line breaks or a shortened text with the whole text as
 * hint. What a later fit needs is kept in dynamic properties on the control, so each fit starts
 * from the original font and the whole text, not from the last result. Labels and buttons fitted
 * by Fit_Label_Text and Fit_Button_Text are measured again at each resize through one shared event
 * filter; Wrapping_Button does so in its own resizeEvent. Header sections are widened instead, and
 * tab texts are measured only when Fit_Tab_Texts is called.
 */
#include "fit_text.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTabBar>
#include <QTabWidget>

namespace kt::ui {

namespace {

/// The control's own font, remembered the first time its text is fitted so
/// that a later, shorter text gets it back.
QFont Base_Font(QWidget* w) {
    // Must run before the first setFont of a fit, or a reduced font would be remembered as the
    // base. A font given to the control later is not picked up, because the kept one wins.
    const QVariant kept = w->property("kt_base_font");
    if (kept.isValid()) {
        return kept.value<QFont>();
    }
    w->setProperty("kt_base_font", w->font());
    return w->font();
}

/// The control's font and the smaller ones a text may use, largest first:
/// one pixel (or half a point) apart, down to the smallest share.
std::vector<QFont> Font_Steps(const QFont& base) {
    // The base font is always the first entry, so callers may use back() or cut the list to one
    // entry without testing for empty.
    std::vector<QFont> out{base};
    if (base.pixelSize() > 0) {
        // Rounded up so that no step falls below the share: with a share of 0.8, a 12-pixel font
        // would give 9.6, so 10, and the steps 12, 11, 10.
        const int smallest = static_cast<int>(std::ceil(base.pixelSize() * Smallest_Font_Share));
        for (int px = base.pixelSize() - 1; px >= smallest; --px) {
            QFont f = base;
            f.setPixelSize(px);
            out.push_back(f);
        }
    } else if (base.pointSizeF() > 0) {
        const double smallest = base.pointSizeF() * Smallest_Font_Share;
        // The small tolerance keeps the last step when the product that gives the limit is rounded
        // slightly upwards.
        for (double pt = base.pointSizeF() - 0.5; pt >= smallest - 1e-9; pt -= 0.5) {
            QFont f = base;
            f.setPointSizeF(pt);
            out.push_back(f);
        }
    }
    return out;
}

void Refit_Button_Text(QAbstractButton* button);

/// Fits a control's text again when the control is resized.
class Refit_On_Resize final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            if (auto* l = qobject_cast<QLabel*>(watched)) {
                Refit_Label_Text(l);
            } else if (auto* b = qobject_cast<QAbstractButton*>(watched)) {
                Refit_Button_Text(b);
            }
        }
        // The event is never swallowed; the control still handles its own resize.
        return false;
    }
};

void Watch_Resizes(QWidget* w) {
    // One filter serves all watched controls. It holds no state of its own and lives until the
    // program ends; kt_refit marks a control that already has it.
    static Refit_On_Resize* filter = new Refit_On_Resize;
    if (!w->property("kt_refit").toBool()) {
        w->setProperty("kt_refit", true);
        w->installEventFilter(filter);
    }
}

/// The width a button offers its text (beside its icon).
int Button_Text_Room(const QAbstractButton* b) {
    // The option is filled by hand because a QAbstractButton has no public way to describe itself
    // to the style. Check boxes and radio buttons ask for their own element, which leaves out the
    // indicator. The result can be negative for a very narrow button; then no font fits a text.
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(b)) {
        contents = QStyle::SE_CheckBoxContents;
    } else if (qobject_cast<const QRadioButton*>(b)) {
        contents = QStyle::SE_RadioButtonContents;
    }
    const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + Icon_Caption_Gap;
    return b->style()->subElementRect(contents, &opt, b).width() - icon;
}

void Refit_Button_Text(QAbstractButton* button) {
    const QVariant full = button->property("kt_full_text");
    // The property is missing on a button that never went through Fit_Button_Text; such a button
    // is left alone.
    if (!full.isValid()) {
        return;
    }
    const QString text = full.toString();
    const std::vector<QFont> fonts = Font_Steps(Base_Font(button));
    const int room = Button_Text_Room(button);
    for (const QFont& f : fonts) {
        if (QFontMetrics(f).horizontalAdvance(text) <= room) {
            button->setFont(f);
            return;
        }
    }
    // A button text is not shortened: when no step fits, the smallest font is used with the whole
    // text.
    button->setFont(fonts.back());
}

// The height of 1 << 20 is in effect no limit, so the result tells how high the broken text
// becomes. Lines break between words, so one long word can make the result wider than `width`;
// callers therefore check both dimensions.
QRect Wrapped(const QFont& f, int width, const QString& text) {
    return QFontMetrics(f).boundingRect(QRect(0, 0, std::max(1, width), 1 << 20),
                                        Qt::TextWordWrap | Qt::AlignLeft, text);
}

} // namespace

QRect Draw_Icon_At_Left(QPainter* painter, const QRect& contents, const QIcon& icon, QSize size,
                        QIcon::Mode mode) {
    if (icon.isNull()) {
        return contents;
    }
    // QRect::center() rounds down, hence the + 1. In contents 28 high from 0 the centre is 13; an
    // icon 16 high starts at 13 - 8 + 1 = 6 and leaves 6 pixels above and below.
    const QRect place(QPoint(contents.left(), contents.center().y() - size.height() / 2 + 1), size);
    icon.paint(painter, place, Qt::AlignCenter, mode);
    QRect caption = contents;
    caption.setLeft(place.right() + 1 + Icon_Caption_Gap);
    return caption;
}

void Fit_Button_Text(QAbstractButton* button, const QString& text) {
    // The text goes in before the refit, because Button_Text_Room describes the button to the
    // style with its current text.
    button->setText(text);
    button->setProperty("kt_full_text", text);
    Watch_Resizes(button);
    Refit_Button_Text(button);
}

void Fit_Label_Text(QLabel* label, const QString& text, Qt::TextElideMode mode, bool shrink) {
    Watch_Resizes(label);
    // The three properties must be set before the refit, which takes its input from them alone, as
    // it does when a resize calls it later.
    label->setProperty("kt_full_text", text);
    label->setProperty("kt_shrink", shrink);
    label->setProperty("kt_elide_mode", static_cast<int>(mode));
    Refit_Label_Text(label);
}

void Refit_Label_Text(QLabel* label) {
    const QVariant full = label->property("kt_full_text");
    if (!full.isValid()) {
        return;
    }
    const QString text = full.toString();
    const QFont base = Base_Font(label);
    if (!label->testAttribute(Qt::WA_Resized)) {
        // Not placed yet: fitted when its window gives it its size.
        label->setText(text);
        return;
    }
    // contentsRect leaves out the frame but not the label's margin, which is therefore taken off
    // on both sides.
    const int room = label->contentsRect().width() - 2 * label->margin();
    std::vector<QFont> fonts = Font_Steps(base);
    // Without shrinking only the base font is tried, and a text too wide for it is shortened at
    // once.
    if (!label->property("kt_shrink").toBool()) {
        fonts.resize(1);
    }
    for (const QFont& f : fonts) {
        if (QFontMetrics(f).horizontalAdvance(text) <= room) {
            label->setFont(f);
            label->setText(text);
            // Clears the hint that an earlier, longer text may have left.
            label->setToolTip(QString());
            return;
        }
    }
    // Still too long: the control's own font, shortened, the whole text as hint.
    label->setFont(base);
    const auto mode = static_cast<Qt::TextElideMode>(label->property("kt_elide_mode").toInt());
    label->setText(QFontMetrics(base).elidedText(text, mode, room));
    label->setToolTip(text);
}

// One line in a smaller font is preferred to several lines in a larger one, because the first loop
// tries all fonts unbroken before the second breaks lines. The label is moved and resized in each
// case, with its middle kept at centre_y.
void Fit_Label_Lines(QLabel* label, const QString& text, int left, int centre_y, int max_width,
                     int max_height) {
    const QFont base = Base_Font(label);
    const std::vector<QFont> fonts = Font_Steps(base);
    label->setToolTip(QString());
    auto place = [&](const QFont& f, bool wrap, QSize size) {
        label->setFont(f);
        label->setWordWrap(wrap);
        label->setText(text);
        // Growing around the centre: with centre_y 50, a text 16 high starts at 42 and one 30 high
        // at 35.
        label->setGeometry(left, centre_y - size.height() / 2, size.width(), size.height());
    };
    for (const QFont& f : fonts) {
        const QFontMetrics fm(f);
        const int width = fm.horizontalAdvance(text);
        if (width <= max_width) {
            place(f, false, QSize(width, fm.height()));
            return;
        }
    }
    for (const QFont& f : fonts) {
        const QRect lines = Wrapped(f, max_width, text);
        if (lines.width() <= max_width && lines.height() <= max_height) {
            place(f, true, QSize(max_width, lines.height()));
            return;
        }
    }
    const QFontMetrics fm(base);
    place(base, false, QSize(max_width, fm.height()));
    label->setText(fm.elidedText(text, Qt::ElideRight, max_width));
    label->setToolTip(text);
}

void Fit_Label_Into(QLabel* label, const QString& text, const QRect& place, int max_height) {
    const QFont base = Base_Font(label);
    // A text that fits in the base font restores the original place as well, since an earlier text
    // may have moved or resized the label.
    if (QFontMetrics(base).horizontalAdvance(text) <= place.width() - 2 * label->margin()) {
        label->setFont(base);
        label->setWordWrap(false);
        label->setGeometry(place);
        label->setText(text);
        label->setToolTip(QString());
        return;
    }
    // The + 1 makes up for the rounding of center(): a place from y 10 with height 20 has centre
    // 19, and 20 is the middle from which a label 20 high starts at 10 again.
    Fit_Label_Lines(label, text, place.x(), place.center().y() + 1, place.width(), max_height);
}

namespace {

void Fit_Sections(QHeaderView* header, int first, int last) {
    const QAbstractItemModel* model = header->model();
    if (model == nullptr) {
        return;
    }
    const QFontMetrics fm(header->font());
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int s = std::max(0, first); s <= last && s < header->count(); ++s) {
        const QString text = model->headerData(s, header->orientation()).toString();
        const int needed = fm.horizontalAdvance(text) + margins;
        // Sections are only widened, so a width that is already larger, such as one the user
        // dragged, is kept.
        if (!text.isEmpty() && header->sectionSize(s) < needed) {
            header->resizeSection(s, needed);
        }
    }
}

} // namespace

void Fit_Tab_Texts(QTabWidget* tabs) {
    QTabBar* bar = tabs->tabBar();
    const std::vector<QFont> fonts = Font_Steps(Base_Font(bar));
    const int space = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
    // Room for the tabs: the widget's width less the overlap the style may
    // give the first and last tab.
    const int room = tabs->width() - 8;
    // All tabs share one font, so the sum decides. Texts of 50, 60 and 70 pixels with a space of
    // 24 need 252, which fits from a widget width of 260.
    auto needed = [&](const QFont& f) {
        const QFontMetrics fm(f);
        int sum = 0;
        for (int i = 0; i < bar->count(); ++i) {
            sum += fm.horizontalAdvance(bar->tabText(i)) + space;
        }
        return sum;
    };
    // Shortening happens at drawing time; tabText still returns the whole text, which is what the
    // hint shows.
    auto use = [&](const QFont& f, bool shorten) {
        bar->setFont(f);
        bar->setElideMode(shorten ? Qt::ElideRight : Qt::ElideNone);
        bar->setUsesScrollButtons(!shorten);
        for (int i = 0; i < bar->count(); ++i) {
            bar->setTabToolTip(i, shorten ? bar->tabText(i) : QString());
        }
    };
    for (const QFont& f : fonts) {
        if (needed(f) <= room) {
            use(f, false);
            return;
        }
    }
    use(fonts.back(), true);
}

void Keep_Header_Texts_Whole(QHeaderView* header) {
    Fit_Sections(header, 0, header->count() - 1);
    // The sections are fitted at each call, but the signal is connected once. Without a model the
    // mark is not set, so a call after the model is in place still connects. The header is the
    // context object, which ends the connection when it is destroyed.
    if (header->property("kt_keep_texts").toBool() || header->model() == nullptr) {
        return;
    }
    header->setProperty("kt_keep_texts", true);
    QObject::connect(header->model(), &QAbstractItemModel::headerDataChanged, header,
                     [header](Qt::Orientation o, int first, int last) {
                         // The model sends the signal for rows and columns alike.
                         if (o == header->orientation()) {
                             Fit_Sections(header, first, last);
                         }
                     });
}

Wrapping_Button::Wrapping_Button(QWidget* parent) : QPushButton(parent) {}

void Wrapping_Button::Set_Caption(const QString& text) {
    setText(text);
    // A button given its size but not yet shown fits the caption when that
    // resize reaches it.
    if (!testAttribute(Qt::WA_PendingResizeEvent)) {
        Fit();
    }
}

// Used for measuring in Fit and for drawing in paintEvent, so both work with the same rectangle.
QRect Wrapping_Button::Contents() const {
    QStyleOptionButton opt;
    initStyleOption(&opt);
    return style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this);
}

void Wrapping_Button::Fit() {
    const QFont base = Base_Font(this);
    const std::vector<QFont> fonts = Font_Steps(base);
    const QRect room = Contents();
    const int text_room =
        room.width() - (icon().isNull() ? 0 : iconSize().width() + Icon_Caption_Gap);
    auto use = [&](const QFont& f, bool wrap) {
        setProperty("kt_wrap", wrap);
        setFont(f);
        // A change of kt_wrap alone needs a repaint too, which setFont does not promise when the
        // font stays the same.
        update();
    };
    for (const QFont& f : fonts) {
        if (QFontMetrics(f).horizontalAdvance(text()) <= text_room) {
            use(f, false);
            return;
        }
    }
    for (const QFont& f : fonts) {
        const QRect lines = Wrapped(f, text_room, text());
        if (lines.width() <= text_room && lines.height() <= room.height()) {
            use(f, true);
            return;
        }
    }
    // When nothing fits, the smallest font is used with line breaks, and the caption is not
    // shortened.
    use(fonts.back(), true);
}

void Wrapping_Button::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    Fit();
}

void Wrapping_Button::paintEvent(QPaintEvent* event) {
    // Until the first Fit the property is missing and reads as false, so the style paints the
    // button as usual.
    if (!property("kt_wrap").toBool()) {
        QPushButton::paintEvent(event);
        return;
    }
    // The frame and background as the style draws them, without the caption,
    // then the icon and the caption broken onto lines.
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const QPalette colours = opt.palette;
    opt.text.clear();
    opt.icon = QIcon();
    p.drawControl(QStyle::CE_PushButton, opt);
    const QRect r = Draw_Icon_At_Left(&p, Contents(), icon(), iconSize(),
                                      isEnabled() ? QIcon::Normal : QIcon::Disabled);
    p.setFont(font());
    p.setPen(
        colours.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    // Left alignment and word wrap match the flags in Wrapped; other flags could break the lines
    // differently from what Fit measured.
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text());
}

} // namespace kt::ui
