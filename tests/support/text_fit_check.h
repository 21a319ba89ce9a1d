#pragma once
// Finds the texts of a window that do not fit: a label, button, check box,
// radio button or group box title whose text needs more room than its control
// offers in the control's own font, or whose text is cut by its parent or
// covered by a control drawn above it. Every tab page of the window is looked
// at. A word-wrapping label (and a button marked "kt_wrap") must hold its
// wrapped text in its height. Every column of a table is as wide as its
// caption, and every tab shows its caption whole (or shortened with the whole
// caption as hint).

#include <algorithm>
#include <cmath>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QTableView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>

namespace kt::test {

namespace fit_detail {

/// The widest line of `text`.
inline int Text_Width(const QFontMetrics& fm, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        widest = std::max(widest, fm.horizontalAdvance(line));
    }
    return widest;
}

inline int Line_Count(const QString& text) {
    return static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
}

/// The part of `inside` that a text of `size` takes with `align`.
inline QRect Aligned(const QRect& inside, QSize size, Qt::Alignment align) {
    size = size.boundedTo(inside.size());
    return QStyle::alignedRect(Qt::LeftToRight, align, size, inside);
}

/// A control drawn with a background of its own: what lies under it is hidden.
inline bool Covers(const QWidget* w) {
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QAbstractScrollArea*>(w);
}

struct Need {
    int Width = 0;  // the text's width in the control's font
    int Height = 0; // the text's height
    QRect Room;     // where the control lets the text go
    Qt::Alignment Align = Qt::AlignLeft | Qt::AlignVCenter;
};

inline Need Label_Need(const QLabel* l) {
    Need n;
    const int m = l->margin();
    n.Room = l->contentsRect().adjusted(m, m, -m, -m);
    if (l->indent() > 0) {
        n.Room.adjust(l->indent(), 0, 0, 0);
    }
    n.Align = l->alignment();
    const QString text = l->text();
    const bool rich = l->textFormat() == Qt::RichText ||
                      (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (rich) {
        QTextDocument doc;
        doc.setDefaultFont(l->font());
        doc.setDocumentMargin(0);
        doc.setHtml(text);
        if (l->wordWrap()) {
            doc.setTextWidth(n.Room.width());
            n.Width = static_cast<int>(std::ceil(doc.idealWidth()));
            n.Height = static_cast<int>(std::ceil(doc.size().height()));
        } else {
            n.Width = static_cast<int>(std::ceil(doc.idealWidth()));
            n.Height = static_cast<int>(std::ceil(doc.size().height()));
        }
        return n;
    }
    const QFontMetrics fm(l->font());
    if (l->wordWrap()) {
        const QRect br = fm.boundingRect(QRect(0, 0, n.Room.width(), 100000),
                                         Qt::TextWordWrap | Qt::AlignLeft, text);
        n.Width = br.width();
        n.Height = br.height();
    } else {
        n.Width = Text_Width(fm, text);
        n.Height = fm.height() * Line_Count(text);
    }
    return n;
}

inline Need Button_Need(const QAbstractButton* b) {
    Need n;
    const QFontMetrics fm(b->font());
    const bool icon = !b->icon().isNull();
    const int icon_room = icon ? b->iconSize().width() + 4 : 0;
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(b)) {
        contents = QStyle::SE_CheckBoxContents;
        n.Align = Qt::AlignLeft | Qt::AlignVCenter;
    } else if (qobject_cast<const QRadioButton*>(b)) {
        contents = QStyle::SE_RadioButtonContents;
        n.Align = Qt::AlignLeft | Qt::AlignVCenter;
    } else {
        if (auto* p = qobject_cast<const QPushButton*>(b)) {
            if (p->isFlat()) {
                opt.features |= QStyleOptionButton::Flat;
            }
            if (p->isDefault()) {
                opt.features |= QStyleOptionButton::DefaultButton;
            }
            if (p->menu()) {
                opt.features |= QStyleOptionButton::HasMenu;
            }
        }
        n.Align = Qt::AlignCenter;
    }
    n.Room = b->style()->subElementRect(contents, &opt, b);
    if (b->property("kt_wrap").toBool()) {
        const QRect br =
            fm.boundingRect(QRect(0, 0, std::max(1, n.Room.width() - icon_room), 100000),
                            Qt::TextWordWrap | Qt::AlignLeft, b->text());
        n.Width = br.width() + icon_room;
        n.Height = br.height();
    } else {
        n.Width = Text_Width(fm, b->text()) + icon_room;
        n.Height = fm.height() * Line_Count(b->text());
    }
    if (icon) {
        n.Height = std::max(n.Height, b->iconSize().height());
    }
    return n;
}

inline Need Group_Title_Need(const QGroupBox* g) {
    Need n;
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    opt.lineWidth = 1;
    opt.textAlignment = g->alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (g->isCheckable()) {
        opt.subControls |= QStyle::SC_GroupBoxCheckBox;
    }
    if (g->isFlat()) {
        opt.features |= QStyleOptionFrame::Flat;
    }
    const QRect label =
        g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
    const QFontMetrics fm(g->font());
    // The style lays the title out by what it draws: blanks at its end draw
    // nothing and get no room (titles are written with a blank on each side).
    QString drawn = g->title();
    while (!drawn.isEmpty() && drawn.back().isSpace()) {
        drawn.chop(1);
    }
    n.Width = fm.horizontalAdvance(drawn);
    n.Height = fm.height();
    // The title goes where the style puts it, but never past the box's edges.
    n.Room = label.intersected(g->rect());
    n.Align = Qt::AlignLeft | Qt::AlignVCenter;
    return n;
}

/// How `w`'s text fits, or an empty string.
inline QString Problem(const QWidget* w, const QString& text, const Need& n) {
    const auto describe = [&](const QString& what, int needed, int available) {
        return QStringLiteral("%1 \"%2\" (%3): %4 needs %5, has %6")
            .arg(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                           : w->objectName(),
                 text, QString::fromLatin1(w->metaObject()->className()), what)
            .arg(needed)
            .arg(available);
    };
    if (n.Width > n.Room.width() + 1) {
        return describe(QStringLiteral("width"), n.Width, n.Room.width());
    }
    if (n.Height > n.Room.height() + 2) {
        return describe(QStringLiteral("height"), n.Height, n.Room.height());
    }
    // The text's place must lie inside every parent up to the window, and no
    // control created after it (so drawn above it) may cover it.
    QRect place = Aligned(n.Room, QSize(n.Width, std::min(n.Height, n.Room.height())), n.Align);
    place.adjust(1, 1, -1, -1); // anti-aliasing at the edges
    // A group box's title must not run under the controls inside the box.
    if (qobject_cast<const QGroupBox*>(w)) {
        for (const QWidget* inside : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (inside->isVisibleTo(w) && Covers(inside) && inside->geometry().intersects(place)) {
                return QStringLiteral("%1 \"%2\": title under %3")
                    .arg(w->objectName(), text, inside->objectName());
            }
        }
    }
    const QWidget* child = w;
    QRect in_parent = place.translated(w->pos());
    for (const QWidget* parent = w->parentWidget(); parent && !child->isWindow();
         parent = parent->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea*>(parent->parentWidget())) {
            break; // scrolled contents: the scroll bars reach them
        }
        if (!parent->rect().contains(in_parent)) {
            return QStringLiteral("%1 \"%2\": cut by its parent %3 (text at %4,%5 %6x%7, parent "
                                  "%8x%9)")
                .arg(w->objectName(), text, parent->objectName())
                .arg(in_parent.x())
                .arg(in_parent.y())
                .arg(in_parent.width())
                .arg(in_parent.height())
                .arg(parent->width())
                .arg(parent->height());
        }
        const QObjectList& siblings = parent->children();
        const qsizetype own = siblings.indexOf(const_cast<QWidget*>(child));
        for (qsizetype i = 0; i < siblings.size(); ++i) {
            auto* other = qobject_cast<QWidget*>(siblings[i]);
            if (i == own || !other || other->isWindow() || !other->isVisibleTo(parent)) {
                continue;
            }
            // A control drawn above the text hides it; one drawn below it has
            // the text written over it. Two labels must not write over each
            // other's texts.
            bool overlaps = Covers(other) && other->geometry().intersects(in_parent);
            if (auto* l = qobject_cast<QLabel*>(other); l && child == w && !l->text().isEmpty()) {
                const Need n = Label_Need(l);
                QRect its =
                    Aligned(n.Room, QSize(n.Width, std::min(n.Height, n.Room.height())), n.Align)
                        .adjusted(1, 1, -1, -1)
                        .translated(l->pos());
                // A line's box includes room for descenders and accents
                // that few letters use: a sliver of overlap is no collision.
                const QRect both = its.intersected(in_parent);
                overlaps = both.width() > 3 && both.height() > 3;
            }
            if (overlaps) {
                return QStringLiteral("%1 \"%2\": overlaps %3")
                    .arg(w->objectName(), text, other->objectName());
            }
        }
        in_parent.translate(parent->pos());
        child = parent;
    }
    return {};
}

/// Column captions: each section as wide as its caption and the style's
/// margins, in the font it is drawn with (bold where the header highlights the
/// current column).
inline void Check_Header(const QHeaderView* h, QSet<QString>& found) {
    if (h->orientation() != Qt::Horizontal || h->model() == nullptr) {
        return;
    }
    const auto* view = qobject_cast<const QAbstractItemView*>(h->parentWidget());
    const QModelIndex current = view ? view->currentIndex() : QModelIndex();
    const int margins = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    for (int s = 0; s < h->count(); ++s) {
        const QString caption = h->model()->headerData(s, Qt::Horizontal).toString();
        QFont font = h->font();
        const bool highlighted =
            h->highlightSections() &&
            ((current.isValid() && current.column() == s) ||
             (view && view->selectionModel() &&
              view->selectionModel()->columnIntersectsSelection(s, view->rootIndex())));
        font.setBold(font.bold() || highlighted);
        const int needed = Text_Width(QFontMetrics(font), caption);
        const int available = h->sectionSize(s) - margins;
        if (!h->isSectionHidden(s) && !caption.isEmpty() && needed > available) {
            found.insert(QStringLiteral("%1 column %2 \"%3\"%4: width needs %5, has %6")
                             .arg(h->parentWidget()->objectName())
                             .arg(s)
                             .arg(caption)
                             .arg(highlighted ? QStringLiteral(" (current)") : QString())
                             .arg(needed)
                             .arg(available));
        }
    }
}

/// True when `w` lies wholly outside one of its parents (as the rows of a
/// collapsed group do), so that nothing of it is ever seen.
inline bool Outside_A_Parent(const QWidget* w, const QWidget* window) {
    QRect r(QPoint(0, 0), w->size());
    for (const QWidget* p = w; p != window && p->parentWidget() != nullptr;
         p = p->parentWidget()) {
        const QWidget* parent = p->parentWidget();
        if (qobject_cast<const QAbstractScrollArea*>(parent->parentWidget())) {
            return false; // scrolled contents: the scroll bars reach them
        }
        r = r.translated(p->pos()) & parent->rect();
        if (r.isEmpty()) {
            return true;
        }
    }
    return false;
}

inline void Check_Visible(QWidget* window, QSet<QString>& found) {
    const QRect shown = window->rect();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->isWindow() || w->window() != window) {
            continue;
        }
        if (!shown.intersects(QRect(w->mapTo(window, QPoint(0, 0)), w->size())) ||
            Outside_A_Parent(w, window)) {
            continue; // placed outside the window or a parent: never seen
        }
        if (!qobject_cast<QHeaderView*>(w) &&
            qobject_cast<QAbstractScrollArea*>(w->parentWidget() ? w->parentWidget()->parentWidget()
                                                                 : nullptr)) {
            continue; // editors inside a grid or list
        }
        QString problem;
        if (auto* bar = qobject_cast<QTabBar*>(w)) {
            // Tabs: all within the bar (none pushed behind scroll buttons),
            // each as wide as its caption, or shortened with the caption as hint.
            const QFontMetrics fm(bar->font());
            const int space = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
            for (int i = 0; i < bar->count(); ++i) {
                const QString caption = bar->tabText(i);
                const QRect tab = bar->tabRect(i);
                const bool shortened =
                    bar->elideMode() != Qt::ElideNone && bar->tabToolTip(i) == caption;
                const int needed = fm.horizontalAdvance(caption) + space;
                if (tab.right() > bar->width() || (!shortened && needed > tab.width())) {
                    found.insert(QStringLiteral("%1 tab %2 \"%3\": width needs %4, has %5 "
                                                "(bar %6)")
                                     .arg(bar->parentWidget()->objectName())
                                     .arg(i)
                                     .arg(caption)
                                     .arg(needed)
                                     .arg(tab.width())
                                     .arg(bar->width()));
                }
            }
            continue;
        }
        if (auto* h = qobject_cast<QHeaderView*>(w)) {
            Check_Header(h, found);
            continue;
        }
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->text().isEmpty() || !l->pixmap().isNull()) {
                continue;
            }
            problem = Problem(l, l->text(), Label_Need(l));
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (b->text().isEmpty() || qobject_cast<QToolButton*>(b)) {
                continue;
            }
            problem = Problem(b, b->text(), Button_Need(b));
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            if (g->title().isEmpty()) {
                continue;
            }
            problem = Problem(g, g->title(), Group_Title_Need(g));
        }
        if (!problem.isEmpty()) {
            found.insert(problem);
        }
    }
}

} // namespace fit_detail

/// One line per text of `window` (shown) that does not fit, for every page of
/// its tab widgets; the tabs are left on their first pages' current ones.
inline QStringList Clipped_Texts(QWidget* window) {
    QSet<QString> found;
    fit_detail::Check_Visible(window, found);
    // Every column of every grid shown with a cell of it current.
    for (QTableView* grid : window->findChildren<QTableView*>()) {
        QAbstractItemModel* model = grid->model();
        if (!grid->isVisibleTo(window) || model == nullptr || model->rowCount() == 0) {
            continue;
        }
        const QModelIndex was = grid->currentIndex();
        for (int c = 0; c < model->columnCount(); ++c) {
            grid->setCurrentIndex(model->index(0, c));
            fit_detail::Check_Header(grid->horizontalHeader(), found);
        }
        grid->setCurrentIndex(was);
    }
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        const int current = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->isTabEnabled(i) && i != current) {
                tabs->setCurrentIndex(i);
                fit_detail::Check_Visible(window, found);
            }
        }
        tabs->setCurrentIndex(current);
    }
    QStringList out(found.begin(), found.end());
    out.sort();
    return out;
}

} // namespace kt::test
