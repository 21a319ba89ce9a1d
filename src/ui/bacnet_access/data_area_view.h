#pragma once
// The gateway's data areas drawn as one cell per byte, 80 bytes to a line: the
// 1440 bytes the read rows fill, then the 1440 bytes the write rows take their
// values from. Free bytes are white, bytes of read rows blue, of write rows green
// (two shades alternating from row to row), bytes where two rows share a bit red.
// Rows that reach past byte 1439 are counted in red under the areas. Hovering a
// byte names the rows that hold it; clicking it reports the byte (the window
// selects its row).

#include <QWidget>

#include "bacnet_access/data_area_map.h"

namespace kt::ui {

class Data_Area_View : public QWidget {
    Q_OBJECT
public:
    static constexpr int Bytes_Per_Line = 80;
    static constexpr int Lines = kt::Data_Area_Bytes / Bytes_Per_Line; // of one area

    /// A byte of one of the two areas.
    struct Place {
        kt::Access_Kind table = kt::Access_Kind::Read;
        int byte = -1; // -1: none
    };

    explicit Data_Area_View(QWidget* parent = nullptr);

    void Set_Map(kt::Data_Area_Map map);
    const kt::Data_Area_Map& Map() const { return map_; }

    /// The cell of a byte, and the byte under a point (byte -1 outside the cells).
    QRect Cell_Rect(kt::Access_Kind table, int byte) const;
    Place Byte_At(QPoint point) const;

    /// The fill of a byte's cell.
    QColor Byte_Colour(kt::Access_Kind table, int byte) const;
    /// The hint of a byte: its area, its number and the rows that hold it.
    QString Byte_Hint(kt::Access_Kind table, int byte) const;

    /// The name of a row with its bytes ("BACnet Read, row 3, bytes 8-11").
    static QString Row_Name(const kt::Area_Row& row);
    /// The same for many rows, with the texts looked up once.
    struct Row_Namer {
        Row_Namer();
        QString operator()(const kt::Area_Row& row) const;
        QString read, write, bytes;
    };

    QSize sizeHint() const override { return {760, 220}; }

signals:
    void Byte_Clicked(kt::Access_Kind table, int byte);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Geometry {
        int left, top, cell_w, cell_h, gap; // gap: between the two areas
    };
    int Area_Top(const Geometry& g, kt::Access_Kind table) const;
    Geometry Layout() const;

    kt::Data_Area_Map map_;
};

} // namespace kt::ui
