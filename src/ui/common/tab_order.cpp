#include "tab_order.h"

#include <algorithm>
#include <vector>

#include <QRect>
#include <QScrollArea>
#include <QVariant>
#include <QWidget>

namespace kt::ui {

namespace {

constexpr const char* Saved_Policy = "kt_tab_policy";

Qt::FocusPolicy Own_Policy(const QWidget* w) {
    const QVariant saved = w->property(Saved_Policy);
    return saved.isValid() ? static_cast<Qt::FocusPolicy>(saved.toInt()) : w->focusPolicy();
}

/// A control inside another control (the line editor of a combo box, the
/// viewport of a list) follows its owner.
bool Inside_A_Control(const QWidget* w, const QWidget* window) {
    for (const QWidget* p = w->parentWidget(); p != nullptr && p != window;
         p = p->parentWidget()) {
        if (Own_Policy(p) & Qt::TabFocus) {
            return true;
        }
    }
    return false;
}

/// The content of a scroll area: what lies outside its view can be scrolled in.
bool Scrolled_Content(const QWidget* w) {
    const QWidget* viewport = w->parentWidget();
    const auto* area = viewport ? qobject_cast<const QScrollArea*>(viewport->parentWidget())
                                : nullptr;
    return area != nullptr && area->widget() == w;
}

/// The part of `w` the user can see, or scroll into view, in the coordinates of
/// `window`'s layout (as if nothing were scrolled).
QRect Seen_Rect(const QWidget* w, const QWidget* window) {
    QRect seen(QPoint(0, 0), w->size());
    const QWidget* p = w;
    for (; p != window && !Scrolled_Content(p); p = p->parentWidget()) {
        const QWidget* parent = p->parentWidget();
        if (parent == nullptr) {
            return QRect();
        }
        seen.translate(p->pos());
        seen &= parent->rect();
    }
    return seen;
}

/// Where `w` lies in the layout: the order of the chain.
QRect Layout_Place(const QWidget* w, const QWidget* window) {
    QRect place(QPoint(0, 0), w->size());
    bool last = false;
    for (const QWidget* p = w; p != nullptr && p != window; p = p->parentWidget()) {
        last = last || p->property(Tab_Last_Property).toBool();
        if (Scrolled_Content(p)) {
            break;
        }
        place.translate(p->pos());
    }
    if (last) {
        place.translate(0, 1 << 20);
    }
    return place;
}

/// A focus on a control that cannot be seen goes to the nearest one that can: a
/// control of the innermost group that still shows one, else the first of the
/// window.
template <typename Items> void Keep_Focus_In_Sight(QWidget* window, const Items& ordered) {
    QWidget* focus = window->focusWidget();
    if (focus == nullptr || ordered.empty()) {
        return;
    }
    if (!window->isAncestorOf(focus) ||
        (focus->isVisibleTo(window) && !Seen_Rect(focus, window).isEmpty())) {
        return;
    }
    for (QWidget* group = focus->parentWidget(); group != nullptr;
         group = group == window ? nullptr : group->parentWidget()) {
        for (const auto& item : ordered) {
            if (group->isAncestorOf(item.Widget) && item.Widget->isEnabled()) {
                item.Widget->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
    }
}

} // namespace

void Order_Tab_By_Layout(QWidget* window) {
    struct Item {
        QWidget* Widget;
        QRect Place;
    };
    std::vector<Item> seen;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const Qt::FocusPolicy own = Own_Policy(w);
        if (!(own & Qt::TabFocus) || w->isWindow() || Inside_A_Control(w, window)) {
            continue;
        }
        // A hidden control keeps its place (Tab passes over it while it is
        // hidden, and finds it when it shows, as on another page of tabs); a
        // shown one that cannot be seen leaves the chain.
        const bool shown = w->isVisibleTo(window);
        if (!shown || !Seen_Rect(w, window).isEmpty()) {
            w->setFocusPolicy(own);
            w->setProperty(Saved_Policy, QVariant());
            if (shown) {
                seen.push_back({w, Layout_Place(w, window)});
            }
        } else {
            w->setProperty(Saved_Policy, static_cast<int>(own));
            w->setFocusPolicy(static_cast<Qt::FocusPolicy>(own & ~Qt::TabFocus));
        }
    }
    // Rows: a control whose middle lies within the height of the first control
    // of the current row belongs to that row; rows top to bottom, each row left
    // to right.
    std::stable_sort(seen.begin(), seen.end(), [](const Item& a, const Item& b) {
        return a.Place.center().y() < b.Place.center().y();
    });
    std::vector<Item> ordered;
    ordered.reserve(seen.size());
    for (std::size_t i = 0; i < seen.size();) {
        const QRect head = seen[i].Place;
        std::size_t j = i + 1;
        while (j < seen.size() && seen[j].Place.center().y() <= head.bottom()) {
            ++j;
        }
        std::vector<Item> row(seen.begin() + static_cast<std::ptrdiff_t>(i),
                              seen.begin() + static_cast<std::ptrdiff_t>(j));
        std::stable_sort(row.begin(), row.end(),
                         [](const Item& a, const Item& b) { return a.Place.x() < b.Place.x(); });
        ordered.insert(ordered.end(), row.begin(), row.end());
        i = j;
    }
    for (std::size_t i = 1; i < ordered.size(); ++i) {
        QWidget::setTabOrder(ordered[i - 1].Widget, ordered[i].Widget);
    }
    Keep_Focus_In_Sight(window, ordered);
}

} // namespace kt::ui
