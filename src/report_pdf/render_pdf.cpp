#include "render_pdf.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "common/atomic_file.h"

namespace kt::report_pdf {

namespace {

// A4 landscape in points, and the margins around the text.
constexpr qreal Margin = 36;        // 0.5 inch
constexpr qreal Footer_Height = 18; // the page number line
constexpr qreal Picture_Scale = 3;  // pixels per point of a picture
constexpr int Max_Row_Moves = 500;  // tables cut to keep their rows whole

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

/// The part of the document a table row takes: from the top of its highest
/// cell's text to the bottom of its lowest.
struct Row_Span {
    qreal top = 0;
    qreal bottom = 0;
};

Row_Span Span_Of_Row(const QTextTable& table, int row, QAbstractTextDocumentLayout& layout) {
    Row_Span span{std::numeric_limits<qreal>::max(), std::numeric_limits<qreal>::lowest()};
    for (int c = 0; c < table.columns(); ++c) {
        const QTextTableCell cell = table.cellAt(row, c);
        if (!cell.isValid() || cell.row() != row) {
            continue;
        }
        for (auto it = cell.begin(); !it.atEnd(); ++it) {
            const QTextBlock block = it.currentBlock();
            if (block.isValid()) {
                const QRectF r = layout.blockBoundingRect(block);
                span.top = std::min(span.top, r.top());
                span.bottom = std::max(span.bottom, r.bottom());
            }
        }
    }
    return span;
}

/// The body rows of the laid-out document that start on one page and end on
/// the next, from the top: each its table's place among the tables and its
/// row, counting the head rows. A row taller than a page is let be.
std::vector<std::pair<int, int>> Cut_Rows(QTextDocument& doc, qreal page_height) {
    QAbstractTextDocumentLayout& layout = *doc.documentLayout();
    const auto page_of = [&](qreal y) { return static_cast<int>(std::floor(y / page_height)); };
    std::vector<std::pair<int, int>> cut;
    int index = 0;
    for (QTextFrame* frame : doc.rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (table == nullptr) {
            continue;
        }
        for (int row = table->format().headerRowCount(); row < table->rows(); ++row) {
            const Row_Span span = Span_Of_Row(*table, row, layout);
            if (span.bottom > span.top && span.bottom - span.top < page_height &&
                page_of(span.top) != page_of(span.bottom - 1)) {
                cut.emplace_back(index, row);
            }
        }
        ++index;
    }
    return cut;
}

/// Ends table `table` (counted among the tables of `html`) before its row
/// `row` and goes on with a table of its own on the next page that starts with
/// the same head; a first row takes its whole table to the next page. False
/// when the HTML does not hold such a row or the table is already on a new
/// page.
bool Split_Table(QString& html, int table, int row) {
    qsizetype at = -1;
    for (int i = 0; i <= table; ++i) {
        at = html.indexOf(QStringLiteral("<table"), at + 1);
        if (at < 0) {
            return false;
        }
    }
    const qsizetype tag_end = html.indexOf(u'>', at);
    const qsizetype head = html.indexOf(QStringLiteral("<thead>"), at);
    const qsizetype head_end = html.indexOf(QStringLiteral("</thead>"), at);
    const qsizetype table_end = html.indexOf(QStringLiteral("</table>"), at);
    if (tag_end < 0 || head < 0 || head_end < 0 || head_end > table_end) {
        return false;
    }
    qsizetype tr = at;
    for (int i = 0; i <= row; ++i) {
        tr = html.indexOf(QStringLiteral("<tr"), tr + 1);
        if (tr < 0 || tr > table_end) {
            return false;
        }
    }
    static const QRegularExpression style_re(QStringLiteral("\\s+style=\"[^\"]*\""));
    const QString break_before = QStringLiteral(" style=\"page-break-before: always\"");
    QString open = html.mid(at, tag_end - at);
    if (tr == html.indexOf(QStringLiteral("<tr"), head_end)) {
        if (open.contains(QStringLiteral("page-break-before: always"))) {
            return false;
        }
        open.remove(style_re);
        html.replace(at, tag_end - at, open + break_before);
        return true;
    }
    open.remove(style_re);
    const QString next = QStringLiteral("</tbody>\n</table>\n") + open + break_before +
                         QStringLiteral(">\n") + html.mid(head, head_end + 8 - head) +
                         QStringLiteral("\n<tbody>\n");
    html.insert(tr, next);
    return true;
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
    QString content = Pictures_To_Resources(source, doc, body.width() / scale);
    doc.setPageSize(body);
    doc.setHtml(content);
    // The layout breaks a page between two lines of a cell, each cell on its
    // own, which would leave a row's first lines on one page and the rest on
    // the next. So a table is cut before such a row, and goes on on the next
    // page under its head, until no row is cut. (A first row starts on a new
    // page with its whole table.)
    for (int pass = 0; pass < Max_Row_Moves; ++pass) {
        bool moved = false;
        for (const auto& [table, row] : Cut_Rows(doc, body.height())) {
            if (Split_Table(content, table, row)) {
                moved = true;
                break;
            }
        }
        if (!moved) {
            break;
        }
        doc.setHtml(content);
    }
    writer.setTitle(doc.metaInformation(QTextDocument::DocumentTitle));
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
