// A strip over a project of its own, so the main window's project stays as the other screens left it.
#include "app/TimelineScreens.h"

#include "app/ModelUndo.h"
#include "app/ScreenCatalogue.h"
#include "app/Timeline.h"
#include "platform/ProgramFolders.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMimeData>
#include <QVBoxLayout>

namespace slidecaster {
namespace {

// A widget that owns its own project and undo history, fills one slideshow with sample pictures
// and shows it in a Timeline. project_ is declared before undo_, so undo_ is built from a
// constructed project.
class TimelineScene final : public QWidget {
public:
    TimelineScene()
        : project_(CurrentProgramFolders().data)
        , undo_(project_)
    {
        (void)project_.AddSlideshow("Strip");
        Slideshow& show = *project_.Current();
        const std::filesystem::path samples = CurrentProgramFolders().data / "menu_pic";
        // Picture i uses sample file i mod 6 and gets 3 to 6 display seconds, 1 to 3 transition
        // seconds and transition kind i mod kConcreteTransitionKinds. For example, i = 7 uses
        // 1.jpg with 6 s, 2 s and kind 7 (when there are more than seven kinds). A file that fails
        // to load is skipped, so the show can hold fewer than twenty pictures.
        for (int i = 0; i < 20; ++i) {
            auto picture
                = PictureItem::FromFile((samples / QString("%1.jpg").arg(i % 6).toStdString()).string());
            if (!picture)
                continue;
            EffectInfo& effect = picture->settings.effect;
            effect.singleSeconds = 3 + i % 4;
            effect.transitionSeconds = 1 + i % 3;
            effect.transition = NewTransition(i % kConcreteTransitionKinds);
            show.pictures.push_back(std::move(picture));
        }
        // Timing is recalculated once, after every picture is in and before the strip is handed
        // the slideshow.
        show.RecalcTiming();
        timeline_ = new Timeline(project_, undo_, this);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(timeline_);
        // The size the effects page gives the strip.
        resize(620, 120);
        timeline_->ShowSlideshow(&show);
    }
    // The project is dropped together with the scene, so it is marked unmodified first.
    ~TimelineScene() override { project_.modified = false; }

    Timeline& Strip() { return *timeline_; }

    // Shown, with every thumbnail in view drawn (or after five seconds).
    void Settle()
    {
        show();
        QElapsedTimer waited;
        waited.start();
        // Events are pumped in slices of up to 20 ms until the strip reports no thumbnails
        // loading, or until 5000 ms have passed. The body runs at least once even when nothing is
        // loading.
        do
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        while (timeline_->LoadingThumbnails() && waited.elapsed() < 5000);
    }

    void DragOver(QMimeData* data, QPoint point)
    {
        // drag_ owns the mime data so it outlives the events sent below, and a later call deletes
        // the earlier data. Both events are sent synchronously to the viewport, enter before move,
        // in the order a real drag delivers them.
        drag_.reset(data);
        QDragEnterEvent enter(point, Qt::MoveAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(timeline_->viewport(), &enter);
        QDragMoveEvent move(point, Qt::MoveAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(timeline_->viewport(), &move);
    }

private:
    SlideshowProject project_;
    ModelUndo undo_;
    Timeline* timeline_ = nullptr;
    std::unique_ptr<QMimeData> drag_;
};

} // namespace

void AddTimelineScreens(ScreenCatalogue& screens)
{
    screens.AddOwned("timeline-drag", [](MainWindow&) {
        auto scene = std::make_unique<TimelineScene>();
        scene->Settle();
        scene->Strip().SelectPictures({ 1, 2 });
        // The drop point is in viewport coordinates: three cell widths plus 110 pixels across, and
        // 40 down.
        scene->DragOver(Timeline::PicturesMimeData({ 1, 2 }), { 3 * timeline::kCellWidth + 110, 40 });
        return scene;
    });
    screens.AddOwned("timeline-transition-drag", [](MainWindow&) {
        auto scene = std::make_unique<TimelineScene>();
        scene->Settle();
        scene->DragOver(Timeline::TransitionMimeData(EffectSetIndexOfKind(int(TransitionKind::Circle))),
            { 2 * timeline::kCellWidth + 20, 40 });
        return scene;
    });
    screens.AddOwned("timeline-edit", [](MainWindow&) {
        auto scene = std::make_unique<TimelineScene>();
        scene->Settle();
        Timeline& strip = scene->Strip();
        // The strip is settled again after scrolling, so the newly visible cells have their
        // thumbnails before the edit starts.
        strip.ScrollToCell(19);
        scene->Settle();
        strip.SelectPictures({ 17 });
        strip.StartEdit(18, timeline::CellElement::PictureDuration);
        strip.EditBox()->setText("12");
        return scene;
    });
}

} // namespace slidecaster
