// The main window's button look draws what the style sheet it replaced drew: the
// same frame, colours, padding, icon and caption in every state, up to the
// antialiasing of the rounded corners.

#include "shell/main_window_look.h"
#include "shell/step_icons.h"

#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QtTest>

#include <algorithm>
#include <cstdlib>

using namespace kt::ui;

namespace {

// The style sheet the look replaced, as the reference.
const char* const Reference_Style = R"(
QPushButton[kt_step="true"] {
    color: #33414f;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #ebe8da);
    border: 1px solid #b8b2a0;
    border-radius: 5px;
    padding: 0px 10px;
    text-align: left;
}
QPushButton[kt_step="true"]:hover {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #f3f0e2);
    border: 1px solid #5f8fbf;
}
QPushButton[kt_step="true"]:pressed { background: #e2ddca; }
QPushButton[kt_step="true"]:focus { border: 1px solid #5f8fbf; }
QPushButton[kt_picture="true"] {
    background: transparent;
    border: 1px solid transparent;
    border-radius: 8px;
}
QPushButton[kt_picture="true"]:hover {
    background: rgba(255, 255, 255, 170);
    border: 1px solid #c9c3ae;
}
QPushButton[kt_picture="true"]:pressed { background: #e2ddca; }
)";

struct Difference {
    int Pixels = 0; // pixels with a channel more than 3 % off
    // The largest channel difference of all pixels, including those too small to be counted above.
    // It serves the failure message.
    int Largest = 0;
};

// Walks over the size of `a`, so `b` must be at least as large; the test compares the sizes first.
// Alpha is left out, as both images are opaque.
Difference Compare(const QImage& a, const QImage& b) {
    Difference d;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            // The worst of the three channels decides. Colours (100, 50, 20) and (104, 61, 20) are
            // 4, 11 and 0 apart, which gives 11 and counts the pixel, since 8 of 255 is about 3 %.
            const int off = std::max({std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                                      std::abs(p.blue() - q.blue())});
            d.Largest = std::max(d.Largest, off);
            d.Pixels += off > 8 ? 1 : 0;
        }
    }
    return d;
}

enum class State { Normal, Hover, Pressed, Focus };

// Makes the protected initStyleOption public, so that Draw can take the button's own option and
// then set the state in it.
class Button : public QPushButton {
public:
    using QPushButton::QPushButton;
    using QPushButton::initStyleOption;
};

/// A button of `kind` drawn by its style in `state`, over the main window's
/// background.
QImage Draw(bool with_look, Main_Window_Look::Kind kind, State state) {
    QWidget window;
    window.resize(200, 60);
    auto* b = new Button(&window);
    const bool step = kind == Main_Window_Look::Kind::Step;
    if (with_look) {
        Main_Window_Look::Apply(b, kind);
    } else {
        // The sheet's selectors match on this property, so it is set before the sheet is applied.
        b->setProperty(step ? "kt_step" : "kt_picture", true);
        window.setStyleSheet(QString::fromUtf8(Reference_Style));
    }
    b->resize(step ? 170 : 50, step ? 36 : 50);
    const int icon = step ? 22 : 34;
    b->setIcon(QIcon(Draw_Step_Picture(step ? Step_Icon::Open : Step_Icon::Info, icon)));
    b->setIconSize(QSize(icon, icon));
    if (step) {
        b->setFont(Verdana_Font(11, true));
        b->setText(QStringLiteral("Open Configuration"));
    }
    // The window is never shown, so polishing has to be asked for. Without it the style might not
    // have prepared the button before its option is read.
    b->ensurePolished();

    QStyleOptionButton opt;
    b->initStyleOption(&opt);
    // Clears whatever the real pointer or focus may have put in, so that only the switch below
    // decides the state.
    opt.state &= ~(QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_HasFocus);
    switch (state) {
    case State::Normal:
        break;
    case State::Hover:
        opt.state |= QStyle::State_MouseOver;
        break;
    case State::Pressed:
        // A pressed button normally has the pointer over it. Both the hover and the pressed rules
        // of the sheet then apply: the later one sets the background, and the hover border stays.
        opt.state |= QStyle::State_Sunken | QStyle::State_MouseOver;
        break;
    case State::Focus:
        opt.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
        break;
    }
    QImage image(b->size(), QImage::Format_RGB32);
    // Picture buttons are transparent or half transparent, so the colour behind them shows through
    // and must be the same for both drawings.
    image.fill(QColor(0xf8, 0xf7, 0xed));
    QPainter p(&image);
    // The style draws the caption with the painter's font, and a painter opened on an image
    // doesn't start with the button's.
    p.setFont(b->font());
    b->style()->drawControl(QStyle::CE_PushButton, &opt, &p, b);
    return image;
}

} // namespace

// Each row draws the same button twice, once with the style sheet and once with the look, and
// compares the pixels. The button is painted straight through its style into an image, so no
// window has to appear and no pointer has to move.
class Main_Window_Look_Test : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this first and then runs the test of the same name once for each row. The
    // enums travel as int, which needs no registration as a meta type. Picture buttons have no
    // focus row because the sheet has no focus rule for them.
    void every_state_looks_as_the_style_sheet_did_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("state");
        const auto step = static_cast<int>(Main_Window_Look::Kind::Step);
        const auto picture = static_cast<int>(Main_Window_Look::Kind::Picture);
        QTest::newRow("step") << step << static_cast<int>(State::Normal);
        QTest::newRow("step hover") << step << static_cast<int>(State::Hover);
        QTest::newRow("step pressed") << step << static_cast<int>(State::Pressed);
        QTest::newRow("step focus") << step << static_cast<int>(State::Focus);
        QTest::newRow("picture") << picture << static_cast<int>(State::Normal);
        QTest::newRow("picture hover") << picture << static_cast<int>(State::Hover);
        QTest::newRow("picture pressed") << picture << static_cast<int>(State::Pressed);
    }

    void every_state_looks_as_the_style_sheet_did() {
        QFETCH(int, kind);
        QFETCH(int, state);
        const auto k = static_cast<Main_Window_Look::Kind>(kind);
        const auto s = static_cast<State>(state);
        const QImage reference = Draw(false, k, s);
        const QImage look = Draw(true, k, s);
        QVERIFY(!look.isNull() && !reference.isNull());
        QCOMPARE(look.size(), reference.size());
        const Difference d = Compare(reference, look);
        // Only the antialiased corners may differ by more than 3 %: a few pixels
        // at each of the four.
        QVERIFY2(d.Pixels <= 40, qPrintable(QStringLiteral("%1 pixels differ, by up to %2")
                                               .arg(d.Pixels)
                                               .arg(d.Largest)));
        // The states differ from each other, so the comparison can tell them apart.
        if (s != State::Normal) {
            // Uses the same limit of 40 as above, so a look that ignored the state would fail
            // here. Even focus, which changes just the border, passes easily: a button of 170 by
            // 36 has about 2 * (170 + 36) - 4 = 408 border pixels, and their red goes from 184 to
            // 95.
            QVERIFY(Compare(Draw(true, k, State::Normal), look).Pixels > 40);
        }
    }
};

QTEST_MAIN(Main_Window_Look_Test)
#include "main_window_look_test.moc"
