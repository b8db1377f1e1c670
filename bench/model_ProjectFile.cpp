// Benchmarks of the project file: writing the document text and reading a project back, and the cover
// thumbnail of a camera-sized photo.
#include "model/PictureFile.h"
#include "model/ProjectFile.h"
#include "model/WorkingFolders.h"

#include <QImage>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <unistd.h>

using namespace slidecaster;
namespace fs = std::filesystem;

namespace {

// A program folder with `pictures` small distinct photos in one slideshow, saved as a project file.
struct Fixture {
    // The folder name carries the process id and the picture count, so the 100 and 1000 runs and
    // parallel runs each get their own folder.
    explicit Fixture(int pictures)
        : base(fs::temp_directory_path()
            / ("bench-project-" + std::to_string(::getpid()) + "-" + std::to_string(pictures)))
        , project(base)
    {
        fs::create_directories(base / "photos");
        StartUpProject(project, base.string());
        (void)project.AddSlideshow("Bench");
        // One image is refilled per picture; the red channel cycles with i % 256, so with 1000
        // pictures colours repeat, while file names stay distinct.
        QImage image(64, 48, QImage::Format_RGB32);
        for (int i = 0; i < pictures; ++i) {
            image.fill(QColor(i % 256, 80, 160));
            const std::string file = (base / "photos" / ("p" + std::to_string(i) + ".png")).string();
            image.save(QString::fromStdString(file));
            (void)project.slideshows[0]->AddPicture(file, project.defaults);
        }
        // The project file path must be set before saving, because Load reads the project back
        // from it.
        project.paths.projectFile = (base / "bench.prg").string();
        (void)SaveProjectSilently(project);
    }
    // The error_code overload makes a failed removal silent instead of throwing from the
    // destructor.
    ~Fixture()
    {
        std::error_code error;
        fs::remove_all(base, error);
    }
    fs::path base;
    SlideshowProject project;
};

void SaveText(benchmark::State& state)
{
    Fixture fixture(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ProjectText(fixture.project));
    // Items are iterations times pictures, so the reported rate is pictures per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(SaveText)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void Load(benchmark::State& state)
{
    Fixture fixture(static_cast<int>(state.range(0)));
    const std::string file = fixture.project.paths.projectFile;
    for (auto _ : state)
        benchmark::DoNotOptimize(OpenProject(fixture.project, file));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(Load)->Arg(100)->Unit(benchmark::kMillisecond);

void CoverOfACameraPhoto(benchmark::State& state)
{
    const fs::path file = fs::temp_directory_path() / ("bench-cover-" + std::to_string(::getpid()) + ".jpg");
    QImage photo(4000, 3000, QImage::Format_RGB32);
    photo.fill(QColor(30, 120, 200));
    photo.save(QString::fromStdString(file.string()), "JPG", 90);
    for (auto _ : state)
        benchmark::DoNotOptimize(DrawFittedPicture(file.string(), 80, 60));
    // The temporary photo is removed only after the loop, having been written once before it.
    fs::remove(file);
}
BENCHMARK(CoverOfACameraPhoto)->Unit(benchmark::kMillisecond);

} // namespace
