#include "tab_order.h"

#include <algorithm>
#include <vector>

#include <QRect>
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

/// The part of `w` the user can see, in `window` coordinates.
QRect Seen_Rect(const QWidget* w, const QWidget* window) {
    QRect seen(w->mapTo(window, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p != nullptr && p != window;
         p = p->parentWidget()) {
        seen &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    }
    return seen & window->rect();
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
        const QRect place = Seen_Rect(w, window);
        const bool visible = w->isVisibleTo(window) && !place.isEmpty();
        if (visible) {
            w->setFocusPolicy(own);
            w->setProperty(Saved_Policy, QVariant());
            seen.push_back({w, QRect(w->mapTo(window, QPoint(0, 0)), w->size())});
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
}

} // namespace kt::ui
