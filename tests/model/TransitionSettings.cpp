// Transition settings: defaults, random choice in draw order, copying, the template catalogue.
#include "model/TransitionSettings.h"

#include "model/EffectInfo.h"
#include "model/EffectSet.h"
#include "model/ImageEffectKind.h"
#include "model/Random.h"

#include <atomic>
#include <gtest/gtest.h>
#include <set>
#include <thread>

using namespace slidecaster;

namespace {

// Replays the generator so tests can name the values a seed produces.
std::vector<int> Draws(std::uint32_t seed, int count)
{
    RandomGenerator generator(seed);
    std::vector<int> values;
    for (int i = 0; i < count; ++i)
        values.push_back(generator.Next());
    return values;
}

} // namespace

TEST(TransitionSettings, DefaultsOfEveryKind)
{
    const TransitionParams expected[]
        = { { 0, 0 }, { 0, 0 }, { 0, 8 }, { 0, 40 }, { 2, 1 }, { 0, 0 }, { 0, 40 }, { 0, 0 }, { 0, 0 },
              { 1, 0 }, { 7, 0 }, { 0, 0 }, { 0, 40 }, { 0, 0 }, { 0, 40 }, { 0, 0 }, { 0, 1 }, { 0, 0 } };
    for (int kind = 0; kind < kConcreteTransitionKinds; ++kind) {
        SCOPED_TRACE(kind);
        auto settings = NewTransition(kind);
        ASSERT_TRUE(settings);
        EXPECT_EQ(settings->kind, kind);
        EXPECT_EQ(settings->Params(), expected[kind]);
    }
    EXPECT_EQ(NewTransition(18)->ParamCount(), 0);
    EXPECT_EQ(NewTransition(19), nullptr);
    EXPECT_EQ(NewTransition(-1), nullptr);
}

TEST(TransitionSettings, RandomParametersFollowTheDrawOrder)
{
    // This seed draws 12038, then 31897: a low first value and a high second one, so a parameter
    // taken from the wrong draw shows.
    const std::uint32_t seed = 20263049;
    ASSERT_EQ(Draws(seed, 2), (std::vector<int> { 12038, 31897 }));
    struct Case {
        TransitionKind kind;
        TransitionParams expected;
    };
    const Case cases[] = {
        { TransitionKind::Alpha, { 1, 0 } }, // fade to white
        { TransitionKind::Blinds, { 0, 10 } }, // left to right, ten strips
        { TransitionKind::Circle, { 0, 78 } }, // small to big, soft edge of 78
        { TransitionKind::Clock, { 1, 1 } }, // two fingers, soft edge
        { TransitionKind::CubeFly, { 1, 0 } }, // up to bottom
        // Polygon draws its direction first but stores the side count in the first slot.
        { TransitionKind::Polygon, { 9, 0 } }, // nine sides, flying in
        { TransitionKind::Sweep, { 1, 78 } }, // right to left, soft edge of 78
        { TransitionKind::Wipe, { 1, 1 } }, // right to left, pushing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        SharedRandom().Seed(seed);
        EXPECT_EQ(NewTransition(c.kind, InitialParams::Random)->Params(), c.expected);
    }
}

TEST(TransitionSettings, CopyOfAConcreteKindIsExactAndIndependent)
{
    auto blinds = NewTransition(TransitionKind::Blinds);
    blinds->SetParams(1, 6);
    auto copy = CopyTransition(*blinds);
    EXPECT_EQ(copy->kind, static_cast<int>(TransitionKind::Blinds));
    EXPECT_EQ(copy->Params(), (TransitionParams { 1, 6 }));
    blinds->SetParams(0, 4);
    EXPECT_EQ(copy->Params(), (TransitionParams { 1, 6 }));
}

TEST(TransitionSettings, CopyOfRandomDrawsAConcreteKindEachTime)
{
    // This seed draws 20022 first: 20022 / 1820 picks kind 11, Rotate in.
    ASSERT_EQ(Draws(20265494, 1), std::vector<int> { 20022 });
    SharedRandom().Seed(20265494);
    auto placeholder = NewTransition(TransitionKind::Random);
    auto first = CopyTransition(*placeholder);
    EXPECT_EQ(first->kind, static_cast<int>(TransitionKind::RotateIn));
    std::set<int> kinds;
    for (int i = 0; i < 200; ++i) {
        auto copy = CopyTransition(*placeholder);
        ASSERT_TRUE(IsConcreteTransitionKind(copy->kind));
        kinds.insert(copy->kind);
    }
    EXPECT_GT(kinds.size(), 10u);
}

TEST(TransitionSettings, EffectInfoCopyResolvesRandomAndRedrawsTheEffect)
{
    EffectInfo source;
    source.transition = NewTransition(TransitionKind::Random);
    source.initType = 1;
    source.effectId = ToInt(ImageEffectKind::None);
    source.singleSeconds = 7;
    for (int i = 0; i < 20; ++i) {
        const EffectInfo copy(source);
        EXPECT_TRUE(IsConcreteTransitionKind(copy.transition->kind));
        EXPECT_GE(copy.effectId, ToInt(ImageEffectKind::PanLeftToRight));
        EXPECT_LE(copy.effectId, ToInt(ImageEffectKind::PanDownToUp)); // a pan
        EXPECT_EQ(copy.singleSeconds, 7);
    }
    EffectInfo fresh;
    EXPECT_EQ(fresh.transition->kind, 0);
    EXPECT_LE(fresh.transition->param, 2);
}

TEST(TransitionSettings, ImageEffectFromInitType)
{
    // This seed draws 12335, 26962 and 31969: one from each family, the last at the top of its range.
    ASSERT_EQ(Draws(20263140, 3), (std::vector<int> { 12335, 26962, 31969 }));
    SharedRandom().Seed(20263140);
    EXPECT_EQ(ImageEffectIdFromInitType(0), ToInt(ImageEffectKind::None));
    EXPECT_EQ(ImageEffectIdFromInitType(1), ToInt(ImageEffectKind::PanRightUpToLeftDown));
    EXPECT_EQ(ImageEffectIdFromInitType(2), ToInt(ImageEffectKind::ZoomLeftUpOut));
    EXPECT_EQ(ImageEffectIdFromInitType(3), ToInt(ImageEffectKind::ZoomOutAndRotate));
    EXPECT_EQ(
        ImageEffectIdFromInitType(12), ToInt(ImageEffectKind::ZoomRightDownIn)); // an id is kept as it is
}

TEST(TransitionSettings, EffectSetHoldsNineteenTemplatesWithCovers)
{
    EffectSet set("/opt/slidecaster");
    EXPECT_EQ(set.Template(0)->kind, static_cast<int>(TransitionKind::Random));
    for (int index = 1; index < EffectSet::kTemplateCount; ++index) {
        EXPECT_EQ(set.Template(index)->kind, index - 1);
        EXPECT_EQ(set.Template(index)->Params(), set.Template(index)->DefaultParams());
    }
    EXPECT_EQ(set.Template(19), nullptr);
    EXPECT_EQ(set.CoverPath(0), "/opt/slidecaster/EffectCover/random.jpg");
    EXPECT_EQ(set.CoverPath(6), "/opt/slidecaster/EffectCover/cubefly.jpg");
}

TEST(RandomGenerator, ValuesStayInRangeAcrossThreads)
{
    RandomGenerator generator(42);
    std::vector<std::thread> threads;
    std::atomic<bool> outOfRange { false };
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                const int v = generator.Next();
                if (v < 0 || v > RandomGenerator::kMax)
                    outOfRange = true;
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_FALSE(outOfRange);
}
