/*
 * Looks up pictures embedded in the program by kind, size and density and wraps them as pixmaps or
 * icons. Each function returns nullopt when nothing matches, which leaves the drawing to the
 * caller.
 */
#include "built_pictures.h"

#include "common/drawing.h"

#include <QFontInfo>
#include <QImage>

#include <cstring>

namespace kt::ui {

namespace {

struct Built_Picture {
    int Kind; // a Step_Icon, or -1 for the device picture
    int Size;
    int Density; // 2: as drawn; 1: as shown on a screen of ordinary density
    int Width;
    int Height;
    int Bytes_Per_Line;
    const unsigned char* Bits;
};

#include "built_pictures_data.inc"

constexpr int Device_Kind = -1;

std::optional<QPixmap> Built(int kind, int size, int density) {
    if (std::strcmp(qVersion(), Built_Qt_Version) != 0) {
        return std::nullopt;
    }
    for (const Built_Picture& b : Built_Pictures) {
        if (b.Kind == kind && b.Size == size && b.Density == density) {
            // QImage only refers to the bits, which works because the embedded data lives as long
            // as the program.
            const QImage image(b.Bits, b.Width, b.Height, b.Bytes_Per_Line,
                               QImage::Format_ARGB32_Premultiplied);
            QPixmap pm = QPixmap::fromImage(image);
            // Without the ratio a picture 96 pixels wide would show at 96 instead of 48 at density
            // 2.
            pm.setDevicePixelRatio(density);
            return pm;
        }
    }
    return std::nullopt;
}

static_assert(Picture_Density == 2.0, "the build writes the pictures at density 2");

} // namespace

std::optional<QPixmap> Built_Step_Picture(Step_Icon which, int size) {
    return Built(static_cast<int>(which), size, 2);
}

std::optional<QIcon> Built_Step_Icon(Step_Icon which, int size) {
    const std::optional<QPixmap> drawn = Built(static_cast<int>(which), size, 2);
    const std::optional<QPixmap> shown = Built(static_cast<int>(which), size, 1);
    if (!drawn || !shown) {
        return std::nullopt;
    }
    QIcon icon;
    icon.addPixmap(*shown);
    icon.addPixmap(*drawn);
    return icon;
}

std::optional<QPixmap> Built_Device_Picture(qreal screen_density) {
    // QFontInfo reports the family really found, not the one asked for.
    if (QFontInfo(Verdana_Font(11, true)).family() != QLatin1String(Built_Font_Family)) {
        return std::nullopt;
    }
    // Any density other than 1, such as 1.5, takes the picture of density 2.
    return Built(Device_Kind, 0, screen_density == 1.0 ? 1 : 2);
}

} // namespace kt::ui
