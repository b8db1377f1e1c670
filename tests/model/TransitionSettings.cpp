// Transition settings: defaults, random choice in draw order, copying, the template catalogue.
#include "model/EffectInfo.h"
#include "model/EffectSet.h"
#include "model/Random.h"
#include "model/TransitionSettings.h"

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
    const TransitionParams expected[] = {{0, 0}, {0, 0}, {0, 8}, {0, 40}, {2, 1}, {0, 0}, {0, 40}, {0, 0}, {0, 0},
                                         {1, 0}, {7, 0}, {0, 0}, {0, 40}, {0, 0}, {0, 40}, {0, 0}, {0, 1}, {0, 0}};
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
    const std::uint32_t seed = 1234;
    const std::vector<int> r = Draws(seed, 2);
    struct Case {
        TransitionKind kind;
        TransitionParams expected;
    };
    const auto softEdge = [](int v) { const int b = v / 405; return b > 80 ? 80 : (b <= 0 ? 1 : b); };
    const auto count = [](int v, int low, int high) { const int b = v / 4680; return b < 7 ? b + low : high; };
    const Case cases[] = {
        {TransitionKind::Alpha, {std::min(r[0] / 10920, 2), 0}},
        {TransitionKind::Blinds, {std::min(r[0] / 16380, 1), count(r[1], 4, 10)}},
        {TransitionKind::Circle, {std::min(r[0] / 16380, 1), softEdge(r[1])}},
        {TransitionKind::Clock, {std::min(r[0] / 10920, 2), r[1] / 16380 != 0 ? 1 : 0}},
        {TransitionKind::CubeFly, {std::min(r[0] / 8190, 3), 0}},
        // Polygon draws its direction first but stores the side count in the first slot.
        {TransitionKind::Polygon, {count(r[1], 3, 9), std::min(r[0] / 16380, 1)}},
        {TransitionKind::Sweep, {std::min(r[0] / 8190, 3), softEdge(r[1])}},
        {TransitionKind::Wipe, {std::min(r[0] / 8190, 3), r[1] / 16380 != 0 ? 1 : 0}},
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
    EXPECT_EQ(copy->Params(), (TransitionParams{1, 6}));
    blinds->SetParams(0, 4);
    EXPECT_EQ(copy->Params(), (TransitionParams{1, 6}));
}

TEST(TransitionSettings, CopyOfRandomDrawsAConcreteKindEachTime)
{
    SharedRandom().Seed(99);
    const std::vector<int> r = Draws(99, 1);
    auto placeholder = NewTransition(TransitionKind::Random);
    auto first = CopyTransition(*placeholder);
    EXPECT_EQ(first->kind, std::min(r[0] / 1820, 17));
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
    source.effectId = 20;
    source.singleSeconds = 7;
    for (int i = 0; i < 20; ++i) {
        const EffectInfo copy(source);
        EXPECT_TRUE(IsConcreteTransitionKind(copy.transition->kind));
        EXPECT_GE(copy.effectId, 0);
        EXPECT_LE(copy.effectId, 7);
        EXPECT_EQ(copy.singleSeconds, 7);
    }
    EffectInfo fresh;
    EXPECT_EQ(fresh.transition->kind, 0);
    EXPECT_LE(fresh.transition->param, 2);
}

TEST(TransitionSettings, ImageEffectFromInitType)
{
    const std::vector<int> r = Draws(5, 3);
    SharedRandom().Seed(5);
    EXPECT_EQ(ImageEffectIdFromInitType(0), 20);
    EXPECT_EQ(ImageEffectIdFromInitType(1), std::min(r[0] / 4095, 7));
    EXPECT_EQ(ImageEffectIdFromInitType(2), std::min(r[1] / 1820, 17));
    EXPECT_EQ(ImageEffectIdFromInitType(3), std::min(r[2] / 1638, 19));
    EXPECT_EQ(ImageEffectIdFromInitType(12), 12);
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
    std::atomic<bool> outOfRange{false};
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
