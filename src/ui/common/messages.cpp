#include "messages.h"

#include <QMessageBox>
#include <QWidget>

namespace kt::ui {

namespace {

QString Caption_Of(QWidget* parent) {
    return parent != nullptr ? parent->window()->windowTitle() : QString();
}

class Box_Messages final : public Message_Handler {
public:
    void Show_Error(QWidget* parent, const QString& text) override {
        QMessageBox box(QMessageBox::Critical, Caption_Of(parent), text, QMessageBox::Ok, parent);
        box.exec();
    }
    void Show_Information(QWidget* parent, const QString& text) override {
        QMessageBox box(QMessageBox::Information, Caption_Of(parent), text, QMessageBox::Ok, parent);
        box.exec();
    }
    bool Ask_Yes_No(QWidget* parent, const QString& text) override {
        QMessageBox box(QMessageBox::Question, Caption_Of(parent), text, QMessageBox::Yes | QMessageBox::No,
                        parent);
        box.setDefaultButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    }
};

Box_Messages Boxes;
Message_Handler* Current = &Boxes;

} // namespace

void Show_Error(QWidget* parent, const QString& text) {
    Current->Show_Error(parent, text);
}

void Show_Information(QWidget* parent, const QString& text) {
    Current->Show_Information(parent, text);
}

bool Ask_Yes_No(QWidget* parent, const QString& text) {
    return Current->Ask_Yes_No(parent, text);
}

Message_Handler* Set_Message_Handler(Message_Handler* handler) {
    Message_Handler* previous = Current;
    Current = handler ? handler : &Boxes;
    return previous;
}

} // namespace kt::ui
