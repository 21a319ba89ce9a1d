// Running out of memory inside an event handler becomes an error box.

#include "common/application.h"
#include "common/recording_messages.h"
#include "common/ui_text.h"
#include "texts/text_table.h"

#include <QEvent>
#include <QTest>

#include <new>

namespace {

// Throws std::bad_alloc for each QEvent::User and hands other events on to QObject. The count goes
// up before the throw, so a delivery that fails is still counted.
class Hungry : public QObject {
public:
    int handled = 0;
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) {
            ++handled;
            throw std::bad_alloc();
        }
        return QObject::event(e);
    }
};

} // namespace

class Application_Test : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { kt::Texts().Load_Default_Texts(); }

    void outOfMemoryInAHandlerIsShownAndTheProgramGoesOn() {
        kt::ui::Recording_Messages messages;
        Hungry h;
        QEvent direct(QEvent::User);
        // sendEvent runs the handler inside the call, so its event may live on the stack.
        // postEvent queues the next one and takes ownership of it, and processEvents then delivers
        // it.
        QCoreApplication::sendEvent(&h, &direct);
        QCoreApplication::postEvent(&h, new QEvent(QEvent::User));
        QCoreApplication::processEvents();
        QCOMPARE(h.handled, 2);
        QCOMPARE(messages.Errors(), QStringList({kt::ui::Txt_Q(kt::ui::Text_Out_Of_Memory),
                                                 kt::ui::Txt_Q(kt::ui::Text_Out_Of_Memory)}));
        // An empty text would match itself in the comparison above.
        QVERIFY(!kt::ui::Txt_Q(kt::ui::Text_Out_Of_Memory).trimmed().isEmpty());
    }
};

int main(int argc, char** argv) {
    // QTEST_MAIN would create a plain Qt application, which does not turn an exception from a
    // handler into a message.
    kt::ui::Configurator_Application app(argc, argv);
    Application_Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "application_test.moc"
