#include "render_pdf.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTextDocument>
#include <QUrl>

#include "common/atomic_file.h"

namespace kt::report_pdf {

namespace {

// A4 landscape in points, and the margins around the text.
constexpr qreal Margin = 36;        // 0.5 inch
constexpr qreal Footer_Height = 18; // the page number line
constexpr qreal Picture_Scale = 3;  // pixels per point of a picture

/// Replaces every inline <svg>...</svg> by an <img> of a resource holding its
/// picture, no wider than `max_width` points. The size of an <img> is given in
/// pixels of 96 to the inch, which the layout scales to the paint device.
QString Pictures_To_Resources(const QString& html, QTextDocument& doc, qreal max_width) {
    constexpr qreal scale = 96.0 / 72.0;
    static const QRegularExpression svg_re(QStringLiteral("<svg\\b.*?</svg>"),
                                           QRegularExpression::DotMatchesEverythingOption);
    QString out;
    qsizetype at = 0;
    int count = 0;
    auto it = svg_re.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(html).mid(at, m.capturedStart() - at);
        at = m.capturedEnd();
        QSvgRenderer svg(m.captured().toUtf8());
        if (!svg.isValid()) {
            continue;
        }
        QSizeF size = svg.defaultSize();
        if (size.width() > max_width) {
            size *= max_width / size.width();
        }
        QImage image((size * Picture_Scale).toSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            svg.render(&p);
        }
        const QUrl name(QStringLiteral("kt-picture:%1").arg(count++));
        doc.addResource(QTextDocument::ImageResource, name, image);
        out += QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\">")
                   .arg(name.toString())
                   .arg(qRound(size.width() * scale))
                   .arg(qRound(size.height() * scale));
    }
    out += QStringView(html).mid(at);
    return out;
}

} // namespace

std::string Render_Pdf(const std::string& html, const std::string& page_text) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Landscape);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    writer.setResolution(300);
    writer.setCreator(QStringLiteral("KT30418 Configurator"));

    // The document is laid out in the writer's pixels, so that its fonts take
    // their size in points on paper; the pictures are sized in points.
    const qreal scale = writer.resolution() / 72.0;
    const QSizeF page = writer.pageLayout().fullRect(QPageLayout::Point).size() * scale;
    const qreal margin = Margin * scale;
    const qreal footer = Footer_Height * scale;
    const QSizeF body(page.width() - 2 * margin, page.height() - 2 * margin - footer);
    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(&writer);
    doc.setDocumentMargin(0);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(9);
    doc.setDefaultFont(font);
    const QString source = QString::fromUtf8(html.data(), static_cast<qsizetype>(html.size()));
    // Lines break between words only: a word wider than its column widens the
    // column instead of being cut into pieces.
    QTextOption wrap = doc.defaultTextOption();
    wrap.setWrapMode(QTextOption::WordWrap);
    doc.setDefaultTextOption(wrap);
    doc.setHtml(Pictures_To_Resources(source, doc, body.width() / scale));
    writer.setTitle(doc.metaInformation(QTextDocument::DocumentTitle));
    doc.setPageSize(body);
    const int pages = doc.pageCount();

    QPainter p(&writer);
    QFont foot = font;
    foot.setPointSizeF(7.5);
    for (int i = 0; i < pages; ++i) {
        if (i > 0) {
            writer.newPage();
        }
        p.save();
        p.translate(margin, margin - i * body.height());
        const QRectF clip(0, i * body.height(), body.width(), body.height());
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = clip;
        p.setClipRect(clip);
        doc.documentLayout()->draw(&p, ctx);
        p.restore();
        QString text = QString::fromStdString(page_text);
        text.replace(QStringLiteral("%1"), QString::number(i + 1));
        text.replace(QStringLiteral("%2"), QString::number(pages));
        p.setFont(foot);
        p.setPen(Qt::darkGray);
        p.drawText(QRectF(margin, page.height() - margin - footer, body.width(), footer),
                   Qt::AlignHCenter | Qt::AlignBottom, text);
    }
    p.end();
    return bytes.toStdString();
}

bool Write_Pdf(const std::string& html, const std::filesystem::path& file,
               const std::string& page_text, std::string& error) {
    return Write_File_Atomic(file, Render_Pdf(html, page_text), &error);
}

} // namespace kt::report_pdf
