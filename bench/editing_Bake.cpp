// Benchmarks of picture editing: the save of a 24-megapixel photo with a crop, a text and a decoration
// (decode, replay, bake, atomic BMP write), and one repaint of the canvas while a box is dragged.
// `--bake-once PHOTO OUT` does a single save and exits, for the memory script (editing.bench.sh).
#include "editing/EditCanvas.h"
#include "editing/PictureBake.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cstring>
#include <filesystem>
#include <string>

using namespace slidecaster;

namespace {

const std::filesystem::path& Work()
{
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / "slidecaster-editing-bench";
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

// A 6000 x 4000 JPEG with gradients and fine detail, written once.
std::string Photo()
{
    const std::string file = (Work() / "photo-6000x4000.jpg").string();
    if (!std::filesystem::exists(file)) {
        QImage image(6000, 4000, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                row[x] = qRgb(x * 255 / 6000, y * 255 / 4000, ((x / 7) ^ (y / 5)) & 0xFF);
        }
        image.save(QString::fromStdString(file), "JPEG", 90);
    }
    return file;
}

std::string Decoration()
{
    const std::string file = (Work() / "mark.png").string();
    if (!std::filesystem::exists(file)) {
        QImage image(128, 128, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setBrush(QColor(230, 40, 70));
        painter.setPen(QPen(QColor(48, 40, 36), 4));
        painter.drawEllipse(8, 8, 112, 112);
        painter.end();
        image.save(QString::fromStdString(file));
    }
    return file;
}

std::vector<EditOperation> Edits()
{
    TextOverlay text;
    text.text = "Summer by the sea";
    text.rect = { 100, 300, 300, 40 };
    text.faceName = "Arial";
    text.fontHeight = 32;
    text.fontWeight = 700;
    text.colour = 0x00FFFFFF;
    return { CropRect { 30, 20, 630, 420 }, text, DecorationImage { Decoration(), { 400, 40, 120, 120 } } };
}

bool BakeOnce(const std::string& photo, const std::string& out)
{
    const QImage baked = BakeEdits(photo, Edits(), {});
    return !baked.isNull() && WriteBitmapAtomically(baked, out);
}

void SaveEdited24MegapixelPhoto(benchmark::State& state)
{
    const std::string photo = Photo();
    const std::string out = (Work() / "baked.bmp").string();
    for (auto _ : state)
        if (!BakeOnce(photo, out))
            state.SkipWithError("bake failed");
}
BENCHMARK(SaveEdited24MegapixelPhoto)->Unit(benchmark::kMillisecond)->Iterations(3);

// One pointer move of a dragged text box and the repaint it causes, on a canvas with 30 texts and 30
// decorations.
void DragRepaint(benchmark::State& state)
{
    EditCanvas canvas;
    if (!canvas.Open(Photo())) {
        state.SkipWithError("no photo");
        return;
    }
    for (int i = 0; i < EditCanvas::kMaxTexts; ++i)
        canvas.AddText();
    for (int i = 0; i < EditCanvas::kMaxDecorations; ++i)
        canvas.AddDecoration(Decoration());
    canvas.Press({ 5, 200 });
    canvas.Release({ 5, 200 });
    const QPoint grab = canvas.Overlays().front().box.center();
    canvas.Press(grab);
    QImage window(canvas.DisplaySize(), QImage::Format_RGB32);
    int step = 0;
    for (auto _ : state) {
        canvas.Move(grab + QPoint(step % 40, step % 20));
        ++step;
        QPainter painter(&window);
        canvas.Paint(painter, step % 7);
    }
    canvas.Release(grab);
}
BENCHMARK(DragRepaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--bake-once") == 0)
        return BakeOnce(argv[2], argv[3]) ? 0 : 1;
    if (argc == 3 && std::strcmp(argv[1], "--make-photo") == 0) {
        const std::string made = Photo();
        std::filesystem::copy_file(made, argv[2], std::filesystem::copy_options::overwrite_existing);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
