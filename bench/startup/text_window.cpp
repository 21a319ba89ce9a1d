// The second reference of the start-up benchmark: a plain Qt Widgets window of
// the main window's size holding the main window's English texts at its fonts
// and places (plain labels and push buttons, no pictures, no program). What it
// costs beyond the bare window is what drawing those texts costs in Qt, before
// the configurator does anything of its own.

#include "common/quit_after_paint.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace {

/// The main window's font: Verdana where installed, else DejaVu Sans.
QFont Window_Font(int pixel_size, bool bold) {
    static const QStringList families =
        QFontDatabase::families().contains(QStringLiteral("Verdana"), Qt::CaseInsensitive)
            ? QStringList{QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")}
            : QStringList{QStringLiteral("DejaVu Sans")};
    QFont f;
    f.setFamilies(families);
    f.setPixelSize(pixel_size);
    f.setBold(bold);
    return f;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(694, 396);
    window.setWindowTitle(QStringLiteral("text window"));

    auto label = [&window](const char* text, int x, int y, int px, bool bold) {
        auto* l = new QLabel(QString::fromUtf8(text), &window);
        l->setFont(Window_Font(px, bold));
        l->move(x, y);
        l->adjustSize();
    };
    label("KT30418", 16, 8, 32, true);
    label("BACnet Master / Modbus Slave - Converter", 16, 42, 11, true);
    label("Begin", 16, 84, 11, true);
    label("Opened Configuration of the Converter :", 87, 75, 11, false);
    label("Example_Riverside_Office", 87, 88, 11, true);
    const char* steps[] = {"Step 1", "Step 2", "Step 3", "Step 4"};
    for (int i = 0; i < 4; ++i) {
        label(steps[i], 16, 128 + 44 * i, 11, true);
    }
    struct Button {
        const char* Text;
        int X;
        int Y;
    };
    const Button buttons[] = {{"New Configuration", 80, 112},
                              {"Open Configuration", 258, 112},
                              {"Set Communication", 80, 156},
                              {"Set BACnet Access", 80, 200},
                              {"Update Device", 80, 244}};
    for (const Button& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.Text), &window);
        button->setFont(Window_Font(11, true));
        button->setGeometry(b.X, b.Y, 170, 36);
    }
    label("www.trelvan.example", 565, 260, 11, false);

    kt::ui::Quit_After_First_Paint::Install_If_Asked(&window);
    window.show();
    return QApplication::exec();
}
