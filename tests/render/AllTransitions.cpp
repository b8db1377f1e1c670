// End to end: every transition kind with every parameter value renders a whole step (fade-in, then
// the step) at the preview and video sizes, with no, one and sixty transition frames; Random
// resolves to concrete kinds with random parameters.
#include "model/Random.h"
#include "model/TransitionKind.h"
#include "model/TransitionSettings.h"
#include "render/RenderHarness.h"
#include "render/SlideshowSource.h"
#include "support/PixelCheck.h"

#include <QTemporaryDir>
#include <algorithm>
#include <numeric>
#include <set>
#include <vector>

using namespace slidecaster;
using namespace slidecaster::testing;

namespace {

// Inclusive on both ends: Range(4, 10) yields 7 values.
std::vector<int> Range(int first, int last)
{
    std::vector<int> values(static_cast<std::size_t>(last - first + 1));
    std::iota(values.begin(), values.end(), first);
    return values;
}

// The values each parameter slot of a kind means something for; a single {0} for an unused slot.
struct KindValues {
    std::vector<int> first;
    std::vector<int> second;
};

KindValues ValuesOf(int kind)
{
    const std::vector<int> unused { 0 };
    // Soft-edge widths from 1 to 80, shared by the kinds that take a width as their second
    // parameter.
    const std::vector<int> width = Range(1, 80);
    switch (static_cast<TransitionKind>(kind)) {
    case TransitionKind::Alpha:
        return { Range(0, 2), unused };
    case TransitionKind::Accordion:
        return { Range(0, 1), unused };
    case TransitionKind::Blinds:
        return { Range(0, 1), Range(4, 10) };
    case TransitionKind::Circle:
        return { Range(0, 1), width };
    case TransitionKind::Clock:
        return { Range(0, 2), Range(0, 1) };
    case TransitionKind::CubeFly:
        return { Range(0, 3), unused };
    case TransitionKind::DiagonalSweep:
        return { Range(0, 1), width };
    case TransitionKind::Door:
        return { Range(0, 1), unused };
    case TransitionKind::Flip:
        return { Range(0, 1), unused };
    case TransitionKind::Fly:
        return { Range(0, 1), unused };
    case TransitionKind::Polygon:
        return { Range(3, 9), Range(0, 1) };
    case TransitionKind::RotateIn:
        return { Range(0, 1), unused };
    case TransitionKind::Shutter:
        return { Range(0, 1), width };
    case TransitionKind::Spin:
        return { Range(0, 1), unused };
    case TransitionKind::Sweep:
        return { Range(0, 3), width };
    case TransitionKind::Twist:
        return { Range(0, 1), unused };
    case TransitionKind::Wipe:
        return { Range(0, 3), Range(0, 1) };
    case TransitionKind::Zoom:
        return { Range(0, 1), unused };
    case TransitionKind::Random:
        break;
    }
    // Random, and any kind the switch does not list, gets two unused slots.
    return { unused, unused };
}

bool IsUnused(const std::vector<int>& values)
{
    // A slot is unused only when it is exactly {0}; every used slot in ValuesOf has more than one
    // value, so none is mistaken for unused.
    return values.size() == 1 && values[0] == 0;
}

// Every pair of values, plus one value below and one above each slot's range (kept by the
// settings, clamped or ignored by the renderer).
std::vector<TransitionParams> EveryPair(const KindValues& values)
{
    const auto widen = [](std::vector<int> slot) {
        if (!IsUnused(slot)) {
            // Blinds' second slot 4 to 10 becomes 4 to 10 plus 3 and 11, and its first slot 0, 1
            // becomes 0, 1, -1, 2: 4 x 9 = 36 pairs.
            slot.push_back(slot.front() - 1);
            slot.push_back(slot.back() + 1);
        }
        return slot;
    };
    std::vector<TransitionParams> pairs;
    for (const int a : widen(values.first))
        for (const int b : widen(values.second))
            pairs.push_back({ a, b });
    return pairs;
}

// Each value of each slot at least once; a wide range (soft-edge widths) by its ends and middle.
std::vector<TransitionParams> EachValue(const KindValues& values)
{
    const auto shorten = [](const std::vector<int>& slot) {
        // A slot of more than 10 values is cut to three: the 80 widths become 1, slot[39] = 40 and
        // 80.
        return slot.size() > 10 ? std::vector<int> { slot.front(), slot[slot.size() / 2 - 1], slot.back() }
                                : slot;
    };
    const std::vector<int> first = shorten(values.first);
    const std::vector<int> second = shorten(values.second);
    std::vector<TransitionParams> pairs;
    // The shorter slot repeats through the modulo. Sweep gives (0, 1), (1, 40), (2, 80), (3, 1).
    const std::size_t count = std::max(first.size(), second.size());
    for (std::size_t i = 0; i < count; ++i)
        pairs.push_back({ first[i % first.size()], second[i % second.size()] });
    return pairs;
}

const QColor kRed(200, 0, 0);
const QColor kBlue(0, 0, 200);
constexpr int kRate = 1; // one frame a second: N = transition seconds

class Pictures {
public:
    Pictures()
    {
        from = WriteFlatPicture(dir_, "red", kRed, { 224, 168 });
        to = WriteFlatPicture(dir_, "blue", kBlue, { 224, 168 });
    }
    std::string from;
    std::string to;

private:
    QTemporaryDir dir_;
};

const Pictures& SharedPictures()
{
    // Built once, on first use, so every test shares the same two picture files for the whole
    // program run.
    static const Pictures pictures;
    return pictures;
}

QRect Middle(QSize size)
{
    // A 16 x 16 square centred in the frame; it fits only in frames at least 16 pixels on each
    // side.
    return QRect(size.width() / 2 - 8, size.height() / 2 - 8, 16, 16);
}

// A slideshow of two pictures encoded: the fade-in of picture 0 (one frame), then one step of N
// transition frames and one display frame into picture 1, with transition `params`.
::testing::AssertionResult EncodesWholeStep(int kind, TransitionParams params, QSize size, int n)
{
    // Picture 0 also gets a transition of the same kind, but only picture 1's is given the
    // parameters under test.
    std::vector<SourcePicture> pictures(2);
    pictures[0].file = SharedPictures().from;
    pictures[0].transition = NewTransition(kind);
    pictures[1].file = SharedPictures().to;
    pictures[1].transition = NewTransition(kind);
    pictures[1].transition->SetParams(params.first, params.second);
    pictures[1].transitionSeconds = n;
    pictures[1].displaySeconds = 1;
    SlideshowSource source(std::move(pictures), 0xFF000000);
    RenderContext context(RenderMode::Encode, size.width(), size.height(), source);
    int frames = 0;
    bool sizesRight = true;
    context.encode.encodeFrame = [&](const QImage& frame) {
        ++frames;
        // An empty frame (no width or no height) is a null image.
        sizesRight = sizesRight && (size.isEmpty() ? frame.isNull() : frame.size() == size);
        return 0;
    };
    // Two steps at one frame a second: the fade-in of picture 0, then the step into picture 1.
    const RenderResult result = RunRenderSteps(context, FrameRate(kRate), 2);
    if (result != kRenderOk)
        return ::testing::AssertionFailure() << "result " << result;
    // One fade-in frame, n transition frames and one display frame: N = 60 gives 62.
    if (frames != 1 + n + 1)
        return ::testing::AssertionFailure() << frames << " frames instead of " << n + 2;
    if (!sizesRight)
        return ::testing::AssertionFailure() << "a frame of another size";
    // The 16 x 16 middle square would not fit in such a frame.
    if (size.width() < 16 || size.height() < 16)
        return ::testing::AssertionSuccess(); // too small for a region check
    // The display frame shows the incoming picture: no clip, transform or opacity left behind.
    return RegionIs(context.drawing.frameBitmap, Middle(size), kBlue, 2, "all-transitions-last");
}

// The transition preview's single step (premultiplied frame, picture A letterboxed first).
::testing::AssertionResult PreviewsWholeStep(int kind, TransitionParams params, int n)
{
    StepSetup setup;
    setup.from = SharedPictures().from;
    setup.to = SharedPictures().to;
    setup.kind = kind;
    setup.param = params.first;
    setup.param2 = params.second;
    setup.transitionSeconds = n;
    setup.displaySeconds = 1;
    setup.fps = kRate;
    const StepRun run = RenderOneStep(setup);
    if (run.result != kRenderOk)
        return ::testing::AssertionFailure() << "result " << run.result;
    // No fade-in here: n transition frames and one display frame at one frame a second.
    if (static_cast<int>(run.frames.size()) != n + 1)
        return ::testing::AssertionFailure() << run.frames.size() << " frames instead of " << n + 1;
    return RegionIs(run.frames.back(), Middle(setup.frame), kBlue, 2, "all-transitions-preview");
}

// For example "4/3 at 224x168, N = 0".
std::string Describe(TransitionParams params, QSize size, int n)
{
    return ::testing::PrintToString(params.first) + "/" + ::testing::PrintToString(params.second) + " at "
        + std::to_string(size.width()) + "x" + std::to_string(size.height()) + ", N = " + std::to_string(n);
}

class EveryKind : public ::testing::TestWithParam<int> { };

} // namespace

TEST_P(EveryKind, EveryParameterValueAtThePreviewSize)
{
    const int kind = GetParam();
    const QSize size(224, 168);
    // Every pair, including out-of-range values, with N of 0 and 1 only, which keeps the count of
    // renders down.
    for (const TransitionParams params : EveryPair(ValuesOf(kind))) {
        for (const int n : { 0, 1 }) {
            SCOPED_TRACE(Describe(params, size, n));
            EXPECT_TRUE(EncodesWholeStep(kind, params, size, n));
        }
    }
    for (const TransitionParams params : EachValue(ValuesOf(kind))) {
        for (const int n : { 0, 1, 60 }) {
            SCOPED_TRACE(Describe(params, size, n));
            // Encoding at N 0 and 1 was already done by the loop above, so only N = 60 is encoded
            // here; the preview runs for all three.
            if (n == 60) {
                EXPECT_TRUE(EncodesWholeStep(kind, params, size, n));
            }
            EXPECT_TRUE(PreviewsWholeStep(kind, params, n));
        }
    }
}

TEST_P(EveryKind, EachParameterValueAtVideoSizes)
{
    const int kind = GetParam();
    for (const QSize size : { QSize(720, 480), QSize(1280, 720), QSize(1920, 1080) }) {
        for (const TransitionParams params : EachValue(ValuesOf(kind))) {
            for (const int n : { 0, 1, 60 }) {
                SCOPED_TRACE(Describe(params, size, n));
                EXPECT_TRUE(EncodesWholeStep(kind, params, size, n));
            }
        }
    }
}

TEST_P(EveryKind, EachParameterValueAtTinyAndEmptyFrames)
{
    const int kind = GetParam();
    // 0 x 0 and 0 x 7 are empty, so the frames must be null images; none of these sizes is large
    // enough for the region check.
    for (const QSize size : { QSize(0, 0), QSize(1, 1), QSize(3, 2), QSize(2, 5), QSize(0, 7) }) {
        for (const TransitionParams params : EachValue(ValuesOf(kind))) {
            for (const int n : { 0, 1, 60 }) {
                SCOPED_TRACE(Describe(params, size, n));
                EXPECT_TRUE(EncodesWholeStep(kind, params, size, n));
            }
        }
    }
}

// gtest's Range excludes its end, so the kinds run from 0 to kConcreteTransitionKinds - 1, which
// leaves Random out. Spaces are removed because they are not allowed in test names.
INSTANTIATE_TEST_SUITE_P(AllTransitions, EveryKind, ::testing::Range(0, kConcreteTransitionKinds),
    [](const ::testing::TestParamInfo<int>& info) {
        const TransitionKindInfo* kind = FindTransitionKindInfo(info.param);
        std::string name(kind ? kind->name : "Kind");
        std::erase(name, ' ');
        return name;
    });

TEST(RandomTransition, ResolvesToConcreteKindsWithRandomParameters)
{
    // A fixed seed makes the 60 draws the same on every run.
    SharedRandom().Seed(20261212);
    std::set<int> kinds;
    int nonDefault = 0;
    for (int i = 0; i < 60; ++i) {
        SCOPED_TRACE(i);
        // A slideshow of two pictures; the step's resolved transition stays in the context.
        std::vector<SourcePicture> pictures(2);
        pictures[0].file = SharedPictures().from;
        pictures[1].file = SharedPictures().to;
        pictures[1].transition = NewTransition(TransitionKind::Random);
        pictures[1].transitionSeconds = 1;
        pictures[1].displaySeconds = 1;
        SlideshowSource source(std::move(pictures), 0xFF000000);
        RenderContext context(RenderMode::Encode, 224, 168, source);
        int frames = 0;
        context.encode.encodeFrame = [&frames](const QImage&) {
            ++frames;
            return 0;
        };
        // At 3 frames a second, one transition second and one display second each give 3 frames.
        ASSERT_EQ(RunRenderSteps(context, FrameRate(3), 2), kRenderOk);
        EXPECT_EQ(frames, 3 + 6); // the fade-in, then 3 transition and 3 display frames
        EXPECT_TRUE(RegionIs(context.drawing.frameBitmap, Middle({ 224, 168 }), kBlue, 2, "random-last"));
        ASSERT_TRUE(context.step.transition);
        const TransitionSettings& chosen = *context.step.transition;
        ASSERT_TRUE(IsConcreteTransitionKind(chosen.kind));
        kinds.insert(chosen.kind);
        // The resolved parameters must fall inside the meaningful ranges, not the widened ones
        // EveryPair also tries.
        const KindValues values = ValuesOf(chosen.kind);
        const auto holds = [](const std::vector<int>& slot, int v) {
            return std::find(slot.begin(), slot.end(), v) != slot.end();
        };
        EXPECT_TRUE(holds(values.first, chosen.param)) << "kind " << chosen.kind << " param " << chosen.param;
        EXPECT_TRUE(holds(values.second, chosen.param2))
            << "kind " << chosen.kind << " param2 " << chosen.param2;
        if (chosen.Params() != chosen.DefaultParams())
            ++nonDefault;
    }
    // Sixty draws must reach at least 10 distinct kinds, and at least 20 of them must differ from
    // their kind's default parameters.
    EXPECT_GE(kinds.size(), 10u);
    EXPECT_GE(nonDefault, 20);
}
