// The photos page's thumbnails: time until every thumbnail of 200 twelve-megapixel photos is shown and the
// GUI thread's worst lateness meanwhile; paint time of one frame while scrolling a slideshow of 1000
// pictures; resident memory with 1000 thumbnails held. `--runs N` sets the count of timed loads.
#include "AppBench.h"
#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/PhotosPage.h"
#include "app/ScratchProgramFolder.h"
#include "app/ThumbnailLoader.h"
#include "model/PictureImport.h"

#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

using namespace slidecaster;
using namespace slidecaster::bench;
namespace fs = std::filesystem;

namespace {

// A camera-like picture: gradients, shapes and fine detail, so the JPEG is of a photo's size.
QImage Photo(int width, int height, int seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, height);
    // The hue steps by 37 degrees per seed, so each sky differs. For example, seed 10 starts at
    // hue 10 (370 mod 360).
    sky.setColorAt(0, QColor::fromHsv(seed * 37 % 360, 120, 240));
    sky.setColorAt(1, QColor::fromHsv((seed * 37 + 90) % 360, 200, 90));
    painter.fillRect(image.rect(), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 60; ++i) {
        painter.setBrush(QColor::fromHsv((seed * 11 + i * 29) % 360, 180, 200, 160));
        painter.setPen(Qt::NoPen);
        // The radius runs from width/40 to width/40 + width/10 - 1, so a width of 4000 gives 100
        // to 499 pixels. A width below 10 would make this a modulo by zero.
        const int r = width / 40 + (i * 97 % (width / 10));
        painter.drawEllipse(QPoint((i * 7919 + seed * 131) % width, (i * 104729 + seed * 71) % height), r, r);
    }
    // Thin dark strokes every 7 pixels across the lower half add the fine detail that keeps the
    // JPEG at a photo's size.
    painter.setPen(QPen(QColor(20, 20, 20, 90), 1));
    for (int x = 0; x < width; x += 7)
        painter.drawLine(x, height / 2, x + height / 3, height);
    return image;
}

std::vector<std::string> MakePhotos(const fs::path& folder, int count, QSize size)
{
    fs::create_directories(folder);
    std::vector<std::string> files;
    for (int i = 0; i < count; ++i) {
        const fs::path file = folder / ("IMG_" + std::to_string(1000 + i) + ".jpg");
        // Existing files are kept, so later runs with the same folder skip generation. A file with
        // the same name but another size is reused as it is.
        if (!fs::exists(file))
            Photo(size.width(), size.height(), i).save(QString::fromStdString(file.string()), "JPG", 88);
        // Every path is returned in index order, whether it was generated now or kept.
        files.push_back(file.string());
    }
    return files;
}

long ResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    // The status file is read word by word. On the VmRSS line, the next word is the value in
    // kilobytes. If the file or the line is missing, the result is 0.
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
        // Skips the rest of a line, up to 1024 characters.
        status.ignore(1 << 10, '\n');
    }
    return 0;
}

// One slideshow of `files` shown on the page; returns when every thumbnail is drawn, with the time taken.
double ShowAndWait(MainWindow& window, const std::vector<std::string>& files)
{
    // The page is emptied and rebuilt first, so timing starts with no thumbnails left from the run
    // before.
    window.Project().RemoveAllSlideshows();
    window.Photos()->Rebuild();
    QElapsedTimer timer;
    timer.start();
    (void)AddSlideshowWithPictures(window.Project(), files, false);
    (void)window.Project().SetCurrentSlideshow(0);
    window.Photos()->Rebuild();
    // Both conditions must hold: every thumbnail is drawn and the loader is idle, so no load is
    // still queued when the time is taken.
    ProcessEventsUntil(
        [&] { return window.Photos()->ThumbnailsComplete() && !window.Photos()->Loader().IsBusy(); });
    return timer.nsecsElapsed() / 1e6;
}

void LoadTimes(MainWindow& window, const fs::path& folder, int runs)
{
    std::fprintf(stderr, "making 200 pictures of 4000 x 3000 (kept for later runs in %s)\n", folder.c_str());
    const std::vector<std::string> files = MakePhotos(folder, 200, { 4000, 3000 });
    Figures shown, lateness;
    for (int run = -1; run < runs; ++run) { // run -1 warms the file cache
        // A new probe for each run, started before the page is emptied, so that rebuild counts in
        // its figure too.
        LatenessProbe probe;
        const double ms = ShowAndWait(window, files);
        if (run < 0)
            continue;
        shown.values.push_back(ms);
        lateness.values.push_back(probe.WorstMs());
    }
    std::printf(
        "thumbnails of 200 pictures of 12 megapixels shown: median %.0f ms, worst %.0f ms (%d runs, %u "
        "processors)\n",
        shown.Median(), shown.Worst(), runs, std::thread::hardware_concurrency());
    std::printf("  GUI thread's worst lateness of a 10 ms timer meanwhile: median %.1f ms, worst %.1f ms\n",
        lateness.Median(), lateness.Worst());
}

void ScrollAndMemory(MainWindow& window, const fs::path& folder)
{
    // Taken before the pictures are made, so whatever MakePhotos leaves resident also counts in
    // the difference.
    const long before = ResidentKb();
    const std::vector<std::string> files = MakePhotos(folder, 1000, { 640, 480 });
    const double ms = ShowAndWait(window, files);
    const long after = ResidentKb();
    std::printf(
        "thumbnails of 1000 pictures of 640 x 480 shown in %.0f ms; resident memory %.1f MB (%.1f MB more "
        "than before the slideshow)\n",
        ms, after / 1024.0, (after - before) / 1024.0);

    QListView& view = *window.Photos()->Thumbnails();
    QScrollBar& bar = *view.verticalScrollBar();
    Figures paint;
    // A quarter page per step, at least 1; for example, a page step of 600 gives 150.
    const int step = std::max(1, bar.pageStep() / 4);
    for (int value = bar.minimum(); value <= bar.maximum(); value += step) {
        bar.setValue(value);
        QElapsedTimer timer;
        timer.start();
        // repaint paints at once, unlike update, so the timer spans exactly one paint of the
        // viewport.
        view.viewport()->repaint();
        paint.values.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("scrolling a slideshow of 1000 pictures: one frame painted in median %.2f ms, worst %.2f ms "
                "(%zu frames)\n",
        paint.Median(), paint.Worst(), paint.values.size());
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 3;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--runs")
            runs = std::max(1, std::atoi(argv[i + 1]));
    std::string pattern = (fs::temp_directory_path() / "slidecaster-bench-XXXXXX").string();
    const fs::path home = ::mkdtemp(pattern.data());
    PrivateXdg(home);
    // This fixed folder lies outside home and is not removed at the end, so later invocations
    // reuse the generated photos.
    const fs::path pictures = fs::temp_directory_path() / "slidecaster-bench-thumbnails";
    {
        QApplication application(argc, argv);
        SetApplicationNames();
        ScratchProgramFolder folder(SLIDECASTER_PROGRAM_DIR);
        SilentPrompter prompter;
        MainWindow window(AppEnvironment { &prompter, nullptr, nullptr });
        window.show();
        ProcessEventsUntil([&] { return window.isVisible(); });
        LoadTimes(window, pictures / "12mp", runs);
        ScrollAndMemory(window, pictures / "vga");
        // Cleared before the window is destroyed, so it closes as an unmodified project.
        window.Project().modified = false;
    }
    std::error_code error;
    fs::remove_all(home, error);
    return 0;
}
