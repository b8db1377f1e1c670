// The undo stack on its own: exact restores (identity, Random transitions, cover), removals of pictures
// and of the emptied slideshow, the redo branch, the depth limit and changes made behind its back.
#include "app/ModelUndo.h"

#include "app/ScratchProgramFolder.h"

#include <gtest/gtest.h>

using namespace slidecaster;

namespace {

// Exercises ModelUndo on a plain project with no window. The fixture makes a scratch folder, a
// project in it and an undo stack bound to that project. AddShow fills a slideshow with named
// three-second pictures. The tests snapshot SlideshowState before and after Change,
// RemovePictures, Undo and Redo and compare the snapshots. They also check the cases the stack
// refuses or discards: no-op changes, slideshows outside the project, a name clash when a removed
// slideshow comes back, the depth limit, and edits made without the stack.
class ModelUndoTest : public ::testing::Test {
protected:
    // Members are constructed in declaration order, so the folder exists before the project and
    // the project before the undo stack that refers to it.
    ScratchProgramFolder folder { SLIDECASTER_PROGRAM_DIR };
    SlideshowProject project { folder.Path() };
    ModelUndo undo { project };

    // Takes the current slideshow as the one just added and gives it count pictures with working
    // files such as "A0" and "A1". RecalcTiming then sets the start times the tests compare.
    Slideshow& AddShow(const std::string& name, int count)
    {
        EXPECT_EQ(project.AddSlideshow(name), 0);
        Slideshow& show = *project.Current();
        for (int i = 0; i < count; ++i) {
            auto picture = std::make_unique<PictureItem>();
            picture->workingFile = QString("%1%2").arg(QString::fromStdString(name)).arg(i).toStdString();
            picture->settings.effect.singleSeconds = 3;
            show.pictures.push_back(std::move(picture));
        }
        show.RecalcTiming();
        return show;
    }
};

TEST_F(ModelUndoTest, ChangesThatAlterNothingAreNotRecorded)
{
    Slideshow& show = AddShow("A", 2);
    int stackSignals = 0;
    QObject::connect(&undo, &ModelUndo::stackChanged, [&] { ++stackSignals; });
    // Setting the seconds to 3 leaves them unchanged, and indices 5 and -1 are out of range.
    // Neither call changes anything, so nothing is recorded and stackChanged is never emitted.
    EXPECT_FALSE(undo.Change(show, [](Slideshow& s) { s.SetPicturesSingleTime({ 0, 1 }, 3); }));
    EXPECT_FALSE(undo.RemovePictures(show, { 5, -1 }));
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_EQ(stackSignals, 0);
    // A slideshow outside the project is changed but never recorded.
    Slideshow stray;
    stray.pictures.push_back(std::make_unique<PictureItem>());
    // The change is still applied to the stray slideshow; it just cannot be undone.
    EXPECT_FALSE(undo.Change(stray, [](Slideshow& s) { s.SetPicturesSingleTime({ 0 }, 7); }));
    EXPECT_EQ(stray.pictures[0]->settings.effect.singleSeconds, 7);
    EXPECT_FALSE(undo.CanUndo());
}

TEST_F(ModelUndoTest, RestoresSettingsExactlyIncludingRandomTransitions)
{
    Slideshow& show = AddShow("A", 3);
    // Random must come back as Random, and Blinds must come back with its parameters 1 and 6.
    show.pictures[1]->settings.effect.transition = NewTransition(TransitionKind::Random);
    show.pictures[2]->settings.effect.transition = NewTransition(TransitionKind::Blinds);
    show.pictures[2]->settings.effect.transition->SetParams(1, 6);
    const SlideshowState before = SlideshowState::Of(show);
    const auto zoom = NewTransition(TransitionKind::Zoom);
    ASSERT_TRUE(undo.Change(show, [&](Slideshow& s) {
        s.SetPicturesTransition({ 0, 1, 2 }, *zoom);
        s.SetPicturesEffect({ 0, 1, 2 }, 3);
        s.SetPicturesTransitionTime({ 1 }, 9);
    }));
    const SlideshowState after = SlideshowState::Of(show);
    // Cleared so that the check below shows Undo itself marks the project as modified.
    project.modified = false;
    ASSERT_TRUE(undo.Undo());
    EXPECT_TRUE(SlideshowState::Of(show) == before);
    EXPECT_EQ(show.pictures[1]->settings.effect.transition->kind, int(TransitionKind::Random));
    EXPECT_EQ(show.pictures[2]->settings.effect.transition->Params(), (TransitionParams { 1, 6 }));
    EXPECT_TRUE(project.modified);
    ASSERT_TRUE(undo.Redo());
    EXPECT_TRUE(SlideshowState::Of(show) == after);
}

TEST_F(ModelUndoTest, RemovedPicturesComeBackAsTheSameObjects)
{
    Slideshow& show = AddShow("A", 5);
    show.pictures[3]->settings.effect.singleSeconds = 10;
    show.RecalcTiming();
    const SlideshowState before = SlideshowState::Of(show);
    const int lastStart = show.pictures[4]->startSeconds;
    PictureItem* third = show.pictures[3].get();
    third->brightness = 40; // an edit only the object itself carries
    // The duplicate 3 and the out-of-range 9 are ignored, so only pictures 1 and 3 go. That leaves
    // A0, A2 and A4, which is why index 2 holds "A4".
    ASSERT_TRUE(undo.RemovePictures(show, { 3, 1, 3, 9 }));
    EXPECT_EQ(show.pictures.size(), 3u);
    EXPECT_EQ(show.pictures[2]->workingFile, "A4");
    ASSERT_TRUE(undo.Undo());
    EXPECT_TRUE(SlideshowState::Of(show) == before);
    // The same object is reinserted, so the brightness edit, which lives only on that object,
    // survives.
    EXPECT_EQ(show.pictures[3].get(), third);
    EXPECT_EQ(third->brightness, 40);
    EXPECT_EQ(show.pictures[4]->startSeconds, lastStart); // timing recomputed
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(show.pictures.size(), 3u);
}

TEST_F(ModelUndoTest, AnEmptiedSlideshowLeavesAndReturnsToItsPlace)
{
    AddShow("A", 1);
    Slideshow& middle = AddShow("B", 2);
    AddShow("C", 1);
    ASSERT_EQ(project.SetCurrentSlideshow(1), 0);
    // Removing all of B's pictures removes B itself, so C moves up to index 1.
    ASSERT_TRUE(undo.RemovePictures(middle, { 0, 1 }));
    ASSERT_EQ(project.slideshows.size(), 2u);
    EXPECT_EQ(project.slideshows[1]->name, "C");
    std::vector<Slideshow*> restored;
    // Undo, Redo and Undo each emit restored with B, which gives three entries.
    QObject::connect(&undo, &ModelUndo::restored, [&](Slideshow* s) { restored.push_back(s); });
    ASSERT_TRUE(undo.Undo());
    ASSERT_EQ(project.slideshows.size(), 3u);
    EXPECT_EQ(project.slideshows[1].get(), &middle);
    EXPECT_EQ(middle.position, 1);
    EXPECT_EQ(project.slideshows[2]->position, 2);
    EXPECT_EQ(project.Current(), &middle);
    EXPECT_EQ(middle.pictures.size(), 2u);
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(project.slideshows.size(), 2u);
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(project.slideshows.size(), 3u);
    EXPECT_EQ(restored, (std::vector<Slideshow*> { &middle, &middle, &middle }));

    // Meanwhile another slideshow took the name: the removed one stays out rather than make two.
    ASSERT_TRUE(undo.Redo());
    // A new slideshow now takes the name B. Undo refuses to bring the old one back and clears the
    // stack.
    ASSERT_EQ(project.AddSlideshow("B"), 0);
    EXPECT_FALSE(undo.Undo());
    EXPECT_EQ(project.slideshows.size(), 3u);
    EXPECT_FALSE(undo.CanUndo());
}

TEST_F(ModelUndoTest, ANewChangeDropsTheRedoBranchAndTheDepthIsLimited)
{
    Slideshow& show = AddShow("A", 1);
    // Makes kMaxSteps+5 changes with seconds 4, 5 and so on. Only the last kMaxSteps are kept, so
    // undoing all of them stops at the value set by the fifth change, which is 8 (3+5).
    for (int seconds = 4; seconds < 4 + int(ModelUndo::kMaxSteps) + 5; ++seconds)
        ASSERT_TRUE(undo.Change(show, [&](Slideshow& s) { s.SetPicturesSingleTime({ 0 }, seconds); }));
    int undone = 0;
    while (undo.Undo())
        ++undone;
    EXPECT_EQ(undone, int(ModelUndo::kMaxSteps));
    EXPECT_EQ(show.pictures[0]->settings.effect.singleSeconds, 3 + 5);
    ASSERT_TRUE(undo.Redo());
    // A new change after a redo drops what was left of the redo branch.
    ASSERT_TRUE(undo.Change(show, [](Slideshow& s) { s.SetPicturesSingleTime({ 0 }, 60); }));
    EXPECT_FALSE(undo.CanRedo());
}

TEST_F(ModelUndoTest, AChangeBehindItsBackClearsTheStackAndChangesNothing)
{
    Slideshow& show = AddShow("A", 3);
    // Moves picture 0 to position 2. The direct erase below then changes the slideshow without the
    // stack.
    ASSERT_TRUE(undo.Change(show, [](Slideshow& s) { (void)s.MovePictures({ 0 }, 2, false); }));
    // Another page removes a picture without the stack.
    show.pictures.erase(show.pictures.begin());
    const SlideshowState now = SlideshowState::Of(show);
    // The slideshow no longer matches what was recorded, so Undo leaves it alone and empties both
    // stacks.
    EXPECT_FALSE(undo.Undo());
    EXPECT_TRUE(SlideshowState::Of(show) == now);
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_FALSE(undo.CanRedo());
    // A slideshow removed behind its back as well.
    Slideshow& other = AddShow("B", 2);
    ASSERT_TRUE(undo.Change(other, [](Slideshow& s) { s.SetPicturesSingleTime({ 1 }, 8); }));
    // Removing B directly, without the stack, makes its recorded change unusable, so Undo fails
    // and the stack is cleared.
    ASSERT_EQ(project.RemoveSlideshow(1), 0);
    EXPECT_FALSE(undo.Undo());
    EXPECT_FALSE(undo.CanUndo());
}

} // namespace
