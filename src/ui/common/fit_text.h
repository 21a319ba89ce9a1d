#pragma once
// Texts that must fit the controls a window places in pixels, whatever the
// language: a text that does not fit at the control's own font is drawn in a
// somewhat smaller font, broken onto more lines where the control has the
// height, and only as the last resort shortened with "…", the whole text then
// being the control's hint. A text that fits is shown exactly as it stands.

#include <QIcon>
#include <QPushButton>
#include <QString>

class QAbstractButton;
class QHeaderView;
class QLabel;
class QPainter;
class QTabWidget;

namespace kt::ui {

/// The smallest font a text is shrunk to, as a share of the control's own.
inline constexpr double Smallest_Font_Share = 0.75;

/// Room between a button's icon and its caption.
inline constexpr int Icon_Caption_Gap = 4;

/// Draws `icon` at `size` at the left of `contents`, centred in height, and
/// returns the part of `contents` right of it (and of the gap) for the caption;
/// all of `contents` when there is no icon.
QRect Draw_Icon_At_Left(QPainter* painter, const QRect& contents, const QIcon& icon, QSize size,
                        QIcon::Mode mode);

/// Shows `text` on one line of `label` within its width (shrunk unless
/// `shrink` is false, then shortened at `mode`'s place with the whole text as
/// hint).
void Fit_Label_Text(QLabel* label, const QString& text, Qt::TextElideMode mode = Qt::ElideRight,
                    bool shrink = true);
/// Fits the text last given to Fit_Label_Text again (after a resize).
void Refit_Label_Text(QLabel* label);

/// Shows `text` in `label` at (left, centre_y - height / 2): on one line when
/// it fits `max_width`, else word-wrapped at that width in at most
/// `max_height` pixels, shrinking the font where a word or the lines still
/// do not fit.
void Fit_Label_Lines(QLabel* label, const QString& text, int left, int centre_y, int max_width,
                     int max_height);

/// Shows `text` in `label` at the design place `place` when it fits there at
/// the label's own font; else as Fit_Label_Lines does, centred on the
/// place's line and at most `max_height` high.
void Fit_Label_Into(QLabel* label, const QString& text, const QRect& place, int max_height);

/// Shows `text` on `button` (a push button, check box or radio button) in its
/// own font when it fits the button's room for text, else in a smaller font;
/// fitted again whenever the button is resized.
void Fit_Button_Text(QAbstractButton* button, const QString& text);

/// Keeps every section of `header` at least as wide as its text and the
/// style's margins, now and after every change of a header text (a section
/// only grows; the user may still narrow it by hand).
void Keep_Header_Texts_Whole(QHeaderView* header);

/// Keeps the tabs of `tabs` within its width: their captions in a smaller
/// font where they do not fit, else shortened with the whole caption as the
/// tab's hint. Call after the captions change.
void Fit_Tab_Texts(QTabWidget* tabs);

/// A push button whose caption, when one line does not fit, is drawn on two
/// lines (at the left beside its icon), in a smaller font if need be. The
/// caption itself (text()) is never changed.
class Wrapping_Button : public QPushButton {
    Q_OBJECT
public:
    explicit Wrapping_Button(QWidget* parent = nullptr);
    /// Sets the caption and chooses one line or two and the font.
    void Set_Caption(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Fit();
    /// Where the caption and the icon go.
    QRect Contents() const;
};

} // namespace kt::ui
