#pragma once
// The About window: the program's identity, version and manual code, and a link
// to the maker's home page. Its captions come from the text table (read again at
// every showing, so a change of language reaches it); the identity values do not.

#include <QDialog>
#include <QPixmap>

class QLabel;
class QPushButton;

namespace kt::ui {

/// The maker's logo, drawn (a converter's two opposed arrows on a blue tile).
QPixmap Draw_Logo(int size);

class TFAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFAbout(QWidget* parent = nullptr);

    /// Fills the window; every value replaces what the controls held.
    void FormShow();
    /// The captions of the current language; the values' column starts after
    /// the widest caption (at 240 at the least).
    void Set_Lang();
    /// Opens the home page (also the click on the logo).
    void Label4Click();

    QLabel* Image2;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label6;
    QLabel* Label9;
    QLabel* Label3;
    QLabel* Label10;
    QLabel* Label8;
    QLabel* Label12;
    QLabel* Label4;
    QPushButton* LbButton1;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace kt::ui
