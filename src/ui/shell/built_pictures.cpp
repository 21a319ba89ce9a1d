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
    int Width;
    int Height;
    int Bytes_Per_Line;
    const unsigned char* Bits;
};

#include "built_pictures_data.inc"

constexpr int Device_Kind = -1;

std::optional<QPixmap> Built(int kind, int size) {
    if (std::strcmp(qVersion(), Built_Qt_Version) != 0) {
        return std::nullopt;
    }
    for (const Built_Picture& b : Built_Pictures) {
        if (b.Kind == kind && b.Size == size) {
            const QImage image(b.Bits, b.Width, b.Height, b.Bytes_Per_Line,
                               QImage::Format_ARGB32_Premultiplied);
            QPixmap pm = QPixmap::fromImage(image);
            pm.setDevicePixelRatio(Picture_Density);
            return pm;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<QPixmap> Built_Step_Picture(Step_Icon which, int size) {
    return Built(static_cast<int>(which), size);
}

std::optional<QPixmap> Built_Device_Picture() {
    if (QFontInfo(Verdana_Font(11, true)).family() != QLatin1String(Built_Font_Family)) {
        return std::nullopt;
    }
    return Built(Device_Kind, 0);
}

} // namespace kt::ui
