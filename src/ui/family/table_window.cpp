/*
 * Turns a window declaration into a working table editor. The constructor builds a grid for each
 * declared table, on tabs when there are several, plus the buttons that have a text. FormShow
 * loads the file into the grids; the row buttons act on the grid in front; OK reads the grids
 * back, checks the data, takes the folder lock and saves. grids_ runs parallel to decl_.Grids, so
 * one index serves both, while a table's place in the file is the declaration's Table number.
 */
#include "table_window.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/messages.h"
#include "common/ui_text.h"
#include "common/unreadable_file.h"
#include "grid/grid_model.h"
#include "grid/grid_view.h"
#include "projects/configuration_lock.h"

namespace kt::ui {

namespace {

namespace kf = kt::family;

Cell_Editor To_Cell_Editor(kf::Editor editor) {
    switch (editor) {
    case kf::Editor::Check_Box:
        return Cell_Editor::Check_Box;
    case kf::Editor::Pick_List:
        return Cell_Editor::Pick_List;
    case kf::Editor::List_With_Text:
        return Cell_Editor::List_With_Text;
    case kf::Editor::Text:
        break;
    }
    // Text leaves the switch by its break and ends up here, as would a value outside the
    // enumeration.
    return Cell_Editor::Text;
}

// Keeps the order of the file's columns, hidden ones included, so a model column has the same
// index as its column in the table.
std::vector<Grid_Column> Grid_Columns(const kf::Table& table) {
    std::vector<Grid_Column> cols;
    cols.reserve(table.columns.size());
    for (const kf::Column& spec : table.columns) {
        Grid_Column c;
        c.Header_Text = spec.header_text;
        c.Attribute = To_QString(spec.attribute);
        c.Editor = To_Cell_Editor(spec.editor);
        c.Width = spec.width;
        // A plain column keeps the grid's default background.
        if (spec.colour != kf::Plain_Colour) {
            c.Background = QColor::fromRgb(spec.colour);
        }
        for (const std::string& item : spec.items) {
            c.Items << To_QString(item);
        }
        c.Hidden = spec.hidden;
        c.Max_Length = spec.max_length;
        c.Hint_Text = spec.hint_text;
        cols.push_back(std::move(c));
    }
    return cols;
}

void Rows_To_Model(const kf::Rows& rows, Grid_Model& model) {
    std::vector<QStringList> out;
    out.reserve(rows.size());
    for (const kf::Row& row : rows) {
        QStringList cells;
        cells.reserve(static_cast<qsizetype>(row.size()));
        for (const std::string& s : row) {
            cells << To_QString(s);
        }
        out.push_back(std::move(cells));
    }
    model.Load(std::move(out));
}

} // namespace

TF_Table_Window::TF_Table_Window(const Window_Decl& decl, QWidget* parent)
    : TF_Base_Dialog(parent), decl_(decl) {
    setObjectName(QLatin1String(decl_.Name));
    L_SW_Code->setText(Default_SW_Code());
    const kf::File& file = decl_.File();

    const bool tabs = decl_.Grids.size() > 1;
    if (tabs) {
        PageControl1 = new QTabWidget(this);
        PageControl1->setObjectName(QStringLiteral("PageControl1"));
    }
    for (std::size_t i = 0; i < decl_.Grids.size(); ++i) {
        const Window_Decl::Grid_Decl& g = decl_.Grids[i];
        const kf::Table& table = file.tables[static_cast<std::size_t>(g.Table)];
        auto* model = new Grid_Model(Grid_Columns(table), table.row_count, this);
        // Created without a parent, since the parent depends on the layout: the tab page or the
        // window itself, set further down.
        auto* view = new Grid_View(model);
        view->setObjectName(QLatin1String(g.Grid_Name));
        view->Bind_Table_Settings(decl_.Table_Settings);
        grids_.push_back(view);
        const int index = static_cast<int>(i);
        connect(model, &QAbstractItemModel::dataChanged, this,
                [this, index](const QModelIndex& a, const QModelIndex& b) {
                    // Forwards the changed row range with the grid's index, which is captured by
                    // value because the handler runs long after the loop.
                    Cells_Changed(index, a.row(), b.row());
                });
        if (tabs) {
            auto* page = new QWidget(PageControl1);
            page->setObjectName(QLatin1String(g.Page_Name));
            auto* layout = new QVBoxLayout(page);
            layout->setContentsMargins(0, 0, 0, 0);
            // FormShow finds a grid's tab through its parent widget, so the view must sit directly
            // on the page.
            view->setParent(page);
            layout->addWidget(view);
            PageControl1->addTab(page, QString());
            Bind_Setter([this, index](const QString& t) { PageControl1->setTabText(index, t); },
                        g.Tab_Text);
        } else {
            view->setParent(this);
        }
        Bind_Setter([view, w = table.row_number_width](const QString& t) {
            view->Set_Row_Number_Header(t, w);
        }, table.row_number_header);
        for (int c = 0; c < model->Column_Count(); ++c) {
            Bind_Setter([model, c](const QString& t) { model->Set_Header(c, t); },
                        model->Column(c).Header_Text);
            if (model->Column(c).Hint_Text >= 0) {
                Bind_Setter([model, c](const QString& t) { model->Set_Header_Hint(c, t); },
                            model->Column(c).Hint_Text);
            }
        }
    }

    // Buttons of 110 x 28 side by side, 8 pixels apart, from the left edge.
    int slot = 0;
    // A negative text number means the window lacks this button: the result is null and no slot is
    // used, so no gap appears. Slots 0, 1 and 2 start at x = 16, 134 and 252.
    auto button = [&](const char* name, const Window_Decl::Button_Decl& b) -> QPushButton* {
        if (b.Text < 0) {
            return nullptr;
        }
        QPushButton* p = Add_Panel_Button(name, 16 + slot++ * (110 + 8), 110);
        Bind_Text(p, b.Text);
        if (b.Hint >= 0) {
            Bind_Hint(p, b.Hint);
        }
        return p;
    };
    Btn_OK = button("Btn_OK", decl_.OK);
    Btn_Cancel = button("Btn_Cancel", decl_.Cancel);
    Btn_DelRow = button("Btn_DelRow", decl_.Del_Row);
    Btn_InsRow = button("Btn_InsRow", decl_.Ins_Row);
    Btn_CopyRow = button("Btn_CopyRow", decl_.Copy_Row);
    Btn_PasteRow = button("Btn_PasteRow", decl_.Paste_Row);
    // Skips the buttons that were not created.
    auto wire = [this](QPushButton* b, void (TF_Table_Window::*slot_fn)()) {
        if (b) {
            connect(b, &QPushButton::clicked, this, slot_fn);
        }
    };
    wire(Btn_OK, &TF_Table_Window::Btn_OKClick);
    if (Btn_Cancel) {
        connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    }
    wire(Btn_DelRow, &TF_Table_Window::Btn_DelRowClick);
    wire(Btn_InsRow, &TF_Table_Window::Btn_InsRowClick);
    wire(Btn_CopyRow, &TF_Table_Window::Btn_CopyRowClick);
    wire(Btn_PasteRow, &TF_Table_Window::Btn_PasteRowClick);

    Bind_Text(this, decl_.Caption_Text);
    Bind_Text(L_SW_Desc, decl_.Desc_Text);

    Set_Client_Size(decl_.Client_Width, decl_.Client_Height);
    // The area between title and button panels, given to the tabs or, without tabs, to the only
    // grid.
    const QRect middle(0, Title_Panel_Height, decl_.Client_Width,
                       decl_.Client_Height - Title_Panel_Height - Button_Panel_Height);
    if (PageControl1) {
        PageControl1->setGeometry(middle);
    } else if (!grids_.empty()) {
        grids_.front()->setGeometry(middle);
    }
    Set_Lang();
}

Grid_Model* TF_Table_Window::Model(int i) const {
    return Grid(i)->Grid();
}

Grid_View* TF_Table_Window::Front_Grid() const {
    if (grids_.empty()) {
        return nullptr;
    }
    const int i = PageControl1 ? PageControl1->currentIndex() : 0;
    // A tab widget reports -1 when it has no current page; the clamp turns that into 0. The empty
    // case has returned already, so the upper limit is at least 0.
    return grids_[static_cast<std::size_t>(std::clamp(i, 0, Grid_Count() - 1))];
}

// Null when no grid shows this table, which callers must test for.
Grid_View* TF_Table_Window::Grid_Of_Table(int table) const {
    for (std::size_t i = 0; i < decl_.Grids.size(); ++i) {
        if (decl_.Grids[i].Table == table) {
            return grids_[i];
        }
    }
    return nullptr;
}

// A path set for this window wins over the one in the application state. The result is empty when
// neither is available.
std::filesystem::path TF_Table_Window::File_Path() const {
    if (!file_.empty() || !decl_.Path) {
        return file_;
    }
    return kt::App().*decl_.Path;
}

bool TF_Table_Window::FormShow() {
    if (PageControl1) {
        PageControl1->setCurrentIndex(0);
    }
    // A row copied during an earlier showing no longer counts as copied.
    copy_flags_.Clear();
    kf::File_Data data;
    load_ = decl_.Load ? decl_.Load(File_Path(), data) : kf::Load_File(File_Decl(), File_Path(), data);
    // Remembers that a file exists but was not fully read, so that OK asks before replacing it. A
    // missing file sets no flag, as there is nothing to lose.
    load_incomplete_ = load_.file_found && !load_.Complete();
    // A refused file leaves the grids untouched, and false tells the caller so.
    if (load_.status == kf::Load_Result::Status::Refused) {
        Show_Error(this, To_QString(load_.message));
        return false;
    }
    Set_Grids_Data(data);
    if (load_.status == kf::Load_Result::Status::Partial) {
        if (Grid_View* g = Grid_Of_Table(load_.table)) {
            if (PageControl1) {
                // The tab has to change first so that the cell selected next is the one in view.
                PageControl1->setCurrentIndex(PageControl1->indexOf(g->parentWidget()));
            }
            // A negative row falls back to the first one.
            g->Select_Cell(std::max(0, load_.row), g->Grid()->Visible_Columns().front());
        }
        Show_Error(this, To_QString(load_.message));
    } else if (!load_.message.empty()) {
        // The load succeeded but has something to tell, so this is information and not an error.
        Show_Information(this, To_QString(load_.message));
    }
    if (Grid_View* g = Front_Grid()) {
        g->setFocus();
    }
    return true;
}

void TF_Table_Window::Set_Grids_Data(const kf::File_Data& data) {
    for (std::size_t i = 0; i < decl_.Grids.size(); ++i) {
        const auto t = static_cast<std::size_t>(decl_.Grids[i].Table);
        // A table absent from the data leaves its grid's rows as they are.
        if (t < data.tables.size()) {
            Rows_To_Model(data.tables[t], *grids_[i]->Grid());
        }
        const std::vector<int> visible = grids_[i]->Grid()->Visible_Columns();
        grids_[i]->Select_Cell(0, visible.empty() ? 0 : visible.front());
    }
    // Called once, after all grids are filled, so an override can rely on every table being there.
    Tables_Loaded();
}

kf::File_Data TF_Table_Window::Grids_Data() const {
    // Starting from Reset_Data gives tables without a grid an entry too; they keep the values it
    // sets.
    kf::File_Data data = kf::Reset_Data(File_Decl());
    for (std::size_t i = 0; i < decl_.Grids.size(); ++i) {
        const auto t = static_cast<std::size_t>(decl_.Grids[i].Table);
        const Grid_Model* model = grids_[i]->Grid();
        kf::Rows& rows = data.tables[t];
        // Replaces the preset rows by empty ones, as many as the grid has, so the push_back below
        // starts from nothing.
        rows.assign(static_cast<std::size_t>(model->Row_Count()), kf::Row{});
        for (int r = 0; r < model->Row_Count(); ++r) {
            kf::Row& row = rows[static_cast<std::size_t>(r)];
            row.reserve(static_cast<std::size_t>(model->Column_Count()));
            for (const QString& cell : model->Row_Cells(r)) {
                row.push_back(To_Std(cell));
            }
        }
    }
    return data;
}

void TF_Table_Window::Btn_OKClick() {
    // The same snapshot is checked and then saved.
    const kf::File_Data data = Grids_Data();
    const std::string message = decl_.Check ? decl_.Check(data) : std::string();
    if (!message.empty()) {
        Show_Error(this, To_QString(message));
        return;
    }
    const std::filesystem::path path = File_Path();
    if (load_incomplete_) {
        // Declining leaves the window open with nothing written.
        if (!Confirm_Replace_Unreadable(this, path)) {
            return;
        }
        // The user has agreed once, so a retry after a failed lock or save doesn't ask again.
        load_incomplete_ = false;
    }
    std::string error;
    // One writer at a time in the configuration's folder.
    const auto lock = kt::Configuration_Lock::Take(path.parent_path(), error);
    if (!lock) {
        Show_Error(this, To_QString(error));
        return;
    }
    // A declaration's own save function takes the place of the general one; both report failure
    // through `error`, and the window then stays open.
    const bool saved = decl_.Save ? decl_.Save(data, path, &error)
                                  : kf::Save_File(File_Decl(), data, path, &error);
    if (!saved) {
        Show_Error(this, To_QString(error));
        return;
    }
    accept();
}

void TF_Table_Window::Btn_InsRowClick() {
    if (Grid_View* g = Front_Grid()) {
        Insert_Row(*g->Grid(), g->Selected_Row());
    }
}

void TF_Table_Window::Btn_DelRowClick() {
    Grid_View* g = Front_Grid();
    if (!g) {
        return;
    }
    const int row = g->Selected_Row();
    // Rows count from 0 but the question shows them from 1: row 0 is asked about as 1.
    if (Ask_Yes_No(this, Txt_Q(decl_.Delete_Question) + QString::number(row + 1))) {
        Delete_Row(*g->Grid(), row);
    }
}

void TF_Table_Window::Btn_CopyRowClick() {
    if (Grid_View* g = Front_Grid()) {
        Copy_Row(*g->Grid(), g->Selected_Row());
        // The mark belongs to this grid's model, so a copy on one tab doesn't count as a copy on
        // the other.
        copy_flags_.Set_Copied(g->Grid());
    }
}

void TF_Table_Window::Btn_PasteRowClick() {
    if (Grid_View* g = Front_Grid()) {
        // Passes on whether this grid had a row copied since the window was shown, together with
        // the window itself.
        Paste_Row(*g->Grid(), g->Selected_Row(), copy_flags_.Copied(g->Grid()), this);
    }
}

} // namespace kt::ui
