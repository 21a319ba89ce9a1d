// Draws the main window's pictures (the step icons and the device picture) once,
// at build time, and writes their pixels as C++ arrays with the Qt version and
// the font family they were drawn with (src/ui/shell/built_pictures.h). Each is
// written twice: as drawn, at twice the density, and as Qt shows that drawing
// on a screen of ordinary density, so such a screen needs no scaling at start:
//     kt30418-pictures OUT_FILE
// Run on the offscreen platform by the build.

#include "shell/step_icons.h"

#include <QApplication>
#include <QFontInfo>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QSaveFile>

#include <cstdio>
#include <string>

namespace {

struct Entry {
    int Kind; // a Step_Icon, or -1 for the device picture
    int Size;
    int Density;
    QImage Image;
};

/// What a label of the picture's size paints on a screen of ordinary density:
/// drawn over transparent pixels, these are the pixels it shows.
QImage Shown_By_Label(const QPixmap& picture, int width, int height) {
    QLabel label;
    label.setPixmap(picture);
    label.resize(width, height);
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

void Append_Bytes(std::string& out, const QImage& image) {
    static const char* const hex = "0123456789abcdef";
    const auto* bits = image.constBits();
    const qsizetype n = image.sizeInBytes();
    for (qsizetype i = 0; i < n; ++i) {
        if (i % 24 == 0) {
            out += "\n   ";
        }
        out += " 0x";
        out += hex[bits[i] >> 4];
        out += hex[bits[i] & 15];
        out += ',';
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: kt30418-pictures OUT_FILE\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    using kt::ui::Step_Icon;

    std::vector<Entry> entries;
    const struct {
        Step_Icon Which;
        int Size;
    } icons[] = {{Step_Icon::Info, 34},          {Step_Icon::Options, 34}, {Step_Icon::Close, 34},
                 {Step_Icon::New, 22},           {Step_Icon::Open, 22},
                 {Step_Icon::Communication, 22}, {Step_Icon::Access, 22},
                 {Step_Icon::Update, 22},        {Step_Icon::Other, 22}};
    for (const auto& icon : icons) {
        const QPixmap drawn = kt::ui::Draw_Step_Picture(icon.Which, icon.Size);
        const int kind = static_cast<int>(icon.Which);
        entries.push_back({kind, icon.Size, 2, drawn.toImage()});
        entries.push_back({kind, icon.Size, 1,
                           QIcon(drawn).pixmap(QSize(icon.Size, icon.Size), 1.0).toImage()});
    }
    const int w = kt::ui::Device_Picture_Width;
    const int h = kt::ui::Device_Picture_Height;
    const QPixmap device = kt::ui::Draw_Device_Picture(w, h);
    entries.push_back({-1, 0, 2, device.toImage()});
    entries.push_back({-1, 0, 1, Shown_By_Label(device, w, h)});

    std::string out = "// Written by kt30418-pictures at build time: do not edit.\n\n";
    out += "constexpr char Built_Qt_Version[] = \"" + std::string(qVersion()) + "\";\n";
    out += "constexpr char Built_Font_Family[] = \"" +
           QFontInfo(kt::ui::Verdana_Font(11, true)).family().toStdString() + "\";\n\n";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const QImage& image = entries[i].Image;
        if (image.format() != QImage::Format_ARGB32_Premultiplied) {
            std::fprintf(stderr, "kt30418-pictures: unexpected pixel format %d\n",
                         static_cast<int>(image.format()));
            return 1;
        }
        out += "alignas(4) const unsigned char Built_Bits_" + std::to_string(i) + "[] = {";
        Append_Bytes(out, image);
        out += "\n};\n";
    }
    out += "\nconst Built_Picture Built_Pictures[] = {\n";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        out += "    {" + std::to_string(e.Kind) + ", " + std::to_string(e.Size) + ", " +
               std::to_string(e.Density) + ", " +
               std::to_string(e.Image.width()) + ", " + std::to_string(e.Image.height()) + ", " +
               std::to_string(e.Image.bytesPerLine()) + ", Built_Bits_" + std::to_string(i) +
               "},\n";
    }
    out += "};\n";

    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(out.data(), static_cast<qint64>(out.size())) !=
            static_cast<qint64>(out.size()) ||
        !file.commit()) {
        std::fprintf(stderr, "kt30418-pictures: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
