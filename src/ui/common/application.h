#pragma once
// The desktop program's application object. Running out of memory in any event
// handler (reading a huge file, building a long list) becomes an error box and the
// program goes on, instead of ending with an uncaught exception.

#include <QApplication>

namespace kt::ui {

/// Text of the error box shown when memory runs out.
inline constexpr int Text_Out_Of_Memory = 2690;

class Configurator_Application : public QApplication {
public:
    Configurator_Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

/// Shows text 2690 in an error box (once at a time).
void Report_Out_Of_Memory();

} // namespace kt::ui
