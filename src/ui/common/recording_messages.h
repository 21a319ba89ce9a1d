#pragma once
// Test helper: while an object lives, every message of the seam is recorded
// instead of shown, and questions are answered from a queue of answers.
// A question asked with an empty queue is answered No and counted in
// Unanswered, so a test can tell an unexpected question from an expected one.

#include <deque>
#include <vector>

#include <QString>
#include <QStringList>

#include "messages.h"

namespace kt::ui {

class Recording_Messages final : public Message_Handler {
public:
    struct Message {
        Message_Kind Kind;
        QString Text;
    };

    Recording_Messages() : previous_(Set_Message_Handler(this)) {}
    ~Recording_Messages() override { Set_Message_Handler(previous_); }
    Recording_Messages(const Recording_Messages&) = delete;
    Recording_Messages& operator=(const Recording_Messages&) = delete;

    /// Queues the answer of the next question (true = Yes).
    void Answer(bool yes) { answers_.push_back(yes); }

    void Show_Error(QWidget*, const QString& text) override {
        Messages.push_back({Message_Kind::Error, text});
    }
    void Show_Information(QWidget*, const QString& text) override {
        Messages.push_back({Message_Kind::Information, text});
    }
    bool Ask_Yes_No(QWidget*, const QString& text) override {
        Messages.push_back({Message_Kind::Question, text});
        if (answers_.empty()) {
            ++Unanswered;
            return false;
        }
        const bool yes = answers_.front();
        answers_.pop_front();
        return yes;
    }

    /// The texts of the recorded messages of one kind, in order.
    QStringList Texts(Message_Kind kind) const {
        QStringList out;
        for (const Message& m : Messages) {
            if (m.Kind == kind) {
                out << m.Text;
            }
        }
        return out;
    }
    QStringList Errors() const { return Texts(Message_Kind::Error); }
    QStringList Questions() const { return Texts(Message_Kind::Question); }

    void Clear() {
        Messages.clear();
        answers_.clear();
        Unanswered = 0;
    }

    std::vector<Message> Messages;
    int Unanswered = 0;

private:
    Message_Handler* previous_;
    std::deque<bool> answers_;
};

} // namespace kt::ui
