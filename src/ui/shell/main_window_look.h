#pragma once
// The look of the main window's own buttons: the step buttons (rounded, a light
// gradient, icon and caption from the left) and the picture buttons (no frame
// until the pointer is over them). A small style set on those buttons only, so
// no other widget (and none of the dialogs the main window owns) pays for it.

#include <QColor>
#include <QProxyStyle>

class QPushButton;

namespace kt::ui {

class Main_Window_Look : public QProxyStyle {
public:
    /// Which look a button takes.
    enum class Kind { Step, Picture };
    /// Gives `button` the look of its kind.
    static void Apply(QPushButton* button, Kind kind);

    /// The step buttons' caption colour.
    static QColor Step_Text_Color() { return QColor(0x33, 0x41, 0x4f); }
    /// Room between a step button's frame and its icon.
    static constexpr int Step_Padding = 10;

    void polish(QWidget* widget) override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget) const override;
};

} // namespace kt::ui
