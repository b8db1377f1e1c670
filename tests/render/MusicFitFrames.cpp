// A slideshow fitted to its music renders as many frames as the music lasts, within one frame, at
// whole and fractional rates.
#include "model/MusicFit.h"
#include "render/RenderSteps.h"
#include "render/SlideshowSource.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace slidecaster;

TEST(MusicFitFrames, VideoLastsAsLongAsTheMusic)
{
    // Besides whole rates, the 1001 denominators give fractional frames per second, such as 30000
    // / 1001 ≈ 29.97.
    const FrameRate rates[] = { FrameRate(25), FrameRate(30000, 1001), FrameRate(50), FrameRate(60000, 1001),
        FrameRate(60), FrameRate(24000, 1001) };
    for (int pictures : { 2, 7, 40 })
        for (int music : { 61, 187, 599 }) {
            Slideshow show;
            for (int i = 0; i < pictures; ++i) {
                auto picture = std::make_unique<PictureItem>();
                picture->settings.effect.singleSeconds = 3;
                // Transitions cycle through 1, 2 and 3 s, so the fit must cope with uneven
                // overlaps.
                picture->settings.effect.transitionSeconds = 1 + i % 3;
                show.pictures.push_back(std::move(picture));
            }
            const MusicFitPlan plan = PlanMusicFit(show, music);
            // Combinations the planner can't fit are skipped, not failed.
            if (plan.status != MusicFitStatus::Fitted)
                continue;
            for (std::size_t i = 0; i < show.pictures.size(); ++i)
                show.pictures[i]->settings.effect.singleSeconds = plan.displaySeconds[i];
            const SlideshowSource source(show, 0xFF000000);
            for (const FrameRate rate : rates) {
                SCOPED_TRACE(testing::Message()
                    << pictures << " pictures, " << music << " s at " << rate.num << "/" << rate.den);
                // For example, 61 s at 30000 / 1001 is 1830000 / 1001 ≈ 1828.17 frames, and the
                // run's total must lie within one frame of it.
                const double musicFrames = static_cast<double>(music) * static_cast<double>(rate.num)
                    / static_cast<double>(rate.den);
                EXPECT_LE(std::abs(static_cast<double>(TotalRunFrames(source, rate)) - musicFrames), 1.0);
            }
        }
}
