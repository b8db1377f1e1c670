// The effects page as a user meets it: its layout at several sizes, its lists and menus, applying to
// all and to selected pictures, and the transition preview played from the list and from the strip.
#include "app/EffectsPage.h"

#include "app/MainWindow.h"
#include "app/PreviewPane.h"
#include "app/ProjectTree.h"
#include "app/ScratchProgramFolder.h"
#include "app/Timeline.h"
#include "app/TransitionIcons.h"
#include "model/Random.h"
#include "support/DialogDriver.h"
#include "support/Fakes.h"
#include "support/WindowUnderTest.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUndoStack>
#include <gtest/gtest.h>

using namespace slidecaster;
using namespace slidecaster::testing;

namespace {

// Entry 0 of these menus applies to all pictures and entry 1 to the selected ones.
void Trigger(const QMenu* menu, int entry)
{
    menu->actions().at(entry)->trigger();
}

// The page reads its selection from `selected`, so each test decides what counts as selected by
// assigning that vector.
class EffectsPageTest : public ::testing::Test, protected WindowUnderTest {
protected:
    EffectsPage& page = *window.Effects();
    SlideshowProject& project = window.Project();
    QTemporaryDir pictures;
    std::vector<int> selected;

    EffectsPageTest()
    {
        page.SetSelectionSource([this] { return selected; });
    }
    // Stops any preview a test started and clears the modified flag before the window is torn
    // down.
    ~EffectsPageTest() override
    {
        page.Preview().Stop();
        project.modified = false;
    }

    // A slideshow of `count` pictures, all with the defaults, made current; the project left unmodified.
    Slideshow& AddSlideshow(int count)
    {
        // Expects index 0, so each test starts from a project without slideshows.
        EXPECT_EQ(project.AddSlideshow("Show"), 0);
        Slideshow& show = *project.Current();
        for (int i = 0; i < count; ++i) {
            // Each picture gets its own red level so that the pictures differ.
            const QString file = pictures.filePath(QString("p%1.png").arg(i));
            QImage image(40, 30, QImage::Format_RGB32);
            image.fill(QColor(40 * i, 100, 200));
            EXPECT_TRUE(image.save(file));
            EXPECT_EQ(show.AddPicture(file.toStdString(), project.defaults), 0);
        }
        // Cleared after the pictures are added, so that any later modification comes from the
        // page's commands.
        project.modified = false;
        page.Rebuild();
        return show;
    }

    // Entry 0 is Random; the concrete transitions follow it.
    void ChooseTransition(int entry) { page.Transitions()->setCurrentRow(entry); }
};

} // namespace

// Seven sizes, including ones below the base size, are each laid out with three label-width sets.
// Every named rectangle must lie on the page, be non-empty and overlap no other.
TEST(EffectsPageLayout, NothingOverlapsAndEverythingStaysOnThePage)
{
    const QSize sizes[] = { { 850, 428 }, { 852, 520 }, { 1280, 800 }, { 1920, 1040 }, { 2560, 600 },
        { 900, 1400 }, { 600, 300 } };
    const EffectsPageLabelWidths labelSets[] = { {}, { 44, 110, 112, 150 }, { 50, 125, 125, 170 } };
    for (const QSize size : sizes) {
        for (const EffectsPageLabelWidths& labels : labelSets) {
            SCOPED_TRACE(QString("%1x%2 labels %3")
                             .arg(size.width())
                             .arg(size.height())
                             .arg(labels.photoDuration)
                             .toStdString());
            const EffectsPageGeometry g = LayoutEffectsPage(size, labels);
            // Sizes below kBaseSize are checked against the base size; for example, 600x300 is
            // checked as the base page.
            const QRect page(QPoint(0, 0), size.expandedTo(EffectsPageGeometry::kBaseSize));
            const auto named = g.Named();
            for (std::size_t i = 0; i < named.size(); ++i) {
                EXPECT_TRUE(page.contains(named[i].second)) << named[i].first.toStdString();
                EXPECT_FALSE(named[i].second.isEmpty()) << named[i].first.toStdString();
                for (std::size_t j = i + 1; j < named.size(); ++j)
                    EXPECT_FALSE(named[i].second.intersects(named[j].second))
                        << named[i].first.toStdString() << " / " << named[j].first.toStdString();
            }
            EXPECT_TRUE(g.previewFrame.contains(g.preview));
            // A 4:3 preview: width x 3 equals height x 4, as with 224 x 168.
            EXPECT_EQ(g.preview.width() * 3, g.preview.height() * 4);
            EXPECT_GE(g.preview.width(), 224);
            EXPECT_GE(g.timeline.height(), 120);
        }
    }
}

TEST(EffectsPageLayout, TheClassicPlacesWhereTheyFit)
{
    // Laid out at the base size with the default label widths.
    const EffectsPageGeometry g = LayoutEffectsPage(EffectsPageGeometry::kBaseSize);
    EXPECT_EQ(g.tree, QRect(8, 57, 202, 361));
    EXPECT_EQ(g.effectLabel.topLeft(), QPoint(150, 19));
    EXPECT_EQ(g.effectList, QRect(180, 17, 120, 24));
    EXPECT_EQ(g.effectApply, QRect(305, 17, 80, 24));
    EXPECT_EQ(g.durationLabel.topLeft(), QPoint(395, 19));
    EXPECT_EQ(g.durationList.topLeft(), QPoint(478, 17));
    EXPECT_EQ(g.durationApply, QRect(523, 17, 80, 24));
    EXPECT_EQ(g.previewFrame, QRect(607, 2, 230, 179));
    EXPECT_EQ(g.preview, QRect(610, 10, 224, 168));
    EXPECT_EQ(g.custom, QRect(615, 217, 120, 24));
    EXPECT_EQ(g.transitionApply, QRect(745, 217, 80, 24));
    EXPECT_EQ(g.transitionTimeList.x(), 697);
    // The transition list and the last row give way to the film strip, which keeps its rectangle.
    EXPECT_EQ(g.transitions, QRect(220, 57, 380, 215));
    EXPECT_EQ(g.transitionTimeLabel.topLeft(), QPoint(615, 251));
    EXPECT_EQ(g.timeline, QRect(215, 280, 620, 120));
}

// Duplicates appear once, the result is sorted, and indices outside 0..count-1 (7 and -1 for count
// 3) are dropped. A count of 0 leaves nothing.
TEST(EffectsPageChoices, SelectionsReachTheCoreSortedAndOnce)
{
    const struct {
        std::vector<int> given;
        int count;
        std::vector<int> expected;
    } cases[] = {
        { { 2, 0, 2, 1 }, 3, { 0, 1, 2 } },
        { { 7, -1, 1, 1 }, 3, { 1 } },
        { {}, 3, {} },
        { { 0 }, 0, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CleanPictureIndices(c.given, c.count), c.expected);
}

TEST(EffectsPageChoices, RandomDrawsAConcreteEntry)
{
    // Draws at each tested boundary: 0..1819 give entry 1, 1820 gives 2, 30939 gives 17, and 30940
    // through 32767 give 18. Values outside the range give the nearest end entry, 1 or 18.
    const std::pair<int, int> cases[] = { { 0, 1 }, { 1819, 1 }, { 1820, 2 }, { 30939, 17 }, { 30940, 18 },
        { 32759, 18 }, { 32767, 18 }, { -5, 1 }, { 99999, 18 } };
    for (const auto& [draw, entry] : cases)
        EXPECT_EQ(RandomPreviewEntry(draw), entry) << draw;
}

TEST_F(EffectsPageTest, ListsMenusAndFirstChoices)
{
    // Random plus eighteen concrete entries, matching the 1..18 range of Random's draws.
    ASSERT_EQ(page.Transitions()->count(), 19);
    EXPECT_EQ(page.Transitions()->item(0)->text(), "Random");
    EXPECT_EQ(page.Transitions()->item(1)->text(), "Alpha");
    EXPECT_EQ(page.Transitions()->item(18)->text(), "Zoom");
    EXPECT_EQ(page.EffectList()->count(), 4);
    EXPECT_EQ(page.EffectList()->itemText(3), "Pan/Zoom/Rotate");
    EXPECT_EQ(page.DurationList()->count(), 60);
    EXPECT_EQ(page.DurationList()->currentText(), QString::number(project.defaults.effect.singleSeconds));
    EXPECT_EQ(page.TransitionTimeList()->itemText(0), "0");
    EXPECT_EQ(
        page.TransitionTimeList()->currentText(), QString::number(project.defaults.effect.transitionSeconds));
    const QStringList both = { "Apply to all images", "Apply to selected images" };
    EXPECT_EQ(ActionTexts(page.EffectMenu()), both);
    EXPECT_EQ(ActionTexts(page.DurationMenu()), both);
    EXPECT_EQ(ActionTexts(page.TransitionMenu()), both);
    EXPECT_EQ(ActionTexts(page.TransitionTimeMenu()),
        QStringList({ "Apply to all imges", "Apply to selected images" }));
    EXPECT_EQ(page.Pane()->toolTip(), "Click left list to preview Transition Effect!");
    EXPECT_EQ(page.TimelineSlot()->geometry(), page.Geometry().timeline);

    // A transition entry dragged to the strip carries its catalogue index.
    std::unique_ptr<QMimeData> data(
        page.Transitions()->model()->mimeData({ page.Transitions()->model()->index(5, 0) }));
    ASSERT_TRUE(data);
    // The payload is the row number as text: row 5 carries "5".
    EXPECT_EQ(data->data(EffectsPage::kTransitionMimeType), "5");
}

// The lists pick effect 0, 7 s, 5 s and Wipe. For each of the four commands, the pictures are
// reset to a state no command gives. The test then checks that an empty selection changes nothing,
// that a messy selection changes only pictures 0 and 2, and that "all" changes all three.
TEST_F(EffectsPageTest, ApplyToAllAndToSelected)
{
    Slideshow& show = AddSlideshow(3);
    auto effect
        = [&](int i) -> EffectInfo& { return show.pictures[static_cast<std::size_t>(i)]->settings.effect; };
    page.EffectList()->setCurrentIndex(0);
    page.DurationList()->setCurrentIndex(6); // 7 s
    // The time list starts at "0", so index 5 is 5 s.
    page.TransitionTimeList()->setCurrentIndex(5);
    ChooseTransition(EffectSetIndexOfKind(static_cast<int>(TransitionKind::Wipe)));

    const struct {
        const char* name;
        QMenu* menu;
        std::function<bool(int)> changed;
    } commands[] = {
        { "image effect", page.EffectMenu(),
            [&](int i) { return effect(i).effectId == ImageEffectIdFromInitType(0); } },
        { "display time", page.DurationMenu(), [&](int i) { return effect(i).singleSeconds == 7; } },
        { "transition", page.TransitionMenu(),
            [&](int i) { return effect(i).transition->kind == static_cast<int>(TransitionKind::Wipe); } },
        { "transition time", page.TransitionTimeMenu(),
            [&](int i) { return effect(i).transitionSeconds == 5; } },
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.name);
        for (int i = 0; i < 3; ++i) { // a state none of the commands gives
            effect(i).effectId = 5;
            effect(i).singleSeconds = 2;
            effect(i).transition = NewTransition(TransitionKind::Alpha);
            effect(i).transitionSeconds = 1;
        }
        project.modified = false;

        selected = {};
        Trigger(command.menu, 1); // nothing selected: the core is not even called
        EXPECT_FALSE(project.modified);
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(command.changed(i)) << i;

        // Holds 7 and -1, which are out of range for three pictures, and 2 twice. Only 0 and 2 may
        // change, and 2 only once.
        selected = { 2, 7, 0, 2, -1 };
        Trigger(command.menu, 1);
        EXPECT_TRUE(project.modified);
        EXPECT_TRUE(command.changed(0));
        EXPECT_FALSE(command.changed(1));
        EXPECT_TRUE(command.changed(2));

        selected = {};
        Trigger(command.menu, 0);
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(command.changed(i)) << i;
    }
}

// Every click starts a new preview run, even for the same entry. Random draws a fresh concrete
// entry on each click.
TEST_F(EffectsPageTest, EveryClickPlaysTheEntryAgainAndRandomDrawsEachTime)
{
    window.show();
    window.PageSelector()->setCurrentIndex(MainWindow::EffectsPage);
    QListWidget* list = page.Transitions();
    ChooseTransition(3);
    page.PreviewSelectedTransition();
    const quint64 first = page.Preview().CurrentRun();
    page.PreviewSelectedTransition(); // the same entry clicked again
    EXPECT_EQ(page.Preview().CurrentRun(), first + 1);
    EXPECT_EQ(page.LastPreviewedEntry(), 3);
    // Waits for the pane's first frame, which must match the pane's pixel size.
    ASSERT_TRUE(ProcessEventsUntil([&] { return !page.Pane()->Frame().isNull(); }));
    EXPECT_EQ(page.Pane()->Frame().size(), page.Pane()->FramePixelSize());

    // A fixed seed makes the six draws repeatable, so the "not all equal" check is deterministic.
    SharedRandom().Seed(7);
    std::vector<int> drawn;
    for (int i = 0; i < 6; ++i) {
        ChooseTransition(0);
        page.PreviewSelectedTransition();
        drawn.push_back(page.LastPreviewedEntry());
    }
    for (int entry : drawn) {
        EXPECT_GE(entry, 1);
        EXPECT_LE(entry, 18);
    }
    // adjacent_find with not_equal_to finds the first differing neighbours; reaching the end would
    // mean all six draws were the same.
    EXPECT_NE(std::adjacent_find(drawn.begin(), drawn.end(), std::not_equal_to<>()), drawn.end())
        << "six Random clicks all played the same entry";
    // One run for the repeated click plus six for the Random clicks. The list stays on Random
    // rather than moving to the drawn entry.
    EXPECT_EQ(page.Preview().CurrentRun(), first + 7);
    EXPECT_EQ(list->currentRow(), 0);

    // An arrow key moves the selection and plays the entry it lands on.
    ChooseTransition(5);
    const quint64 beforeKey = page.Preview().CurrentRun();
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(list, &right);
    // Waits on events because the key press reaches the preview through the event loop.
    ASSERT_TRUE(ProcessEventsUntil([&] { return page.Preview().CurrentRun() == beforeKey + 1; }));
    EXPECT_EQ(page.LastPreviewedEntry(), list->currentRow());
    EXPECT_NE(list->currentRow(), 5);

    // Leaving the page must stop the shared preview.
    window.PageSelector()->setCurrentIndex(MainWindow::PhotosPage); // hidden: the preview stops
    EXPECT_FALSE(SharedPreviewGate().IsRunning());
}

// The strip's icon for picture 1 selects that picture's Clock entry and plays it. An index with no
// picture leaves the running preview untouched.
TEST_F(EffectsPageTest, TheStripsTransitionIconSelectsAndPlaysThatTransition)
{
    Slideshow& show = AddSlideshow(3);
    show.pictures[1]->settings.effect.transition = NewTransition(TransitionKind::Clock);
    page.ShowTransitionOfPicture(1);
    const int clock = EffectSetIndexOfKind(static_cast<int>(TransitionKind::Clock));
    EXPECT_EQ(page.Transitions()->currentRow(), clock);
    EXPECT_EQ(page.LastPreviewedEntry(), clock);
    EXPECT_TRUE(page.Preview().IsRunning());
    const quint64 run = page.Preview().CurrentRun();
    page.ShowTransitionOfPicture(9); // no such picture
    EXPECT_EQ(page.Preview().CurrentRun(), run);
}

// With no entry chosen, editing shows one message and apply-to-all does nothing. Once Wipe is
// chosen, its dialog opens and is accepted without any further message.
TEST_F(EffectsPageTest, CustomNeedsAnEntryAndTransitionApplyNeedsOne)
{
    Slideshow& show = AddSlideshow(2);
    page.Transitions()->clearSelection();
    page.Transitions()->setCurrentRow(-1);
    page.EditSelectedTransition();
    EXPECT_EQ(prompter.Texts(), std::vector<std::string> { "No select Transtion Effect in list!" });
    Trigger(page.TransitionMenu(), 0);
    EXPECT_FALSE(project.modified);

    // The settings dialog of the chosen entry opens; its values go to the catalogue.
    const int wipe = EffectSetIndexOfKind(static_cast<int>(TransitionKind::Wipe));
    ChooseTransition(wipe);
    DriveNextDialog([](QDialog* dialog) { dialog->accept(); });
    page.EditSelectedTransition();
    EXPECT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(show.pictures.size(), 2u);
}

// The two applied commands are undone most recent first and redone in order. The history is
// dropped when the project is replaced.
TEST_F(EffectsPageTest, UndoAndRedoOfAppliedChanges)
{
    Slideshow& show = AddSlideshow(3);
    for (const auto& picture : show.pictures)
        picture->settings.effect.singleSeconds = 4;
    show.RecalcTiming();
    const int durationBefore = show.DurationSeconds();
    window.show();
    window.PageSelector()->setCurrentIndex(MainWindow::EffectsPage);
    page.DurationList()->setCurrentIndex(9); // 10 s
    Trigger(page.DurationMenu(), 0);
    ChooseTransition(EffectSetIndexOfKind(static_cast<int>(TransitionKind::Shutter)));
    selected = { 1 };
    Trigger(page.TransitionMenu(), 1);
    ASSERT_EQ(page.UndoStack()->count(), 2);
    const auto kindOf
        = [&](int i) { return show.pictures[static_cast<std::size_t>(i)]->settings.effect.transition->kind; };
    const int shutter = static_cast<int>(TransitionKind::Shutter);
    EXPECT_EQ(kindOf(1), shutter);

    // Ctrl+Z in the page takes the transition back, then the durations; Ctrl+Shift+Z brings both again.
    auto key = [&](QKeySequence sequence) {
        // Finds an enabled page action bound to the sequence and fires it; a missing binding fails
        // the test.
        for (QAction* action : page.actions())
            if (action->shortcuts().contains(sequence) && action->isEnabled()) {
                EXPECT_EQ(action->shortcutContext(), Qt::WidgetWithChildrenShortcut);
                action->trigger();
                return;
            }
        ADD_FAILURE() << "nothing answers " << sequence.toString().toStdString();
    };
    key(QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_NE(kindOf(1), shutter);
    EXPECT_EQ(show.pictures[0]->settings.effect.singleSeconds, 10);
    key(QKeySequence(Qt::CTRL | Qt::Key_Z));
    for (const auto& picture : show.pictures)
        EXPECT_EQ(picture->settings.effect.singleSeconds, 4);
    EXPECT_EQ(show.DurationSeconds(), durationBefore);
    key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    EXPECT_EQ(show.pictures[2]->settings.effect.singleSeconds, 10);
    EXPECT_EQ(kindOf(1), shutter);
    // Only picture 1 was selected, so picture 0 never takes Shutter.
    EXPECT_NE(kindOf(0), shutter);

    // A picture deleted meanwhile is skipped; the others still go back.
    show.pictures.erase(show.pictures.begin() + 1);
    page.UndoStack()->undo();
    page.UndoStack()->undo();
    EXPECT_EQ(show.pictures[1]->settings.effect.singleSeconds, 4);

    // The replace hook must clear the page's undo history.
    window.Commands().hooks.projectReplaced(); // New or Open: the history goes with the project
    EXPECT_EQ(page.UndoStack()->count(), 0);
}

TEST(TransitionIcons, EveryKindHasItsRenderedIconAtBothScales)
{
    ScratchProgramFolder folder { SLIDECASTER_PROGRAM_DIR };
    // Each concrete kind needs an icon at both 40x30 and 80x60. Random and -1 get a null icon.
    for (int kind = 0; kind < kConcreteTransitionKinds; ++kind) {
        const QIcon icon = TransitionIcon(kind);
        ASSERT_FALSE(icon.isNull()) << kind;
        const QList<QSize> sizes = icon.availableSizes();
        EXPECT_TRUE(sizes.contains(QSize(40, 30))) << kind;
        EXPECT_TRUE(sizes.contains(QSize(80, 60))) << kind;
    }
    EXPECT_TRUE(TransitionIcon(static_cast<int>(TransitionKind::Random)).isNull());
    EXPECT_TRUE(TransitionIcon(-1).isNull());
}

TEST_F(EffectsPageTest, TheStripShowsTheCurrentSlideshowAndUndoesItsOwnChanges)
{
    Slideshow& show = AddSlideshow(3);
    window.show();
    window.PageSelector()->setCurrentIndex(MainWindow::EffectsPage);
    Timeline& strip = *page.Strip();
    // With all three pictures selected, the new duration reaches each of them; the last one is
    // checked.
    strip.SelectAll();
    EXPECT_EQ(strip.SelectedPictures(), (std::vector<int> { 0, 1, 2 }));
    const int before = show.pictures[0]->settings.effect.singleSeconds;
    ASSERT_TRUE(strip.SetPictureDuration(false, before + 5));
    EXPECT_EQ(show.pictures[2]->settings.effect.singleSeconds, before + 5);

    // With the strip focused, Ctrl+Z is the strip's own: it overrides the page's shortcut and takes
    // back the strip's change, leaving the page's history alone.
    strip.setFocus();
    // Sent ignored first: when the strip accepts the override, it claims Ctrl+Z before the page's
    // shortcut can take it.
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Z, Qt::ControlModifier);
    override.ignore();
    QApplication::sendEvent(&strip, &override);
    EXPECT_TRUE(override.isAccepted());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier);
    QApplication::sendEvent(&strip, &press);
    EXPECT_EQ(show.pictures[2]->settings.effect.singleSeconds, before);
    // The strip's change never reached the page's undo stack.
    EXPECT_EQ(page.UndoStack()->count(), 0);

    // The page's commands act on what the strip has selected.
    page.SetSelectionSource([&] { return strip.SelectedPictures(); });
    strip.SelectPictures({ 1 });
    page.DurationList()->setCurrentIndex(9); // 10 s
    Trigger(page.DurationMenu(), 1);
    EXPECT_EQ(show.pictures[1]->settings.effect.singleSeconds, 10);
    EXPECT_EQ(show.pictures[0]->settings.effect.singleSeconds, before);
}
