// The film strip with a slideshow of 1000 pictures at the effects page's size: time to paint one frame while
// scrolling from the first picture to the last, with nothing selected and with everything selected and a
// drop marker shown. The scale comes from QT_SCALE_FACTOR, as for the application. The budget of 16 ms holds
// for the processor time of every frame and the wall time of 99 in 100 (on a busy machine the rest may wait
// for a processor). Then the cost of a change to every picture recorded for undo, and of its undo.
#include "AppBench.h"
#include "app/Application.h"
#include "app/ModelUndo.h"
#include "app/ScratchProgramFolder.h"
#include "app/Timeline.h"
#include "platform/ProgramFolders.h"

#include <QDragMoveEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <cstdio>
#include <ctime>

using namespace slidecaster;
using namespace slidecaster::bench;
namespace fs = std::filesystem;

namespace {

constexpr double kFrameBudgetMs = 16.0;

// Eight small photos the 1000 pictures take turns with: thumbnails are drawn per picture all the same.
std::vector<std::string> MakePictures(const fs::path& folder)
{
    fs::create_directories(folder);
    std::vector<std::string> files;
    for (int i = 0; i < 8; ++i) {
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(i * 45, 160, 220));
        QPainter painter(&image);
        painter.setBrush(QColor::fromHsv((i * 45 + 120) % 360, 200, 120));
        painter.drawEllipse(QPoint(320, 240), 100 + i * 10, 80);
        painter.end();
        const fs::path file = folder / ("strip" + std::to_string(i) + ".jpg");
        image.save(QString::fromStdString(file.string()), "JPG", 85);
        files.push_back(file.string());
    }
    return files;
}

double ThreadCpuMs()
{
    timespec now {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Wall time of each frame, and the GUI thread's own processor time for it (what painting costs, without
// the time other processes or the thumbnail workers held the processor).
struct Frames {
    Figures wall;
    Figures cpu;
};

Frames ScrollThrough(Timeline& strip)
{
    Frames frames;
    QScrollBar& bar = *strip.horizontalScrollBar();
    for (int value = bar.minimum(); value <= bar.maximum(); value += timeline::kCellWidth) {
        bar.setValue(value);
        // The thumbnails that come into view are drawn on workers; painting never waits for them.
        QApplication::processEvents();
        QElapsedTimer timer;
        const double cpu = ThreadCpuMs();
        timer.start();
        strip.viewport()->repaint();
        frames.wall.values.push_back(timer.nsecsElapsed() / 1e6);
        frames.cpu.values.push_back(ThreadCpuMs() - cpu);
    }
    return frames;
}

void Report(const char* what, Frames frames)
{
    const std::size_t count = frames.wall.values.size();
    const double wallMedian = frames.wall.Median(); // sorts
    const double p99 = frames.wall.values[count * 99 / 100];
    const double cpuMedian = frames.cpu.Median();
    std::printf(
        "%s (%zu frames): wall median %.3f ms, 99th percentile %.3f ms, worst %.3f ms; processor time "
        "median %.3f ms, worst %.3f ms (budget %.0f ms: %s)\n",
        what, count, wallMedian, p99, frames.wall.Worst(), cpuMedian, frames.cpu.Worst(), kFrameBudgetMs,
        frames.cpu.Worst() < kFrameBudgetMs && p99 < kFrameBudgetMs ? "met" : "MISSED");
}

} // namespace

int main(int argc, char** argv)
{
    std::string pattern = (fs::temp_directory_path() / "slidecaster-bench-XXXXXX").string();
    const fs::path home = ::mkdtemp(pattern.data());
    PrivateXdg(home);
    {
        QApplication application(argc, argv);
        SetApplicationNames();
        ScratchProgramFolder folder(SLIDECASTER_PROGRAM_DIR);
        const std::vector<std::string> files = MakePictures(home / "pictures");
        SlideshowProject project(CurrentProgramFolders().data);
        (void)project.AddSlideshow("Bench");
        Slideshow& show = *project.Current();
        for (int i = 0; i < 1000; ++i) {
            auto picture = PictureItem::FromFile(files[static_cast<std::size_t>(i) % files.size()]);
            picture->settings.effect.transition = NewTransition(i % kConcreteTransitionKinds);
            show.pictures.push_back(std::move(picture));
        }
        show.RecalcTiming();

        ModelUndo undo(project);
        Timeline strip(project, undo);
        strip.resize(620, 120);
        strip.show();
        strip.ShowSlideshow(&show);
        ProcessEventsUntil([&] { return strip.isVisible() && !strip.LoadingThumbnails(); });
        std::printf("timeline of 1000 pictures, %d x %d at scale %.0f\n", strip.width(), strip.height(),
            strip.devicePixelRatioF());
        Report("scrolling, nothing selected, thumbnails drawn on the way", ScrollThrough(strip));

        strip.SelectAll();
        std::unique_ptr<QMimeData> drag(Timeline::PicturesMimeData({ 0 }));
        QDragEnterEvent enter(
            QPoint(2 * timeline::kCellWidth + 100, 40), Qt::MoveAction, drag.get(), Qt::LeftButton, {});
        QApplication::sendEvent(strip.viewport(), &enter);
        Report("scrolling, all selected, a drop marker shown", ScrollThrough(strip));

        // A change to every picture, recorded for undo (two states of 1000 pictures), then undone.
        QDragLeaveEvent leave;
        QApplication::sendEvent(strip.viewport(), &leave);
        Figures change, undone;
        for (int seconds = 4; seconds < 24; ++seconds) {
            QElapsedTimer timer;
            timer.start();
            (void)strip.SetPictureDuration(false, seconds);
            change.values.push_back(timer.nsecsElapsed() / 1e6);
            timer.restart();
            (void)strip.Undo();
            undone.values.push_back(timer.nsecsElapsed() / 1e6);
            (void)strip.Redo();
        }
        std::printf(
            "display time of all 1000 pictures set with its undo step: median %.2f ms, worst %.2f ms; "
            "undone: median %.2f ms, worst %.2f ms\n",
            change.Median(), change.Worst(), undone.Median(), undone.Worst());
        project.modified = false;
    }
    std::error_code error;
    fs::remove_all(home, error);
    return 0;
}
