// The film strip as a user meets it: clicks, drags and drops, the duration box, keys, menus, bulk
// commands, drawing, and undo and redo of what it changed.
#include "app/Timeline.h"

#include "app/ModelUndo.h"
#include "app/PictureListModel.h"
#include "app/ScratchProgramFolder.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QThread>
#include <QWindow>
#include <gtest/gtest.h>

using namespace slidecaster;
using namespace slidecaster::timeline;

namespace {

// Start of cell `cell` when cell 0 is the first drawn, plus an offset inside it.
QPoint In(int cell, QPoint offset)
{
    // Scrolling is not applied: cell 2 with kThumb gives x = 2 * kCellWidth + 100 and y = 40.
    return { cell * kCellWidth + offset.x(), offset.y() };
}
// Offsets inside one cell; clicking kPictureDuration or kTransitionDuration starts the edit box,
// and kIcon is where a transition icon click is reported.
const QPoint kBlank { 20, 85 }; // transition part, below its texts
const QPoint kThumb { 100, 40 }; // picture part, on the thumbnail
const QPoint kIcon { 20, 40 };
const QPoint kPictureDuration { 90, 84 };
const QPoint kTransitionDuration { 20, 62 };

class TimelineTest : public ::testing::Test {
protected:
    // Members are built in declaration order, and that order is needed: project uses the folder's
    // path, undo wraps project, and timeline uses both.
    ScratchProgramFolder folder { SLIDECASTER_PROGRAM_DIR };
    SlideshowProject project { folder.Path() };
    ModelUndo undo { project };
    Timeline timeline { project, undo };

    // A slideshow "name" of `count` pictures named p0, p1, ... with display times 3, 4, 5, ...
    Slideshow& AddShow(int count, const std::string& name = "Show")
    {
        // Every picture points at <folder>/pN.jpg, for example AddShow(3) gives p0, p1 and p2 with
        // display times 3, 4 and 5 s, 2 s transitions and Alpha. RecalcTiming fills in the start
        // times, and modified is reset so a test only sees the changes it makes itself.
        EXPECT_EQ(project.AddSlideshow(name), 0);
        Slideshow& show = *project.Current();
        for (int i = 0; i < count; ++i) {
            auto picture = std::make_unique<PictureItem>();
            picture->fileName = QString("p%1").arg(i).toStdString();
            picture->sourceFile = picture->workingFile
                = (folder.Path() / (picture->fileName + ".jpg")).string();
            picture->settings.effect.singleSeconds = 3 + i;
            picture->settings.effect.transitionSeconds = 2;
            picture->settings.effect.transition = NewTransition(TransitionKind::Alpha);
            show.pictures.push_back(std::move(picture));
        }
        show.RecalcTiming();
        project.modified = false;
        return show;
    }

    void SetUp() override
    {
        // Six cells wide; the window is shown and activated so that key, paint and grab calls
        // reach a live widget.
        timeline.resize(6 * kCellWidth, 116);
        timeline.show();
        timeline.activateWindow();
        QApplication::processEvents();
    }

    void Show(Slideshow& show)
    {
        timeline.ShowSlideshow(&show);
        // Processing events lets the strip lay out its cells and scroll range before the test
        // reads them.
        QApplication::processEvents();
    }

    std::vector<std::string> Order() const
    {
        std::vector<std::string> names;
        for (const auto& picture : project.Current()->pictures)
            names.push_back(picture->fileName);
        return names;
    }

    void Mouse(QEvent::Type type, QPoint point, Qt::KeyboardModifiers modifiers = {},
        Qt::MouseButton button = Qt::LeftButton)
    {
        // A press or move holds the button down and a release holds none. Moves report no button
        // of their own but keep the held button, so a move after a press counts as dragging.
        const Qt::MouseButtons buttons
            = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, QPointF(point), timeline.viewport()->mapToGlobal(QPointF(point)),
            type == QEvent::MouseMove ? Qt::NoButton : button, buttons, modifiers);
        QApplication::sendEvent(timeline.viewport(), &event);
    }
    void Click(QPoint point, Qt::KeyboardModifiers modifiers = {})
    {
        Mouse(QEvent::MouseButtonPress, point, modifiers);
        Mouse(QEvent::MouseButtonRelease, point, modifiers);
    }
    // Only a KeyPress is sent, by default to the timeline itself; Type sends Return to the edit
    // box instead.
    void Key(int key, Qt::KeyboardModifiers modifiers = {}, QWidget* to = nullptr)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(to ? to : &timeline, &press);
    }
    void Type(const QString& text)
    {
        timeline.EditBox()->setText(text);
        Key(Qt::Key_Return, {}, timeline.EditBox());
    }

    // Drags `data` to `point` and drops it there; the marks shown while over it are returned.
    struct Marks {
        int dropCell, highlight;
        DropSide side;
    };
    // The mime data is adopted and freed here, so callers pass freshly allocated data. The marks
    // are read after enter and move but before the drop or leave, because both of those clear
    // them.
    Marks DragAndDrop(QMimeData* data, QPoint point, bool drop = true)
    {
        std::unique_ptr<QMimeData> owned(data);
        QDragEnterEvent enter(point, Qt::MoveAction | Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(timeline.viewport(), &enter);
        QDragMoveEvent move(point, Qt::MoveAction | Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(timeline.viewport(), &move);
        const Marks marks { timeline.DropMarkerCell(), timeline.HighlightedTransitionCell(),
            timeline.DropMarkerSide() };
        if (drop) {
            QDropEvent dropped(QPointF(point), Qt::MoveAction | Qt::CopyAction, data, Qt::LeftButton, {});
            QApplication::sendEvent(timeline.viewport(), &dropped);
        } else {
            QDragLeaveEvent leave;
            QApplication::sendEvent(timeline.viewport(), &leave);
        }
        return marks;
    }
};

using Names = std::vector<std::string>;

// Three pictures fill six cells, two more than the four that fit in 414 pixels, which makes the
// scroll bar's maximum two cell widths. Clear drops the slideshow but keeps the cell count.
TEST_F(TimelineTest, ThreePicturesIn414PixelsMakeFourVisibleAndSixCells)
{
    timeline.resize(414, 116);
    Show(AddShow(3));
    EXPECT_EQ(timeline.VisibleCells(), 4);
    EXPECT_EQ(timeline.CellCount(), 6);
    EXPECT_EQ(timeline.horizontalScrollBar()->maximum(), 2 * kCellWidth);
    timeline.Clear();
    EXPECT_EQ(timeline.Shown(), nullptr);
    EXPECT_EQ(timeline.CellCount(), 6);
    // Without a slideshow the commands do nothing.
    EXPECT_FALSE(timeline.SetPictureDuration(false, 5));
    EXPECT_FALSE(timeline.StartEdit(0, CellElement::PictureDuration));
    EXPECT_EQ(timeline.PrepareContextMenu(In(0, kThumb)), nullptr);
    EXPECT_FALSE(project.modified);
}

TEST_F(TimelineTest, ClicksSelectPicturesAsTheModifiersSay)
{
    Show(AddShow(6));
    struct Step {
        int cell;
        Qt::KeyboardModifiers modifiers;
        std::vector<int> selected;
    };
    // One sequence: each click starts from what the one before left.
    const Step steps[] = {
        { 1, {}, { 1 } }, { 3, Qt::ControlModifier, { 1, 3 } },
        { 2, Qt::ShiftModifier, { 1, 2 } }, // from the first selected picture
        { 4, {}, { 4 } }, { 4, {}, {} }, // a click on a selected picture without a drag clears the selection
        { 2, Qt::ShiftModifier, { 2 } }, // nothing selected: the range starts at the click
        { 5, Qt::ControlModifier, { 2, 5 } },
        { 5, Qt::ControlModifier, { 2 } }, // Ctrl on a selected picture takes only it out
    };
    // The steps run in sequence, so each one's expected selection depends on the state the step
    // before it left.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.cell);
        Click(In(step.cell, kThumb), step.modifiers);
        EXPECT_EQ(timeline.SelectedPictures(), step.selected);
    }
    EXPECT_FALSE(project.modified);
}

TEST_F(TimelineTest, PressAndMoveSelectsARangeAndScrollsAtTheEdge)
{
    Show(AddShow(10));
    Mouse(QEvent::MouseButtonPress, In(2, kThumb));
    // Pressing on picture 2 and moving to cell 0 selects the range backwards, 0 to 2, while still
    // inside the strip, so no scrolling starts yet.
    Mouse(QEvent::MouseMove, In(0, kBlank));
    EXPECT_EQ(timeline.SelectedPictures(), (std::vector<int> { 0, 1, 2 }));
    EXPECT_FALSE(timeline.IsAutoScrolling());
    Mouse(QEvent::MouseMove, { 6 * kCellWidth - 2, 50 }); // within five pixels of the right edge
    EXPECT_TRUE(timeline.IsAutoScrolling());
    QElapsedTimer waited;
    waited.start();
    // Auto scrolling is driven by the event loop; this waits up to five seconds for the first
    // visible cell to move off 0.
    while (timeline.FirstVisibleCell() == 0 && waited.elapsed() < 5000) {
        QApplication::processEvents();
        QThread::msleep(5);
    }
    EXPECT_GE(timeline.FirstVisibleCell(), 1);
    // The selection's end follows the scrolled view: six cells show, so the last selected picture
    // is the first visible cell plus 5.
    EXPECT_EQ(timeline.SelectedPictures().back(), timeline.FirstVisibleCell() + 5);
    Mouse(QEvent::MouseButtonRelease, { 6 * kCellWidth - 2, 50 });
    EXPECT_FALSE(timeline.IsAutoScrolling());
}

TEST_F(TimelineTest, TransitionIconClickIsReportedWithoutSelecting)
{
    Slideshow& show = AddShow(3);
    show.pictures[2]->settings.effect.transition = NewTransition(TransitionKind::Door);
    Show(show);
    std::vector<std::pair<int, int>> clicked;
    QObject::connect(&timeline, &Timeline::transitionClicked,
        [&](int kind, int picture) { clicked.emplace_back(kind, picture); });
    // The Door icon on picture 2 is reported with its kind and index, and the icon spot of the
    // empty cell 4 reports nothing; neither click selects.
    Click(In(2, kIcon));
    Click(In(4, kIcon)); // an empty cell
    EXPECT_EQ(clicked, (std::vector<std::pair<int, int>> { { int(TransitionKind::Door), 2 } }));
    EXPECT_TRUE(timeline.SelectedPictures().empty());
    Click(In(1, kThumb));
    Click(In(3, kThumb));
    EXPECT_TRUE(timeline.SelectedPictures().empty()); // an empty cell selects nothing
}

TEST_F(TimelineTest, EditBoxClampsWhatIsTyped)
{
    Show(AddShow(2));
    struct Case {
        QPoint where;
        QString typed;
        int picture, transition;
    };
    // From the table, transition times clamp to 0..10 and picture times to 1..60: "15" becomes 10,
    // "-4" becomes 0, "0" and "abc" become 1, " 12 " is trimmed to 12, and an empty box keeps 12.
    const Case cases[] = {
        { kTransitionDuration, "15", 3, 10 }, { kTransitionDuration, "-4", 3, 0 },
        { kTransitionDuration, "7", 3, 7 }, { kPictureDuration, "0", 1, 7 },
        { kPictureDuration, "75", 60, 7 }, { kPictureDuration, "abc", 1, 7 }, // not a number counts as 0
        { kPictureDuration, " 12 ", 12, 7 }, { kPictureDuration, "", 12, 7 }, // empty keeps the value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Each case opens a fresh box on cell 0 and commits it with Return, so the values carry
        // over from one case to the next.
        Click(In(0, c.where));
        ASSERT_TRUE(timeline.IsEditing());
        EXPECT_TRUE(timeline.EditBox()->isVisible());
        Type(c.typed);
        EXPECT_FALSE(timeline.IsEditing());
        const EffectInfo& effect = project.Current()->pictures[0]->settings.effect;
        EXPECT_EQ(effect.singleSeconds, c.picture);
        EXPECT_EQ(effect.transitionSeconds, c.transition);
    }
    // Start times follow picture 0's new times (3 s and 2 s before).
    EXPECT_NE(project.Current()->pictures[1]->startText, "00:00:05");
    // Escape keeps the old value.
    Click(In(1, kPictureDuration));
    EXPECT_EQ(timeline.EditBox()->text(), "4");
    // The box sits at the element's rectangle shifted by the cell's x offset, kCellWidth for cell
    // 1.
    EXPECT_EQ(timeline.EditBox()->geometry(), EditBoxRect(CellElement::PictureDuration, kCellWidth));
    timeline.EditBox()->setText("30");
    Key(Qt::Key_Escape, {}, timeline.EditBox());
    EXPECT_FALSE(timeline.IsEditing());
    EXPECT_EQ(project.Current()->pictures[1]->settings.effect.singleSeconds, 4);
}

TEST_F(TimelineTest, EditBoxCommitsToItsPictureBeforeAnyRebuild)
{
    // The edited picture is tracked by pointer, because each change moves it to another index or
    // takes it out of the strip.
    Slideshow& show = AddShow(5);
    Show(show);
    const PictureItem* edited = show.pictures[3].get();
    // Each change would make cell 3 name another picture, or none.
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        { "drop",
            [&] {
                timeline.SelectPictures({ 0 });
                DragAndDrop(Timeline::PicturesMimeData({ 0 }), In(4, kThumb));
            } },
        { "delete",
            [&] {
                timeline.SelectPictures({ 1 });
                timeline.DeleteSelected();
            } },
        { "bulk", [&] { timeline.SetPictureDuration(false, 9); } },
        { "another slideshow", [&] { timeline.ShowSlideshow(nullptr); } },
    };
    // Each round types a new value, 21 to 24, so a value stored into the wrong picture cannot
    // match an earlier round.
    int typed = 20;
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        // The slideshow is shown again every round since the last change shows none, and the edit
        // starts at the picture's current index, looked up by pointer.
        timeline.ShowSlideshow(&show);
        const int index
            = static_cast<int>(std::find_if(show.pictures.begin(), show.pictures.end(), [&](auto& p) {
                  return p.get() == edited;
              }) - show.pictures.begin());
        ASSERT_TRUE(timeline.StartEdit(index, CellElement::PictureDuration));
        timeline.EditBox()->setText(QString::number(++typed));
        change();
        EXPECT_FALSE(timeline.IsEditing());
        // The bulk command commits the open box first and then sets every picture to 9, so only 9
        // is left to see.
        if (name == "bulk")
            EXPECT_EQ(edited->settings.effect.singleSeconds, 9); // committed first, then overwritten
        else
            EXPECT_EQ(edited->settings.effect.singleSeconds, typed);
        // No other picture may have got the typed value; bulk is skipped because it gives every
        // picture the same value.
        for (const auto& picture : show.pictures)
            if (picture.get() != edited && name != "bulk")
                EXPECT_NE(picture->settings.effect.singleSeconds, typed);
    }
}

TEST_F(TimelineTest, EditBoxOfARemovedPictureStoresNothing)
{
    Slideshow& show = AddShow(3);
    Show(show);
    timeline.SelectPictures({ 2 });
    ASSERT_TRUE(timeline.StartEdit(1, CellElement::TransitionDuration));
    timeline.EditBox()->setText("9");
    // Another page removes the picture behind the strip's back, then the box loses its focus.
    show.pictures.erase(show.pictures.begin() + 1);
    timeline.CommitEdit();
    for (const auto& picture : show.pictures)
        EXPECT_EQ(picture->settings.effect.transitionSeconds, 2);
}

TEST_F(TimelineTest, DraggingSelectedPicturesOffersTheirIndices)
{
    Show(AddShow(5));
    std::vector<QByteArray> offered;
    // The drag hook is replaced so the offered mime data is captured and no real drag loop is
    // started.
    timeline.startDrag = [&](QMimeData* data) { offered.push_back(data->data(Timeline::kPicturesMimeType)); };
    Click(In(1, kThumb));
    Click(In(3, kThumb), Qt::ControlModifier);
    Mouse(QEvent::MouseButtonPress, In(3, kThumb));
    // One pixel is below the drag distance, so no drag is offered yet.
    Mouse(QEvent::MouseMove, In(3, kThumb) + QPoint(1, 0)); // below the drag distance
    EXPECT_TRUE(offered.empty());
    // Moving a whole cell away starts the drag; the offered data is compared with PicturesMimeData
    // for the same indices, 1 and 3.
    Mouse(QEvent::MouseMove, In(2, kThumb));
    Mouse(QEvent::MouseButtonRelease, In(2, kThumb));
    ASSERT_EQ(offered.size(), 1u);
    std::unique_ptr<QMimeData> expected(Timeline::PicturesMimeData({ 1, 3 }));
    EXPECT_EQ(offered[0], expected->data(Timeline::kPicturesMimeType));
    // The count and the two indices take twelve bytes in total.
    EXPECT_EQ(offered[0].size(), 12); // count, then two indices
    EXPECT_EQ(timeline.SelectedPictures(), (std::vector<int> { 1, 3 })); // a drag keeps the selection
}

TEST_F(TimelineTest, DroppedPicturesMoveBeforeOrAfterTheTarget)
{
    // Builds the photos page's row list as plain text, for example "4,0,4".
    auto rows = [](const char* text) {
        auto* data = new QMimeData;
        data->setData(PictureListModel::kRowsMimeType, text);
        return data;
    };
    struct Case {
        const char* name;
        std::function<QMimeData*()> data;
        QPoint where;
        int marker;
        Names order;
    };
    const Names unchanged { "p0", "p1", "p2", "p3", "p4" };
    // Traced: {0,1} on p3's thumbnail go after it, giving p2 p3 p0 p1 p4, while {3,4} on cell 1's
    // transition part go before p1. The rows "4,0,4" act as {0,4} placed before p2, giving p1 p0
    // p4 p2 p3.
    const Case cases[] = {
        { "after",
            [] {
                return Timeline::PicturesMimeData({ 0, 1 });
            },
            In(3, kThumb), 3, { "p2", "p3", "p0", "p1", "p4" } },
        { "before",
            [] {
                return Timeline::PicturesMimeData({ 3, 4 });
            },
            In(1, kBlank), 1, { "p0", "p3", "p4", "p1", "p2" } },
        { "on a dragged picture",
            [] {
                return Timeline::PicturesMimeData({ 1, 2 });
            },
            In(2, kThumb), -1, unchanged },
        { "on an empty cell", [] { return Timeline::PicturesMimeData({ 1 }); }, In(5, kThumb), -1,
            unchanged },
        { "index outside",
            [] {
                return Timeline::PicturesMimeData({ 1, 7 });
            },
            In(3, kThumb), -1, unchanged },
        { "count not matching",
            [] {
                auto* data = Timeline::PicturesMimeData({ 1 });
                // Two extra bytes leave the data's length out of step with the count it holds.
                data->setData(Timeline::kPicturesMimeType, data->data(Timeline::kPicturesMimeType) + "xx");
                return data;
            },
            In(3, kThumb), -1, unchanged },
        { "photos page rows, unsorted and repeated", [&] { return rows("4,0,4"); }, In(2, kBlank), 2,
            { "p1", "p0", "p4", "p2", "p3" } },
        { "photos page rows, not numbers", [&] { return rows("1,x"); }, In(2, kBlank), -1, unchanged },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a new five-picture slideshow, so earlier moves do not carry over.
        project.RemoveAllSlideshows();
        Show(AddShow(5));
        const Marks marks = DragAndDrop(c.data(), c.where);
        EXPECT_EQ(marks.dropCell, c.marker);
        EXPECT_EQ(Order(), c.order);
        // Whatever the case, the drop marker is gone once the drop has finished.
        EXPECT_EQ(timeline.DropMarkerCell(), -1);
        // The project counts as modified exactly when the order really changed.
        EXPECT_EQ(project.modified, c.order != unchanged);
    }
    // The moved pictures stay selected where they went.
    project.RemoveAllSlideshows();
    Show(AddShow(5));
    timeline.SelectPictures({ 0, 1 });
    // p0 and p1 move after p4, so the selection follows them to indices 3 and 4.
    DragAndDrop(Timeline::PicturesMimeData({ 0, 1 }), In(4, kThumb));
    EXPECT_EQ(timeline.SelectedPictures(), (std::vector<int> { 3, 4 }));
}

TEST_F(TimelineTest, DroppedTransitionGoesToThePictureUnderThePointer)
{
    Show(AddShow(3));
    const int circle = EffectSetIndexOfKind(int(TransitionKind::Circle));
    // Hovering without dropping highlights picture 1's cell; the leave event clears the highlight
    // and changes nothing.
    const Marks marks = DragAndDrop(Timeline::TransitionMimeData(circle), In(1, kThumb), false);
    EXPECT_EQ(marks.highlight, 1);
    EXPECT_EQ(timeline.HighlightedTransitionCell(), -1); // cleared when the drag left
    EXPECT_FALSE(project.modified);
    DragAndDrop(Timeline::TransitionMimeData(circle), In(1, kThumb));
    // An effect-set index of 99 and the empty cell 5 both leave the pictures as they were.
    DragAndDrop(Timeline::TransitionMimeData(99), In(0, kThumb));
    DragAndDrop(Timeline::TransitionMimeData(circle), In(5, kThumb));
    const auto& pictures = project.Current()->pictures;
    EXPECT_EQ(pictures[0]->settings.effect.transition->kind, int(TransitionKind::Alpha));
    EXPECT_EQ(pictures[1]->settings.effect.transition->kind, int(TransitionKind::Circle));
    EXPECT_EQ(pictures[2]->settings.effect.transition->kind, int(TransitionKind::Alpha));
}

TEST_F(TimelineTest, KeysMoveSelectEditAndDelete)
{
    Show(AddShow(8));
    timeline.setFocus();
    struct Step {
        int key;
        Qt::KeyboardModifiers modifiers;
        int current;
        std::vector<int> selected;
    };
    // Plain arrows move and select only the current picture, and Shift extends from the
    // selection's start. Right at the last picture stays there, and Shift+Home selects back to 0.
    const Step steps[] = {
        { Qt::Key_Right, {}, 1, { 1 } },
        { Qt::Key_Right, Qt::ShiftModifier, 2, { 1, 2 } },
        { Qt::Key_Right, Qt::ShiftModifier, 3, { 1, 2, 3 } },
        { Qt::Key_Left, {}, 2, { 2 } },
        { Qt::Key_End, {}, 7, { 7 } },
        { Qt::Key_Right, {}, 7, { 7 } },
        { Qt::Key_Home, Qt::ShiftModifier, 0, { 0, 1, 2, 3, 4, 5, 6, 7 } },
        { Qt::Key_Left, {}, 0, { 0 } },
        { Qt::Key_A, Qt::ControlModifier, 0, { 0, 1, 2, 3, 4, 5, 6, 7 } },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key);
        Key(step.key, step.modifiers);
        EXPECT_EQ(timeline.CurrentCell(), step.current);
        EXPECT_EQ(timeline.SelectedPictures(), step.selected);
    }
    EXPECT_EQ(timeline.FirstVisibleCell(), 0);
    Key(Qt::Key_End);
    // With eight pictures and six visible cells, showing picture 7 whole makes cells 2 to 7
    // visible.
    EXPECT_EQ(timeline.FirstVisibleCell(), 2); // scrolled so the last picture shows whole
    // Return opens the box on the current picture's display time, and Type("8") commits it into
    // picture 7.
    Key(Qt::Key_Return);
    ASSERT_TRUE(timeline.IsEditing());
    Type("8");
    EXPECT_EQ(project.Current()->pictures[7]->settings.effect.singleSeconds, 8);
    // After these two keys pictures 5 and 6 are selected, so Delete removes p5 and p6.
    Key(Qt::Key_Left);
    Key(Qt::Key_Left, Qt::ShiftModifier);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Order(), (Names { "p0", "p1", "p2", "p3", "p4", "p7" }));
    EXPECT_TRUE(timeline.SelectedPictures().empty());
}

TEST_F(TimelineTest, DeletingEveryPictureRemovesTheSlideshowAndUndoBringsItBack)
{
    Slideshow& first = AddShow(2, "First");
    Slideshow& second = AddShow(3, "Second");
    Show(second);
    int changes = 0;
    QObject::connect(&timeline, &Timeline::slideshowChanged, [&] { ++changes; });
    // The raw pointers let the test check that undo brings back the very same picture objects.
    const std::vector<const PictureItem*> pictures { second.pictures[0].get(), second.pictures[1].get(),
        second.pictures[2].get() };
    timeline.SelectAll();
    // Deleting every picture removes the second slideshow too, so the strip switches to the first
    // one and emits slideshowChanged once.
    timeline.DeleteSelected();
    EXPECT_EQ(project.slideshows.size(), 1u);
    EXPECT_EQ(timeline.Shown(), &first);
    EXPECT_EQ(changes, 1);
    ASSERT_TRUE(timeline.Undo());
    ASSERT_EQ(project.slideshows.size(), 2u);
    EXPECT_EQ(project.slideshows[1].get(), &second);
    EXPECT_EQ(project.Current(), &second);
    EXPECT_EQ(timeline.Shown(), &second);
    for (std::size_t i = 0; i < pictures.size(); ++i)
        EXPECT_EQ(second.pictures[i].get(), pictures[i]);
    ASSERT_TRUE(timeline.Redo());
    EXPECT_EQ(project.slideshows.size(), 1u);
    EXPECT_EQ(timeline.Shown(), &first);
}

TEST_F(TimelineTest, ContextMenusHoldTheirCommandsAndActOnTheClickedPicture)
{
    Show(AddShow(4));
    auto texts = [](const QMenu* menu) {
        QStringList list;
        for (const QAction* action : menu->actions())
            list << action->text();
        return list;
    };
    EXPECT_EQ(timeline.TransitionPartMenu()->title(), "Image line effect");
    EXPECT_EQ(texts(timeline.TransitionPartMenu()),
        (QStringList { "Edit transition duration", "Delete image", "Preview",
            "Randomize Image effect (Pan/Zoom/Rotate)", "Randomize transition effect" }));
    EXPECT_EQ(timeline.PicturePartMenu()->title(), "Image Line Image");
    EXPECT_EQ(texts(timeline.PicturePartMenu()),
        (QStringList { "Edit image duration", "Delete image", "Delete Image effect (No Pan/Zoom/Ratate)",
            "Randomize Image effect (Pan/Zoom/Rotate)", "Randomize transition effect" }));

    EXPECT_EQ(timeline.PrepareContextMenu(In(5, kThumb)), nullptr);
    timeline.SelectPictures({ 0, 1 });
    // Right-clicking an already selected picture keeps the selection; on cell 2's transition part,
    // where the picture is not selected, the selection becomes that picture alone.
    EXPECT_EQ(timeline.PrepareContextMenu(In(1, kThumb)), timeline.PicturePartMenu());
    EXPECT_EQ(timeline.SelectedPictures(), (std::vector<int> { 0, 1 })); // already selected: kept
    QMenu* menu = timeline.PrepareContextMenu(In(2, kBlank));
    EXPECT_EQ(menu, timeline.TransitionPartMenu());
    EXPECT_EQ(timeline.SelectedPictures(), (std::vector<int> { 2 }));

    std::vector<std::pair<int, int>> previewed;
    QObject::connect(&timeline, &Timeline::transitionClicked,
        [&](int kind, int picture) { previewed.emplace_back(kind, picture); });
    // Preview reports picture 2's transition kind through the same signal as an icon click.
    menu->actions()[2]->trigger(); // Preview
    EXPECT_EQ(previewed, (std::vector<std::pair<int, int>> { { int(TransitionKind::Alpha), 2 } }));
    menu->actions()[0]->trigger(); // Edit transition duration
    ASSERT_TRUE(timeline.IsEditing());
    EXPECT_EQ(timeline.EditBox()->geometry(), EditBoxRect(CellElement::TransitionDuration, 2 * kCellWidth));
    Type("5");
    EXPECT_EQ(project.Current()->pictures[2]->settings.effect.transitionSeconds, 5);

    // The bulk commands reach every picture, selected or not.
    menu = timeline.PrepareContextMenu(In(3, kThumb));
    menu->actions()[4]->trigger(); // Randomize transition effect
    menu->actions()[3]->trigger(); // Randomize Image effect
    for (const auto& picture : project.Current()->pictures) {
        EXPECT_TRUE(IsConcreteTransitionKind(picture->settings.effect.transition->kind));
        EXPECT_TRUE(IsDrawableImageEffect(picture->settings.effect.effectId));
    }
    menu->actions()[2]->trigger(); // Delete Image effect
    for (const auto& picture : project.Current()->pictures)
        EXPECT_EQ(picture->settings.effect.effectId, int(ImageEffectKind::None));
    // Delete image acts on the selection, which is picture 3 after the right-click.
    menu->actions()[1]->trigger(); // Delete image: the selection, picture 3
    EXPECT_EQ(Order(), (Names { "p0", "p1", "p2" }));
}

TEST_F(TimelineTest, BulkCommandsWithNothingSelectedLeaveTheProjectUntouched)
{
    Show(AddShow(3));
    const auto alpha = NewTransition(TransitionKind::Zoom);
    // With true the commands act only on selected pictures, so with nothing selected they return
    // false and record no undo step.
    EXPECT_FALSE(timeline.SetImageEffect(true, 1));
    EXPECT_FALSE(timeline.SetPictureDuration(true, 9));
    EXPECT_FALSE(timeline.SetTransition(true, *alpha));
    EXPECT_FALSE(timeline.SetTransitionDuration(true, 9));
    EXPECT_FALSE(project.modified);
    EXPECT_FALSE(undo.CanUndo());

    // The selection is stored sorted and without repeats.
    timeline.SelectPictures({ 2, 0, 2 });
    EXPECT_EQ(timeline.SelectedPictures(), (std::vector<int> { 0, 2 }));
    EXPECT_TRUE(timeline.SetPictureDuration(true, 9));
    EXPECT_TRUE(timeline.SetTransition(true, *alpha));
    EXPECT_TRUE(timeline.SetTransitionDuration(false, 4));
    const auto& pictures = project.Current()->pictures;
    EXPECT_EQ(pictures[0]->settings.effect.singleSeconds, 9);
    EXPECT_EQ(pictures[1]->settings.effect.singleSeconds, 4);
    EXPECT_EQ(pictures[2]->settings.effect.singleSeconds, 9);
    EXPECT_EQ(pictures[1]->settings.effect.transition->kind, int(TransitionKind::Alpha));
    EXPECT_EQ(pictures[2]->settings.effect.transition->kind, int(TransitionKind::Zoom));
    for (const auto& picture : pictures)
        EXPECT_EQ(picture->settings.effect.transitionSeconds, 4);
    // Setting the value a picture already has changes nothing, so the command returns false.
    EXPECT_FALSE(timeline.SetTransitionDuration(false, 4)); // the same again changes nothing
    EXPECT_TRUE(project.modified);
}

TEST_F(TimelineTest, UndoAndRedoWalkEveryKindOfChangeBackAndForth)
{
    Slideshow& show = AddShow(4);
    Show(show);
    // A snapshot is taken after each kind of change: typed duration, transition drop, move, delete
    // and image effect.
    auto state = [&] { return SlideshowState::Of(show); };
    std::vector<SlideshowState> states;
    states.push_back(state());
    Click(In(1, kPictureDuration));
    Type("11");
    states.push_back(state());
    DragAndDrop(Timeline::TransitionMimeData(EffectSetIndexOfKind(int(TransitionKind::Spin))), In(2, kThumb));
    states.push_back(state());
    timeline.SelectPictures({ 0 });
    DragAndDrop(Timeline::PicturesMimeData({ 0 }), In(3, kThumb));
    states.push_back(state());
    timeline.SelectPictures({ 1, 2 });
    timeline.DeleteSelected();
    states.push_back(state());
    timeline.SetImageEffect(false, 3);
    states.push_back(state());

    // Ctrl+Z walks back one snapshot at a time to the first, then Ctrl+Shift+Z walks forward again
    // to the last.
    for (std::size_t i = states.size() - 1; i > 0; --i) {
        SCOPED_TRACE(i);
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(state() == states[i - 1]);
    }
    EXPECT_FALSE(undo.CanUndo());
    for (std::size_t i = 1; i < states.size(); ++i) {
        SCOPED_TRACE(i);
        Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(state() == states[i]);
    }
    EXPECT_FALSE(undo.CanRedo());
    EXPECT_EQ(show.pictures.size(), 2u);
    // After the redo walk two pictures remain and the strip has nine cells.
    EXPECT_EQ(timeline.CellCount(), 9);
}

TEST_F(TimelineTest, DrawsSelectionMarkersAndHighlights)
{
    Show(AddShow(3));
    timeline.SelectPictures({ 1 });
    // The viewport is grabbed anew on every call, so each pixel reflects the latest paint.
    auto pixel = [&](int cell, QPoint at) {
        return timeline.viewport()->grab().toImage().pixelColor(In(cell, at)).rgb();
    };
    EXPECT_EQ(pixel(0, kBlank), QColor(Qt::white).rgb());
    // At the same spot, the transition part of selected cell 1 is drawn blue, while unselected
    // cell 0 stays white.
    EXPECT_EQ(pixel(1, kBlank), QColor(0, 0, 255).rgb());
    EXPECT_EQ(pixel(0, { 50, 30 }), QColor(211, 211, 211).rgb());
    EXPECT_EQ(pixel(0, { 137, 30 }), QColor(211, 211, 211).rgb());
    EXPECT_EQ(pixel(0, { 54, 17 }), QColor(Qt::black).rgb()); // the thumbnail's frame

    std::unique_ptr<QMimeData> data(Timeline::PicturesMimeData({ 1 }));
    // Entering over the right part of cell 2 with picture data draws the gold drop marker at x 136
    // and 137 of that cell; leaving erases it.
    QDragEnterEvent enter(In(2, { 120, 40 }), Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(timeline.viewport(), &enter);
    EXPECT_EQ(pixel(2, { 136, 50 }), QColor(255, 215, 0).rgb());
    EXPECT_EQ(pixel(2, { 137, 50 }), QColor(255, 215, 0).rgb());
    QDragLeaveEvent leave;
    QApplication::sendEvent(timeline.viewport(), &leave);
    EXPECT_EQ(pixel(2, { 136, 50 }), QColor(Qt::white).rgb());
}

TEST_F(TimelineTest, ThumbnailsAreDrawnForTheFilesThePicturesShow)
{
    Slideshow& show = AddShow(3);
    const std::pair<QColor, std::string> colours[]
        = { { QColor(220, 30, 30), "red.png" }, { QColor(30, 200, 30), "green.png" } };
    for (std::size_t i = 0; i < 2; ++i) {
        // Two solid-colour files, so the centre pixel of each thumbnail shows which file was
        // drawn.
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(colours[i].first);
        const std::string file = (folder.Path() / colours[i].second).string();
        ASSERT_TRUE(image.save(QString::fromStdString(file)));
        show.pictures[i]->workingFile = file;
    }
    Show(show);
    // Thumbnails load in the background; this polls for up to ten seconds and then processes
    // events once more so the last result is painted before the grab.
    auto settled = [&] {
        QElapsedTimer waited;
        waited.start();
        while (timeline.LoadingThumbnails() && waited.elapsed() < 10000) {
            QApplication::processEvents();
            QThread::msleep(5);
        }
        QApplication::processEvents();
        return timeline.viewport()->grab().toImage();
    };
    const QPoint centre = kThumbnailRect.center();
    QImage shown = settled();
    EXPECT_EQ(shown.pixelColor(In(0, centre)), colours[0].first);
    EXPECT_EQ(shown.pixelColor(In(1, centre)), colours[1].first);
    // A picture given another file (a turn, an edit) shows that file once told.
    show.pictures[1]->workingFile = show.pictures[0]->workingFile;
    // Changing workingFile alone is not picked up; RefreshThumbnails asks for the files again.
    timeline.RefreshThumbnails();
    shown = settled();
    EXPECT_EQ(shown.pixelColor(In(1, centre)), colours[0].first);
}

TEST_F(TimelineTest, ToolTipNamesIndexAndImageEffect)
{
    Slideshow& show = AddShow(2);
    show.pictures[1]->settings.effect.effectId = int(ImageEffectKind::ZoomCenterIn);
    Show(show);
    // The text joins the picture's index with the name of its image effect, and an empty cell
    // gives an empty string.
    EXPECT_EQ(timeline.ToolTipAt(In(1, kThumb)),
        QString("Index:1   Single Effect: %1.").arg(QString::fromUtf8(ImageEffectName(8))));
    EXPECT_EQ(timeline.ToolTipAt(In(3, kThumb)), QString());
}

// The window system's own drag loop with a real pointer; run under X (xvfb-run, QT_QPA_PLATFORM=xcb) with
// xdotool at hand, skipped elsewhere.
TEST_F(TimelineTest, RealPointerDragReordersUnderX)
{
    if (QGuiApplication::platformName() != "xcb" || QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "needs an X display and xdotool";
    Show(AddShow(5));
    // xdotool moves the real pointer on screen, so the test waits up to five seconds for the
    // window to be exposed before computing global positions.
    timeline.move(40, 40);
    QElapsedTimer waited;
    waited.start();
    while (!(timeline.windowHandle() && timeline.windowHandle()->isExposed()) && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    timeline.SelectPictures({ 0 });
    const QPoint from = timeline.viewport()->mapToGlobal(In(0, kThumb));
    const QPoint to = timeline.viewport()->mapToGlobal(In(3, { 120, 40 }));
    auto number = [](int value) { return QString::number(value); };
    QProcess pointer;
    // Press on p0, move 20 pixels to pass the drag distance, move over the right part of cell 3,
    // nudge 2 pixels to get one more move event, then release; the pauses give the drag loop time
    // to follow.
    pointer.start("xdotool",
        { "mousemove", number(from.x()), number(from.y()), "sleep", "0.3", "mousedown", "1", "sleep", "0.2",
            "mousemove", number(from.x() + 20), number(from.y()), "sleep", "0.3", "mousemove", number(to.x()),
            number(to.y()), "sleep", "0.3", "mousemove", number(to.x() + 2), number(to.y()), "sleep", "0.3",
            "mouseup", "1" });
    waited.restart();
    // The window system's drag loop runs inside this process, so events are processed while
    // xdotool runs, for at most fifteen seconds.
    while (pointer.state() != QProcess::NotRunning && waited.elapsed() < 15000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    QApplication::processEvents();
    // p0 dropped on the right part of p3 lands after it and stays selected, now at index 3.
    EXPECT_EQ(Order(), (Names { "p1", "p2", "p3", "p0", "p4" }));
    EXPECT_EQ(timeline.SelectedPictures(), (std::vector<int> { 3 }));
}

} // namespace
