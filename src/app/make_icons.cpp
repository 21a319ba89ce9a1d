// Writes the program's logo as PNG pictures of the given sizes, for the desktop's
// icon theme: kt30418-icons OUT_DIR SIZE... writes OUT_DIR/<SIZE>.png (run by the
// build, on the offscreen platform).

#include "options/about.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "Usage: kt30418-icons OUT_DIR SIZE...\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString out_dir = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const int size = QString::fromLatin1(argv[i]).toInt();
        if (size <= 0) {
            std::fprintf(stderr, "kt30418-icons: not a size: %s\n", argv[i]);
            return 2;
        }
        // The logo is drawn for high-density screens; the icon theme wants exactly
        // size x size pixels.
        const QImage picture = kt::ui::Draw_Logo(size).toImage().scaled(
            size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QSaveFile file(out_dir + QStringLiteral("/%1.png").arg(size));
        if (!file.open(QIODevice::WriteOnly) || !picture.save(&file, "PNG") || !file.commit()) {
            std::fprintf(stderr, "kt30418-icons: cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    return 0;
}
