#pragma once
// The message seam: every window shows its errors and asks its questions
// through these functions, never through QMessageBox itself. The default
// handler shows modal boxes; tests install a handler of their own (see
// Recording_Messages) that records the texts and answers from a queue.

#include <QString>

class QWidget;

namespace kt::ui {

enum class Message_Kind { Error, Question, Information };

class Message_Handler {
public:
    virtual ~Message_Handler() = default;
    /// Error box: error symbol and a single OK button.
    virtual void Show_Error(QWidget* parent, const QString& text) = 0;
    /// Information box: information symbol and a single OK button.
    virtual void Show_Information(QWidget* parent, const QString& text) = 0;
    /// Confirmation box with Yes and No; true for Yes.
    virtual bool Ask_Yes_No(QWidget* parent, const QString& text) = 0;
};

void Show_Error(QWidget* parent, const QString& text);
void Show_Information(QWidget* parent, const QString& text);
bool Ask_Yes_No(QWidget* parent, const QString& text);

/// Installs `handler` (nullptr: the modal boxes again) and returns the handler
/// that was installed before, so that it can be put back.
Message_Handler* Set_Message_Handler(Message_Handler* handler);

} // namespace kt::ui
