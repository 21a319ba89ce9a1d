/*
 * Draws the two data areas as grids of byte cells and turns mouse positions back into bytes.
 * Layout derives the cell size from the current widget size, and painting, Cell_Rect and Byte_At
 * each call it afresh, so what is drawn and what is hit agree after a resize. Colours and hints
 * come from map_, which Set_Map replaces as a whole. A left click leaves as the signal
 * Byte_Clicked, while a tooltip request is answered here with Byte_Hint.
 */
#include "data_area_view.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "common/ui_text.h"

namespace kt::ui {

namespace {

constexpr int Margin_Left = 84; // room for the area names and the line offsets
constexpr int Margin_Top = 2;
constexpr int Area_Gap = 6;
constexpr int Margin_Bottom = 16; // the legend line

const QColor Free(0xFF, 0xFF, 0xFF);
const QColor Read_A(0x8F, 0xBC, 0xEB);
const QColor Read_B(0x5B, 0x9B, 0xDB);
const QColor Write_A(0x9C, 0xD8, 0x9C);
const QColor Write_B(0x62, 0xB8, 0x62);
const QColor Overlap(0xE0, 0x48, 0x3E);
const QColor Grid_Line(0xD0, 0xD0, 0xD0);

// Texts of the map.
constexpr int Text_Read_Area = 606;  // "BACnet Read"
constexpr int Text_Write_Area = 607; // "BACnet Write"
constexpr int Text_Byte = 770;       // "Byte "
constexpr int Text_Free = 771;       // ": free"
constexpr int Text_Read_Row = 772;   // "BACnet Read, row "
constexpr int Text_Write_Row = 773;  // "BACnet Write, row "
constexpr int Text_Bytes = 774;      // ", bytes "
constexpr int Text_Past_End = 775;   // " rows reach past byte 1439"
constexpr int Text_Legend_Read = 776;
constexpr int Text_Legend_Write = 777;
constexpr int Text_Legend_Overlap = 779;

constexpr kt::Access_Kind Areas[] = {kt::Access_Kind::Read, kt::Access_Kind::Write};

} // namespace

Data_Area_View::Data_Area_View(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Data_Area_View"));
    setMouseTracking(true);
    // Qt no longer clears the background with this attribute, so paintEvent has to fill the whole
    // rectangle itself before it draws.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // In first_row, -1 stands for a byte without a row; other values index the rows of the map, so
    // a zero would name its first row.
    map_.read.first_row.fill(-1);
    map_.write.first_row.fill(-1);
}

void Data_Area_View::Set_Map(kt::Data_Area_Map map) {
    // The repaint is only scheduled, so several maps set in one turn of the event loop cost one
    // painting.
    map_ = std::move(map);
    update();
}

Data_Area_View::Geometry Data_Area_View::Layout() const {
    Geometry g;
    g.left = Margin_Left;
    g.top = Margin_Top;
    g.gap = Area_Gap;
    // At the size hint of 760 x 220 a cell is (760 - 84 - 2) / 80 = 8 wide and (220 - 2 - 16 - 6)
    // / 36 = 5 high; the remainder stays blank. The minimum of 2 keeps Byte_At from dividing by
    // zero in a tiny widget, where the grid then runs past the edge.
    g.cell_w = std::max(2, (width() - Margin_Left - 2) / Bytes_Per_Line);
    g.cell_h = std::max(2, (height() - Margin_Top - Margin_Bottom - Area_Gap) / (2 * Lines));
    return g;
}

// The write area starts below all lines of the read area and the gap: with cells 5 high that is 2
// + 18 * 5 + 6 = 98.
int Data_Area_View::Area_Top(const Geometry& g, kt::Access_Kind table) const {
    return g.top + (table == kt::Access_Kind::Read ? 0 : Lines * g.cell_h + g.gap);
}

QRect Data_Area_View::Cell_Rect(kt::Access_Kind table, int byte) const {
    const Geometry g = Layout();
    return {g.left + (byte % Bytes_Per_Line) * g.cell_w,
            Area_Top(g, table) + (byte / Bytes_Per_Line) * g.cell_h, g.cell_w, g.cell_h};
}

Data_Area_View::Place Data_Area_View::Byte_At(QPoint p) const {
    const Geometry g = Layout();
    for (const kt::Access_Kind table : Areas) {
        const int top = Area_Top(g, table);
        if (p.x() < g.left || p.y() < top) {
            continue;
        }
        const int col = (p.x() - g.left) / g.cell_w;
        const int line = (p.y() - top) / g.cell_h;
        // A point in the write area also passes the test above for the read area, but gets a line
        // of 18 or more there and goes on to the next turn.
        if (col < Bytes_Per_Line && line < Lines) {
            return {table, line * Bytes_Per_Line + col};
        }
    }
    return {};
}

QColor Data_Area_View::Byte_Colour(kt::Access_Kind table, int byte) const {
    const auto b = static_cast<std::size_t>(byte);
    const kt::Data_Area_Map::Bytes& bytes = map_.Of(table);
    // Overlap is asked first, since an overlapped byte is in use as well and would otherwise get
    // the shade of its first row.
    if (bytes.overlap[b]) {
        return Overlap;
    }
    if (bytes.use[b] == 0) {
        return Free;
    }
    const int first = bytes.first_row[b];
    // The shade follows the row's own number in its table, not its place in map_.rows, so
    // neighbouring rows differ.
    const bool odd = first >= 0 && map_.rows[static_cast<std::size_t>(first)].row % 2 == 1;
    if (table == kt::Access_Kind::Read) {
        return odd ? Read_B : Read_A;
    }
    return odd ? Write_B : Write_A;
}

Data_Area_View::Row_Namer::Row_Namer()
    : read(Txt_Q(Text_Read_Row)), write(Txt_Q(Text_Write_Row)), bytes(Txt_Q(Text_Bytes)) {}

QString Data_Area_View::Row_Namer::operator()(const kt::Area_Row& r) const {
    const std::int64_t first = r.First_Byte();
    const std::int64_t last = r.Last_Byte();
    QString name = r.table == kt::Access_Kind::Read ? read : write;
    // Rows count from 0 inside and from 1 on screen. A row that fills a single byte shows one
    // number instead of a range.
    name += QString::number(r.row + 1);
    name += bytes;
    name += QString::number(first);
    if (first != last) {
        name += QLatin1Char('-');
        name += QString::number(last);
    }
    return name;
}

QString Data_Area_View::Row_Name(const kt::Area_Row& r) {
    return Row_Namer()(r);
}

QString Data_Area_View::Byte_Hint(kt::Access_Kind table, int byte) const {
    // The numbers returned are places in map_.rows, not row numbers of the table.
    const std::vector<int> rows = map_.Rows_At(table, byte);
    QString hint = Txt_Q(table == kt::Access_Kind::Read ? Text_Read_Area : Text_Write_Area) +
                   QStringLiteral(", ") + Txt_Q(Text_Byte) + QString::number(byte);
    if (rows.empty()) {
        return hint + Txt_Q(Text_Free);
    }
    const Row_Namer name;
    for (const int i : rows) {
        hint += QLatin1Char('\n') + name(map_.rows[static_cast<std::size_t>(i)]);
    }
    return hint;
}

void Data_Area_View::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    const Geometry g = Layout();
    const int grid_w = g.cell_w * Bytes_Per_Line;
    const int grid_h = g.cell_h * Lines;
    QFont small = font();
    // A font sized in pixels reports a point size of -1, which the lower bound turns into 6.
    small.setPointSizeF(std::max(6.0, std::min(7.5, font().pointSizeF())));
    p.setFont(small);
    const QFontMetrics fm(small);
    for (const kt::Access_Kind table : Areas) {
        const int top = Area_Top(g, table);
        // Cells, a run of equal colour at a time.
        for (int line = 0; line < Lines; ++line) {
            int start = 0;
            QColor run = Byte_Colour(table, line * Bytes_Per_Line);
            // The loop runs one column past the end so that the last run is painted too. A line
            // with 4 blue bytes and 76 free ones takes two fills, of 4 and of 76 cells.
            for (int col = 1; col <= Bytes_Per_Line; ++col) {
                const QColor c = col < Bytes_Per_Line
                                     ? Byte_Colour(table, line * Bytes_Per_Line + col)
                                     : QColor();
                if (col == Bytes_Per_Line || c != run) {
                    p.fillRect(g.left + start * g.cell_w, top + line * g.cell_h,
                               (col - start) * g.cell_w, g.cell_h, run);
                    start = col;
                    run = c;
                }
            }
        }
        // Grid lines: every byte when the cells are wide enough, every 8 bytes and
        // every line bolder.
        if (g.cell_w >= 5) {
            p.setPen(Grid_Line);
            for (int col = 0; col <= Bytes_Per_Line; ++col) {
                const int x = g.left + col * g.cell_w;
                p.drawLine(x, top, x, top + grid_h);
            }
        }
        p.setPen(Grid_Line.darker(140));
        for (int col = 0; col <= Bytes_Per_Line; col += 8) {
            const int x = g.left + col * g.cell_w;
            p.drawLine(x, top, x, top + grid_h);
        }
        for (int line = 0; line <= Lines; ++line) {
            const int y = top + line * g.cell_h;
            p.drawLine(g.left, y, g.left + grid_w, y);
        }
        // The area's name and the offsets of some lines.
        p.setPen(palette().windowText().color());
        p.drawText(QRect(0, top, g.left - 30, grid_h),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                   Txt_Q(table == kt::Access_Kind::Read ? Text_Read_Area : Text_Write_Area));
        const int step = std::max(1, (fm.height() + g.cell_h - 1) / g.cell_h);
        for (int line = 0; line < Lines; line += step) {
            p.drawText(QRect(g.left - 30, top + line * g.cell_h - 2, 27, fm.height()),
                       Qt::AlignRight | Qt::AlignTop, QString::number(line * Bytes_Per_Line));
        }
    }
    // Legend and the rows past the end.
    int x = g.left;
    const int y = Area_Top(g, kt::Access_Kind::Write) + grid_h + 2;
    // Each call moves x past its own text, so entries of any length in the current language follow
    // one another, and the count of rows past the end comes after them.
    const auto legend = [&](const QColor& c, int text) {
        p.fillRect(x, y + 2, 10, 9, c);
        p.setPen(Grid_Line.darker(140));
        p.drawRect(x, y + 2, 10, 9);
        p.setPen(palette().windowText().color());
        const QString t = Txt_Q(text);
        p.drawText(x + 14, y, fm.horizontalAdvance(t) + 2, 13, Qt::AlignVCenter, t);
        x += 14 + fm.horizontalAdvance(t) + 14;
    };
    legend(Read_A, Text_Legend_Read);
    legend(Write_A, Text_Legend_Write);
    legend(Overlap, Text_Legend_Overlap);
    if (!map_.past_end.empty()) {
        p.setPen(Overlap.darker(120));
        const QString t = QString::number(map_.past_end.size()) + Txt_Q(Text_Past_End);
        p.drawText(x, y, fm.horizontalAdvance(t) + 2, 13, Qt::AlignVCenter, t);
    }
}

void Data_Area_View::mousePressEvent(QMouseEvent* event) {
    const Place at = Byte_At(event->position().toPoint());
    if (at.byte >= 0 && event->button() == Qt::LeftButton) {
        emit Byte_Clicked(at.table, at.byte);
    }
    QWidget::mousePressEvent(event);
}

bool Data_Area_View::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const Place at = Byte_At(help->pos());
        if (at.byte >= 0) {
            // The cell's rectangle makes Qt drop the hint once the mouse leaves the cell, so the
            // next byte gets a hint of its own.
            QToolTip::showText(help->globalPos(), Byte_Hint(at.table, at.byte), this,
                               Cell_Rect(at.table, at.byte));
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QWidget::event(event);
}

} // namespace kt::ui
