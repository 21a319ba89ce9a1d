#pragma once
// Test helper: asks a question through the message seam's real boxes (no
// recording handler may be installed) and returns the texts of the box's
// buttons, accelerator marks removed, sorted; answers No.

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <functional>

#include "common/messages.h"

namespace kt::test {

inline QStringList Question_Buttons() {
    QStringList texts;
    int tries = 0;
    std::function<void()> answer = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr && ++tries < 200) {
            QTimer::singleShot(10, answer);
            return;
        }
        if (box == nullptr) {
            // Never shown: close whatever is modal so that the test goes on and fails.
            if (QWidget* w = QApplication::activeModalWidget()) {
                w->close();
            }
            return;
        }
        for (QAbstractButton* b : box->buttons()) {
            texts << b->text().remove(QLatin1Char('&'));
        }
        box->button(QMessageBox::No)->click();
    };
    QTimer::singleShot(0, answer);
    kt::ui::Ask_Yes_No(nullptr, QStringLiteral("?"));
    texts.sort();
    return texts;
}

} // namespace kt::test
