#pragma once
// The base of every dialog window: the common look and the text table.
//
// Look: background RGB 248, 247, 237; a 69-pixel title panel P_Title across the
// top with the software code (L_SW_Code, large grey letters) and the window's
// description under it (L_SW_Desc); a 40-pixel button panel P_Button across the
// bottom. A window places its own controls in pixels (setGeometry, client
// coordinates) and sizes itself with Set_Client_Size, which also keeps the two
// panels across the full width.
//
// Texts: a window declares once which control shows which text of the text
// table (Bind_Text, Bind_Hint, Bind_Setter); Set_Lang applies them all, at
// creation and again after every change of language.
//
// Showing: Run() calls FormShow() (reload the window's values; false when they
// cannot be loaded, after the window has shown the error) and then runs the
// window modally, centred on the screen. Tests call FormShow() and show().
//
// Small screens: a window whose client size does not fit the free area of its
// screen takes the room there is. A window with a fill control (Allow_Resize)
// just opens smaller; any other window keeps its layout in a scrolled content
// (Content()) with the button panel fixed at the bottom, so OK and Cancel stay
// in sight. Every showing places the window wholly on the screen and chains
// Tab through the controls that can be seen (tab_order.h).

#include <functional>
#include <vector>

#include <QColor>
#include <QDialog>
#include <QSize>
#include <QString>

class QLabel;
class QPushButton;
class QScreen;
class QScrollArea;
class QWidget;

namespace kt::ui {

inline constexpr int Title_Panel_Height = 69;
inline constexpr int Button_Panel_Height = 40;
inline QColor Window_Color() {
    return QColor(248, 247, 237);
}

class TF_Base_Dialog : public QDialog {
    Q_OBJECT
public:
    explicit TF_Base_Dialog(QWidget* parent = nullptr);

    /// The software code that new windows show in L_SW_Code; "KT30418" until
    /// the program sets it at start.
    static void Set_Default_SW_Code(const QString& code);
    static QString Default_SW_Code();

    /// Applies every declared text of the current text table.
    virtual void Set_Lang();

    /// Loads the window's values before each showing; false when the window
    /// must not open (the window has shown why).
    virtual bool FormShow() { return true; }

    /// FormShow, then the modal run centred on the screen; Rejected when
    /// FormShow refused.
    int Run();

    QWidget* P_Title;
    QLabel* L_SW_Code;
    QLabel* L_SW_Desc;
    QWidget* P_Button;

    /// The client size the window's layout asks for (Set_Client_Size); the
    /// window itself may be smaller on a small screen.
    QSize Client_Size() const { return client_; }
    /// The widget that holds the window's controls in client coordinates: the
    /// window itself, or the scrolled content when the layout did not fit.
    QWidget* Content();
    /// The room a window may take on `screen`: its free area less the frame.
    static QSize Room_On_Screen(const QWidget* window, const QScreen* screen);
    /// Moves `window` so that it lies wholly on its screen's free area: centred
    /// when `centre`, else only as far as needed.
    static void Place_On_Screen(QWidget* window, bool centre);

protected:
    /// The text `index` goes to `w`: the window title for the window itself,
    /// the title of a group box, the text of a label, button or check box.
    void Bind_Text(QWidget* w, int index);
    /// The text `index` goes to the label `l` and is fitted into the label's
    /// place as it is now: a smaller font where the text is too long, then
    /// (`lines`) a second line centred on the label's line, else shortened
    /// with the whole text as hint (fit_text.h).
    void Bind_Fitted_Text(QLabel* l, int index, bool lines);
    /// The text `index` becomes the tool tip (hint) of `w`.
    void Bind_Hint(QWidget* w, int index);
    /// Any other use of a text (column headers, list items...).
    void Bind_Setter(std::function<void(const QString&)> set, int index);

    /// A button of the bottom panel: named `name`, at `left`, 6 pixels below the
    /// panel's top; it never becomes the default button.
    QPushButton* Add_Panel_Button(const char* name, int left, int width, int height = 28);

    /// The client size the window opens with; fixed unless Allow_Resize was
    /// called. The title and button panels follow the width.
    void Set_Client_Size(int width, int height);
    /// The window may be resized and maximised; `fill` (the window's grid or
    /// tabs) keeps its top and takes the room down to the button panel. Call
    /// before Set_Client_Size.
    void Allow_Resize(QWidget* fill);
    /// The height of the bottom panel when the window's own buttons stand a
    /// little higher than the usual 40 pixels; call before Set_Client_Size.
    void Set_Button_Panel_Height(int height) { button_panel_height_ = height; }

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    /// Enter presses the focused push button, else the window's OK button
    /// (Btn_OK) when it has one; otherwise it does nothing.
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Text_Binding {
        std::function<void(const QString&)> Set;
        int Index;
    };
    void Place_Panels(int width, int height);
    /// Sizes the window for the client size and its screen (see above).
    void Fit_To_Screen();
    /// Moves every control of the window into the scrolled content.
    void Move_Into_Content();

    std::vector<Text_Binding> texts_;
    QWidget* fill_ = nullptr;
    QSize client_;
    int button_panel_height_ = Button_Panel_Height;
    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
};

} // namespace kt::ui
