// The main window's pictures drawn at build time are the program's drawing, pixel
// for pixel, and the main window shows them as Qt shows the drawing: on a screen
// of ordinary density the pixels built for it are the ones Qt makes of the
// drawing there.

#include "shell/built_pictures.h"
#include "shell/main_window.h"
#include "shell/step_icons.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace kt::ui;

namespace {

/// The pixels a label of the device picture's size paints of `picture` at the
/// density of the test's screen, over transparent pixels.
QImage Shown_By_Label(const QPixmap& picture) {
    QLabel label;
    label.setPixmap(picture);
    label.resize(Device_Picture_Width, Device_Picture_Height);
    // The image is sized in device pixels and given the label's ratio, so painting goes on in the
    // label's own coordinates. At a ratio of 2 it has twice the label's width and height.
    QImage image(label.size() * label.devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(label.devicePixelRatio());
    image.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground keeps the label's background out, so two results
    // differ only where the pictures do.
    label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

struct Icon_Case {
    const char* Name;
    Step_Icon Which;
    int Size;
};

// Step icons are checked at both sizes used here, 34 for the first three and 22 for the others. An
// icon added to the built pictures needs a row here to be compared.
const Icon_Case Icons[] = {
    {"Info", Step_Icon::Info, 34},
    {"Options", Step_Icon::Options, 34},
    {"Close", Step_Icon::Close, 34},
    {"New", Step_Icon::New, 22},
    {"Open", Step_Icon::Open, 22},
    {"Communication", Step_Icon::Communication, 22},
    {"Access", Step_Icon::Access, 22},
    {"Update", Step_Icon::Update, 22},
    {"Other", Step_Icon::Other, 22},
};

} // namespace

// The drawing functions serve as the reference throughout. The built pictures are compared with
// them first directly, then as the main window shows them, and last the device picture is checked
// for its size at two densities.
class Built_Pictures_Test : public QObject {
    Q_OBJECT

private slots:
    void every_built_picture_is_the_drawing() {
        for (const Icon_Case& c : Icons) {
            const std::optional<QPixmap> built = Built_Step_Picture(c.Which, c.Size);
            // An empty result means there is no built picture for this icon and size. It has to be
            // ruled out before the pointer access below.
            QVERIFY2(built, c.Name);
            const QPixmap drawn = Draw_Step_Picture(c.Which, c.Size);
            // A pixmap's size counts device pixels, so equal sizes mean the same picture size only
            // when the ratios agree too.
            QCOMPARE(built->devicePixelRatio(), drawn.devicePixelRatio());
            QCOMPARE(built->size(), drawn.size());
            QVERIFY2(built->toImage() == drawn.toImage(), c.Name);
        }
        const std::optional<QPixmap> device = Built_Device_Picture();
        QVERIFY(device);
        const QPixmap drawn = Draw_Device_Picture(Device_Picture_Width, Device_Picture_Height);
        QCOMPARE(device->devicePixelRatio(), drawn.devicePixelRatio());
        QVERIFY(device->toImage() == drawn.toImage());
    }

    void the_main_window_shows_them() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Has to be set before the window is constructed on the next line, so that the window
        // finds it.
        qputenv("KT30418_APP_DIR", dir.path().toLocal8Bit());
        TFTrelvaneFirmWare w;
        const QPixmap device = Draw_Device_Picture(Device_Picture_Width, Device_Picture_Height);
        // Both pictures go through a label because a label may scale its pixmap to the screen's
        // density. What counts is the pixels shown, not the pixmaps held.
        QVERIFY(Shown_By_Label(w.I_Device->pixmap()) == Shown_By_Label(device));
        const struct {
            QPushButton* Button;
            Step_Icon Which;
            int Size;
        } buttons[] = {{w.Btn_Info, Step_Icon::Info, 34},
                       {w.Btn_New, Step_Icon::New, 22},
                       {w.Btn_CreateBin, Step_Icon::Update, 22},
                       {w.Btn_KNX_Access, Step_Icon::Other, 22},
                       {w.Btn_DMX_Default, Step_Icon::Other, 22}};
        for (const auto& b : buttons) {
            // An icon made from the drawing alone leaves the other density and the greyed look to
            // Qt. The button's icon has to give the same pixels in all four combinations, so a
            // picture built for density 2 must not show up as a sharper one.
            const QIcon drawn(Draw_Step_Picture(b.Which, b.Size));
            const QSize size(b.Size, b.Size);
            // At both densities, and disabled as well as enabled.
            for (const qreal density : {1.0, 2.0}) {
                for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
                    const QImage shown = b.Button->icon().pixmap(size, density, mode).toImage();
                    QVERIFY2(shown == drawn.pixmap(size, density, mode).toImage(),
                             qPrintable(QStringLiteral("%1 at density %2, mode %3")
                                            .arg(b.Button->objectName())
                                            .arg(density)
                                            .arg(mode)));
                }
            }
        }
    }

    // The density changes the number of pixels but not the size on screen: at 2.0 the pixmap has
    // twice the width and height and a ratio of 2.
    void the_device_picture_follows_the_density() {
        const std::optional<QPixmap> ordinary = Built_Device_Picture(1.0);
        const std::optional<QPixmap> dense = Built_Device_Picture(2.0);
        QVERIFY(ordinary && dense);
        QCOMPARE(ordinary->devicePixelRatio(), 1.0);
        QCOMPARE(ordinary->size(), QSize(Device_Picture_Width, Device_Picture_Height));
        QCOMPARE(dense->devicePixelRatio(), 2.0);
        QCOMPARE(dense->size(), QSize(Device_Picture_Width, Device_Picture_Height) * 2);
    }
};

QTEST_MAIN(Built_Pictures_Test)
#include "built_pictures_test.moc"
