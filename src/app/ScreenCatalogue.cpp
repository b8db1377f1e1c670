// The screens of the application, in the order of the contact sheet.
#include "app/ScreenCatalogue.h"

#include "app/EffectsPage.h"
#include "app/HintBalloon.h"
#include "app/MainWindow.h"
#include "app/ModifyDialog.h"
#include "app/PhotosPage.h"
#include "app/PreviewPane.h"
#include "app/ProjectCommands.h"
#include "app/ProjectTree.h"
#include "app/SettingsDialog.h"
#include "app/SizeGauge.h"
#include "app/TabBurn.h"
#include "app/ThumbnailLoader.h"
#include "app/TimelineScreens.h"
#include "app/TipDialog.h"
#include "app/TransitionSettingsDialog.h"
#include "editing/Decoration.h"
#include "model/PictureImport.h"
#include "platform/ProgramFolders.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>
#include <fstream>

namespace slidecaster {
namespace {

ScreenShot MainWindowAt(MainWindow& window, int page)
{
    window.PageSelector()->setCurrentIndex(page);
    return { &window, nullptr };
}

// The photos page once every thumbnail is drawn (or after five seconds).
ScreenShot SettledPhotos(MainWindow& window)
{
    PhotosPage& page = *window.Photos();
    page.Loader().SetPaused(false);
    QElapsedTimer waited;
    waited.start();
    while (!(page.ThumbnailsComplete() && !page.Loader().IsBusy()) && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return MainWindowAt(window, MainWindow::PhotosPage);
}

// A slideshow of the bundled sample pictures `numbers`, named `name`.
void AddSampleSlideshow(MainWindow& window, const std::string& name, std::initializer_list<int> numbers)
{
    std::vector<std::string> files;
    for (const int number : numbers)
        files.push_back(
            (CurrentProgramFolders().data / "menu_pic" / (std::to_string(number) + ".jpg")).string());
    SlideshowProject& project = window.Project();
    const ImportResult result = AddSlideshowWithPictures(project, files, false);
    if (result.slideshow >= 0)
        (void)project.RenameSlideshow(
            project.slideshows[static_cast<std::size_t>(result.slideshow)]->name, name);
    window.Photos()->Rebuild();
    window.ProjectChanged();
}

// A stand-in encoder for the output page's screens: it writes a token file, reports its way up to
// `upTo` of the slideshow and then waits to be stopped (`hold`) or ends with `result`.
SlideshowEncoder ScreenEncoder(int upTo, bool hold, int result)
{
    return [=](const EncodeRequest& request, const OutputProfile&, std::string& reason) {
        std::ofstream(request.slideshow->outputFile) << "screen";
        for (int value = 0; value <= upTo && !request.stopEvent->IsSet(); value += 1500) {
            request.progress(value);
            QThread::msleep(hold ? 30 : 1);
        }
        while (hold && !request.stopEvent->Wait(std::chrono::milliseconds(10))) { }
        if (request.stopEvent->IsSet())
            return kRenderStopped;
        if (result != 0)
            reason = "the encoder module could not write the file";
        return result;
    };
}

// The output page after a job run with `encoder`; with `settleMs`, still running that long after it began.
ScreenShot OutputAfterJob(MainWindow& window, SlideshowEncoder encoder, int settleMs = 0)
{
    TabBurn& page = *window.Output();
    QElapsedTimer waited;
    waited.start();
    if (!page.IsIdle())
        page.CreateOrCancel();
    while (!page.IsIdle() && waited.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    window.PageSelector()->setCurrentIndex(MainWindow::OutputPage);
    VideoJobOptions options;
    options.encodeSlideshow = std::move(encoder);
    options.prepareAudio = [](const JobAudio&, Event&) { return 0; };
    page.SetJobOptions(options);
    page.CreateButton()->click();
    waited.restart();
    while ((settleMs > 0 ? waited.elapsed() < settleMs : !page.IsIdle()) && waited.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return { &window, nullptr };
}

// A slideshow of one picture cut from sample `number` to `aspect` (width / height), written beside the
// project; the slideshow's index.
int AddShapedSlideshow(MainWindow& window, int number, double aspect, const std::string& name)
{
    const QImage sample(QString::fromStdString(
        (CurrentProgramFolders().data / "menu_pic" / (std::to_string(number) + ".jpg")).string()));
    QSize size = sample.size();
    if (aspect < static_cast<double>(size.width()) / size.height())
        size.setWidth(static_cast<int>(size.height() * aspect));
    else
        size.setHeight(static_cast<int>(size.width() / aspect));
    const QImage cut = sample.copy(QRect(QPoint((sample.width() - size.width()) / 2, 0), size));
    SlideshowProject& project = window.Project();
    const std::string file = project.paths.projectFolder + "/" + name + ".jpg";
    cut.save(QString::fromStdString(file));
    const ImportResult result = AddSlideshowWithPictures(project, { file }, false);
    window.Photos()->Rebuild();
    return result.slideshow;
}

// Texts and a decoration of each of three categories, spread over the canvas; the last one selected.
void Decorate(EditCanvas& canvas)
{
    const QSize size = canvas.DisplaySize();
    const char* texts[] = { "Summer 2026", "By the sea" };
    const std::uint32_t colours[] = { 0x00FFFFFF, 0x0040E0FF };
    for (int i = 0; i < 2; ++i) {
        canvas.AddText();
        canvas.SetSelectedText(texts[i]);
        canvas.SetSelectedColour(colours[i]);
        TextStyle style = canvas.DefaultStyle();
        style.height = 28 - 6 * i;
        style.weight = 700;
        canvas.SetSelectedFont(style);
        const QRect box = canvas.Overlays().back().box;
        const QPoint target(size.width() / 2 - box.width() / 2, size.height() * (5 + 2 * i) / 10);
        canvas.Press(box.center());
        canvas.Move(box.center() + target - box.topLeft());
        canvas.Release(box.center() + target - box.topLeft());
    }
    int placed = 0;
    for (const char* category : { "Animal", "Face", "Mark" }) {
        const auto entries = CategoryEntries(DecorationFolder(), category);
        if (entries.empty() || !canvas.AddDecoration(entries.front().string()))
            continue;
        const QRect box = canvas.Overlays().back().box;
        const QPoint target(size.width() * (1 + 3 * placed) / 10, size.height() / 10);
        canvas.Press(box.center());
        canvas.Move(box.center() + target - box.topLeft());
        canvas.Release(box.center() + target - box.topLeft());
        ++placed;
    }
}

// The Modify dialog on the picture of slideshow `show`, decorated, on the page `page`.
std::unique_ptr<ModifyDialog> DecoratedDialog(MainWindow& window, int show, int page)
{
    auto dialog = std::make_unique<ModifyDialog>(window.Project(), show, 0, window.Prompts(), &window);
    Decorate(dialog->Canvas());
    dialog->Pages()->setCurrentIndex(page);
    dialog->View()->Follow();
    dialog->Canvas().ClearChanged();
    return dialog;
}

// The picture a save of that dialog would write, shown at the canvas's size.
std::unique_ptr<QWidget> BakedView(MainWindow& window, int show)
{
    auto dialog = DecoratedDialog(window, show, 0);
    auto label = std::make_unique<QLabel>();
    label->setWindowTitle("Baked picture");
    label->setPixmap(QPixmap::fromImage(dialog->Canvas().Bake().scaled(
        dialog->Canvas().DisplaySize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    label->resize(label->sizeHint());
    return label;
}

// The effects page part way through a preview of catalogue entry `entry`: the frame `frames` into the
// run stays in the pane (the run is stopped so the next screens start from a quiet page).
ScreenShot EffectsDuringPreview(MainWindow& window, int entry, int frames)
{
    ScreenShot shot = MainWindowAt(window, MainWindow::EffectsPage);
    EffectsPage& page = *window.Effects();
    int seen = 0;
    QImage kept;
    const QMetaObject::Connection counting = QObject::connect(
        &page.Preview(), &PreviewDriver::frameReady, &page, [&](quint64, const QImage& frame) {
            if (++seen == frames)
                kept = frame;
        });
    page.Transitions()->setCurrentRow(entry);
    page.PreviewSelectedTransition();
    QElapsedTimer waited;
    waited.start();
    while (kept.isNull() && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    QObject::disconnect(counting);
    page.Preview().Stop();
    QApplication::processEvents();
    if (!kept.isNull())
        page.Pane()->ShowFrame(kept);
    return shot;
}

} // namespace

ScreenCatalogue ApplicationScreens()
{
    ScreenCatalogue screens;
    screens.Add("main-window-photos", [](MainWindow& w) { return MainWindowAt(w, MainWindow::PhotosPage); });
    screens.Add(
        "main-window-effects", [](MainWindow& w) { return MainWindowAt(w, MainWindow::EffectsPage); });
    screens.Add("main-window-music", [](MainWindow& w) { return MainWindowAt(w, MainWindow::MusicPage); });
    screens.Add("main-window-output", [](MainWindow& w) { return MainWindowAt(w, MainWindow::OutputPage); });
    // The photos page: two slideshows of real-looking pictures, thumbnails still loading, a rename open,
    // and the detail list.
    screens.Add("photos-hint", [](MainWindow& w) {
        w.Photos()->ShowHint();
        return MainWindowAt(w, MainWindow::PhotosPage);
    });
    screens.Add("photos-two-slideshows", [](MainWindow& w) {
        if (w.Photos()->Hint())
            w.Photos()->Hint()->hide();
        AddSampleSlideshow(w, "Summer", { 0, 1, 4, 5 });
        AddSampleSlideshow(w, "Town walk", { 2, 3 });
        w.Photos()->SelectPictures({ 1 });
        return SettledPhotos(w);
    });
    screens.Add("photos-loading", [](MainWindow& w) {
        w.Photos()->Loader().SetPaused(true);
        AddSampleSlideshow(w, "Loading", { 3, 2, 1, 0, 4 });
        return MainWindowAt(w, MainWindow::PhotosPage);
    });
    screens.Add("photos-rename", [](MainWindow& w) {
        ScreenShot shot = SettledPhotos(w);
        w.Photos()->Tree()->StartRename(1);
        if (auto* editor = w.Photos()->Tree()->findChild<QLineEdit*>())
            editor->setText("Town walk 2026");
        return shot;
    });
    screens.Add("photos-detail-list", [](MainWindow& w) {
        (void)w.Project().SetCurrentSlideshow(0);
        w.Photos()->Rebuild(); // also closes the rename editor
        w.Photos()->ShowDetails();
        w.Photos()->SelectPictures({ 2 });
        return MainWindowAt(w, MainWindow::PhotosPage);
    });
    // The output page during a job, after success and after a failure (over the slideshows above).
    screens.Add("output-running",
        [](MainWindow& w) { return OutputAfterJob(w, ScreenEncoder(45000, true, 0), 1800); });
    screens.Add(
        "output-success", [](MainWindow& w) { return OutputAfterJob(w, ScreenEncoder(65535, false, 0)); });
    screens.Add(
        "output-failed", [](MainWindow& w) { return OutputAfterJob(w, ScreenEncoder(20000, false, 1)); });
    screens.AddOwned("output-failed-message", [](MainWindow& w) {
        Prompt failed;
        failed.text = "Make video files failed!\nthe encoder module could not write the file";
        failed.caption = kAppCaption;
        failed.icon = PromptIcon::Warning;
        return MakeMessageBox(failed, &w);
    });
    screens.AddOwned(
        "output-power-off-countdown", [](MainWindow& w) { return MakeMessageBox(PowerOffCountdown(), &w); });
    // The effects page idle and part way through previews of several kinds.
    screens.Add("effects-idle", [](MainWindow& w) {
        (void)w.Project().SetCurrentSlideshow(0);
        w.Effects()->Rebuild();
        return MainWindowAt(w, MainWindow::EffectsPage);
    });
    const std::pair<const char*, TransitionKind> previews[]
        = { { "effects-preview-circle", TransitionKind::Circle },
              { "effects-preview-blinds", TransitionKind::Blinds },
              { "effects-preview-clock", TransitionKind::Clock },
              { "effects-preview-cube-fly", TransitionKind::CubeFly } };
    for (const auto& [name, kind] : previews)
        screens.Add(name, [kind](MainWindow& w) {
            return EffectsDuringPreview(w, EffectSetIndexOfKind(static_cast<int>(kind)), 26);
        });
    screens.Add("effects-preview-ended", [](MainWindow& w) {
        ScreenShot shot = MainWindowAt(w, MainWindow::EffectsPage);
        w.Effects()->Transitions()->setCurrentRow(
            EffectSetIndexOfKind(static_cast<int>(TransitionKind::Door)));
        w.Effects()->PreviewSelectedTransition();
        w.Effects()->Preview().Stop();
        QApplication::processEvents();
        return shot;
    });
    screens.AddOwned("size-gauge-half", [](MainWindow&) {
        auto gauge = std::make_unique<SizeGauge>();
        gauge->SetEstimate(2250.0f);
        gauge->resize(gauge->sizeHint());
        return gauge;
    });
    screens.AddOwned("tip-of-today", [](MainWindow& w) { return std::make_unique<TipDialog>(&w); });
    screens.AddOwned("about", [](MainWindow& w) { return MakeMessageBox(MainWindow::AboutPrompt(), &w); });
    screens.AddOwned("query-save", [](MainWindow& w) {
        return MakeMessageBox({ "Do you want to save this project?", kQueryCaption,
                                  PromptButtons::YesNoCancel, PromptIcon::Question },
            &w);
    });
    for (const int page : { 0, 1 })
        screens.AddOwned(page == 0 ? "settings-normal" : "settings-option", [page](MainWindow& w) {
            auto dialog = std::make_unique<SettingsDialog>(w.Project(), w.Prompts(), &w);
            dialog->findChild<QTabWidget*>()->setCurrentIndex(page);
            return dialog;
        });
    for (int kind = 0; kind < kConcreteTransitionKinds; ++kind) {
        // "transition-cube-fly": the kind's name in lower case, words joined by hyphens.
        const TransitionKindInfo* info = FindTransitionKindInfo(kind);
        const QString name = QString::fromUtf8(info->name.data(), static_cast<qsizetype>(info->name.size()))
                                 .toLower()
                                 .replace(' ', '-');
        screens.AddOwned("transition-" + name, [kind](MainWindow& w) {
            return std::make_unique<TransitionSettingsDialog>(*NewTransition(kind), &w);
        });
    }
    AddTimelineScreens(screens);
    // The Modify dialog: a crop selection locked to the output's shape, overlays on a portrait and on a
    // panorama, and what a save bakes from them.
    screens.AddOwned("modify-crop-selection", [](MainWindow& w) {
        const int show = AddShapedSlideshow(w, 1, 4.0 / 3.0, "landscape");
        auto dialog = std::make_unique<ModifyDialog>(w.Project(), show, 0, w.Prompts(), &w);
        EditCanvas& canvas = dialog->Canvas();
        canvas.StartSelection(true);
        const QSize size = canvas.DisplaySize();
        canvas.Press({ size.width() - 2, size.height() - 2 });
        canvas.Move({ size.width() * 3 / 4, size.height() * 3 / 4 });
        canvas.Release({ size.width() * 3 / 4, size.height() * 3 / 4 });
        canvas.Press({ size.width() / 3, size.height() / 3 });
        canvas.Move({ size.width() / 3 + 60, size.height() / 3 + 40 });
        canvas.Release({ size.width() / 3 + 60, size.height() / 3 + 40 });
        dialog->View()->Follow();
        return dialog;
    });
    screens.AddOwned("modify-portrait-text",
        [](MainWindow& w) { return DecoratedDialog(w, AddShapedSlideshow(w, 2, 2.0 / 3.0, "portrait"), 1); });
    screens.AddOwned("modify-portrait-baked",
        [](MainWindow& w) { return BakedView(w, AddShapedSlideshow(w, 2, 2.0 / 3.0, "portrait-baked")); });
    screens.AddOwned("modify-panorama-decorations",
        [](MainWindow& w) { return DecoratedDialog(w, AddShapedSlideshow(w, 0, 3.0, "panorama"), 2); });
    screens.AddOwned("modify-panorama-baked",
        [](MainWindow& w) { return BakedView(w, AddShapedSlideshow(w, 0, 3.0, "panorama-baked")); });
    // Dialogs of later pages add their lines here.
    return screens;
}

} // namespace slidecaster
