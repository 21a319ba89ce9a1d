// Speed of the BACnet windows, offscreen: showing "Set BACnet Access" with 512
// filled rows in each table, and listing EDE files of 20,000 and 100,000 objects in
// the import window, each from the start of the showing until the grid has been
// painted; and the update of the data-area map after an edit.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QTabWidget>
#include <QTemporaryDir>

#include "bacnet_access/access_tables.h"
#include "bacnet_access/data_area_view.h"
#include "bacnet_access/tf_bacnet_access.h"
#include "bacnet_access/tf_import_ede_file.h"
#include "common/ui_text.h"
#include "grid/grid_model.h"
#include "grid/grid_view.h"
#include "texts/text_table.h"

namespace {

using namespace kt::ui;

// The benchmarks drive the real windows: they write input files to a temporary folder, show a
// window and let Paint_Watch run the event loop until the grid's viewport gets a paint event. The
// order is Reset, then the action to be timed, then Wait; without the Reset an earlier paint would
// end the wait at once. The map benchmark needs no watch, as it draws straight into an image.
// Checks after most loops make sure that the data really arrived, so that an empty grid does not
// pass as a fast one.
class Paint_Watch : public QObject {
public:
    // The watch is declared after the window in each benchmark and so is destroyed before it,
    // while the watched widget still exists. Qt drops the filter when the watch goes.
    explicit Paint_Watch(QWidget* w) : w_(w) { w_->installEventFilter(this); }
    void Reset() { painted_ = false; }
    // Runs the event loop until the watched widget was painted.
    bool Wait() {
        QElapsedTimer t;
        t.start();
        // Painting happens while events are processed. After 5 seconds without a paint the loop
        // gives up and the result is false, so a widget that is never painted cannot hang the run.
        while (!painted_ && t.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return painted_;
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            // The filter sees the event before the widget does. Wait looks at the flag only after
            // processEvents has returned, when the widget has handled the paint as well.
            painted_ = true;
        }
        // False passes the event on; true would swallow it and the widget would stay unpainted.
        return false;
    }

private:
    QWidget* w_;
    bool painted_ = false;
};

void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // A short write counts as a failure too. qFatal ends the program, since no benchmark can go on
    // without its input.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        qFatal("cannot write %s", qPrintable(path));
    }
}

// Writes a project of two files into dir: a minimal ParGen.xml and an access file with every row
// of both tables filled.
void Full_Tables(const QString& dir) {
    Write(dir + "/ParGen.xml", "<ParGen><BACnet_Master_Type>0</BACnet_Master_Type></ParGen>");
    kt::Access_Table read(kt::Access_Kind::Read), write(kt::Access_Kind::Write);
    for (int r = 0; r < kt::Access_Row_Count; ++r) {
        const std::string ip = "192.168." + std::to_string(r / 200) + "." + std::to_string(r % 200);
        // The whole row is replaced below, so a value's place in the list is its column: 18 cells
        // in a read row and 22 in a write row. A column added to a table needs its value at the
        // same place here.
        const std::vector<std::string> rv = {"Y",
                                             ip,
                                             "Analog Input",
                                             std::to_string(r),
                                             "Present Value (85)",
                                             "2",
                                             "N",
                                             "",
                                             "",
                                             "",
                                             "1000",
                                             "3",
                                             std::to_string(r * 2),
                                             "0",
                                             "N",
                                             "Y",
                                             "0.1",
                                             "Room temperature " + std::to_string(r)};
        const std::vector<std::string> wv = {"Y",
                                             ip,
                                             "Analog Value",
                                             "Real",
                                             std::to_string(r),
                                             "Present Value (85)",
                                             "8",
                                             "4",
                                             "N",
                                             "",
                                             "",
                                             "",
                                             "Y",
                                             "N",
                                             "1000",
                                             "3",
                                             std::to_string(r * 2),
                                             "0",
                                             "N",
                                             "N",
                                             "",
                                             "Setpoint " + std::to_string(r)};
        // Row r has Position r * 2 in both tables, so read row 100 and write row 100 both stand at
        // 200.
        read.Row_Cells(r) = rv;
        write.Row_Cells(r) = wv;
    }
    std::string error;
    // The file goes through the program's own writer, which keeps its format in step with what the
    // window loads.
    if (!kt::Save_Access_File(To_Path(dir + "/BACnet_Master_Access.xml"), read, write, 0, error)) {
        qFatal("%s", error.c_str());
    }
}

QString Big_EDE(const QString& dir, int objects) {
    QByteArray text = "PROJECT_NAME;Bench\nVERSION_OF_REFERENCEFILE;1\nTIMESTAMP;x\nAUTHOR;x\n"
                      "VERSION_OF_LAYOUT;2\n\n#mandatory;mandatory;mandatory\n# keyname;...\n";
    const int types[] = {0, 1, 2, 3, 4, 5, 13, 14, 19, 46};
    for (int i = 0; i < objects; ++i) {
        const int type = types[i % 10];
        text +=
            QStringLiteral("K%1;1000;Object name %1;%2;%1;Description of object %1;;;;%3;N;;;;;\n")
                .arg(i)
                .arg(type)
                .arg(type == 1 || type == 4 ? "Y" : "N")
                .toUtf8();
    }
    const QString path = dir + "/big.csv";
    Write(path, text);
    return path;
}

void BM_Show_BACnet_Access_512_Rows(benchmark::State& state) {
    QTemporaryDir dir;
    Full_Tables(dir.path());
    TFBACnetAccess w;
    w.Set_Files(To_Path(dir.path() + "/ParGen.xml"),
                To_Path(dir.path() + "/BACnet_Master_Access.xml"));
    // A scroll area paints its content on the viewport, so that is the widget to watch and not the
    // grid itself.
    Paint_Watch watch(w.ACG1->viewport());
    for (auto _ : state) {
        watch.Reset();
        // FormShow is called in every pass, so its work is timed together with the showing and the
        // first paint.
        w.FormShow();
        w.show();
        if (!watch.Wait()) {
            state.SkipWithError("the grid was not painted");
            break;
        }
        // Hiding is not measured, but it is needed: show on a visible window would bring no new
        // paint. The pending events are handled here so that they do not fall into the next pass.
        state.PauseTiming();
        w.hide();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    // Row 511 is the last one and column 1 holds the device address, which Full_Tables fills in
    // every row. An empty cell means that the grid was painted without the data.
    if (w.ACG1_Model->Cell(511, 1).isEmpty()) {
        state.SkipWithError("the tables were not loaded");
    }
}
BENCHMARK(BM_Show_BACnet_Access_512_Rows)->Unit(benchmark::kMillisecond)->UseRealTime();

// Listing an EDE file of 20,000 objects (target 300 ms) and of 100,000 (target 1 s).
void BM_List_EDE_Objects(benchmark::State& state) {
    // The number of objects comes from the Arg calls of the registration, one run for each.
    const int objects = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    TFImportEDEFile w;
    // The file name has to be set before FormShow, which reports by its result whether the file
    // was read.
    w.EDE_File = Big_EDE(dir.path(), objects);
    Paint_Watch watch(w.ACG->viewport());
    for (auto _ : state) {
        watch.Reset();
        if (!w.FormShow()) {
            state.SkipWithError("the file was not read");
            break;
        }
        w.show();
        if (!watch.Wait()) {
            state.SkipWithError("the grid was not painted");
            break;
        }
        state.PauseTiming();
        w.hide();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    // Every generated object has to be listed, including those of types the table could not use;
    // fewer rows would make the time too good.
    if (w.ACG_Model->Row_Count() != objects) {
        state.SkipWithError("not every object was listed");
    }
}
BENCHMARK(BM_List_EDE_Objects)
    ->Arg(20000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One edit of a Position in tables of 512 read and 512 write rows (many of them
// overlapping), with the data-area map rebuilt, its notes listed and the map
// drawn: target under 5 ms, one frame.
void BM_Area_Map_Update_2x512_Rows(benchmark::State& state) {
    QTemporaryDir dir;
    Full_Tables(dir.path());
    TFBACnetAccess w;
    w.Set_Files(To_Path(dir.path() + "/ParGen.xml"),
                To_Path(dir.path() + "/BACnet_Master_Access.xml"));
    w.FormShow();
    w.PageControl1->setCurrentIndex(2);
    w.show();
    // The page change and the showing take effect through events. They are handled before the
    // image is made, because it takes the size that Area_View has at that moment.
    QCoreApplication::processEvents();
    QImage image(w.Area_View->size(), QImage::Format_ARGB32_Premultiplied);
    int i = 0;
    for (auto _ : state) {
        // The row wraps at 512 and the Position at 1400: pass 300 edits row 300 and moves it from
        // 600 to 700. When row 0 comes round again at pass 512 it gets 784, so later rounds still
        // change the map.
        w.ACG1_Model->Edit_Cell(i % kt::Access_Row_Count, kt::Read_Col::Position,
                                QString::number((i * 7) % 1400));
        w.Update_Area_Map();
        // render draws at once into the image, without the event loop, so drawing is fully inside
        // the measured time.
        w.Area_View->render(&image);
        ++i;
    }
    state.counters["rows"] = static_cast<double>(w.Area_View->Map().rows.size());
    state.counters["overlaps"] = static_cast<double>(w.Area_View->Map().overlaps.size());
    // Both tables are full, so the map has to hold 1024 rows; fewer would mean less work than the
    // target is set for.
    if (w.Area_View->Map().rows.size() != 2 * kt::Access_Row_Count) {
        state.SkipWithError("the tables were not mapped");
    }
}
BENCHMARK(BM_Area_Map_Update_2x512_Rows)->Unit(benchmark::kMillisecond)->UseRealTime();

// Scrolling to the end and Unselect All / Select All in the listed file.
void BM_EDE_20000_Scroll_And_Select_All(benchmark::State& state) {
    QTemporaryDir dir;
    TFImportEDEFile w;
    w.EDE_File = Big_EDE(dir.path(), 20000);
    w.FormShow();
    w.show();
    Paint_Watch watch(w.ACG->viewport());
    // The first paint is awaited before the loop, so that loading and showing the file do not
    // count towards the scrolling.
    watch.Wait();
    bool on = false;
    for (auto _ : state) {
        watch.Reset();
        // The passes alternate: the first goes to row 19999 and unselects all, the second returns
        // to row 0 and selects all. Repeating the same step would leave nothing to repaint, and
        // Wait would run into its limit.
        w.ACG->scrollTo(w.ACG_Model->index(on ? 0 : 19999, 0));
        on ? w.Btn_Select_AllClick() : w.Btn_Unselect_AllClick();
        on = !on;
        if (!watch.Wait()) {
            state.SkipWithError("the grid was not painted");
            break;
        }
    }
}
BENCHMARK(BM_EDE_20000_Scroll_And_Select_All)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // Qt picks its platform when the QApplication is built, so this has to come first. A value
        // already set by the user is kept.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Widgets can only be created while a QApplication exists, which is why this program has its
    // own main. Qt takes its options out of argc and argv before the benchmark library reads the
    // rest.
    QApplication app(argc, argv);
    // The texts are loaded before any benchmark builds a window.
    kt::Texts().Load_Default_Texts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
