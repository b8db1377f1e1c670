// The music player's state machine over a scripted backend: the order of files, looping, the end of a
// list, failures, late answers and stops of earlier playbacks.
#include "preview/MusicPlayer.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace slidecaster;

namespace {

// Records what the player asks for; the test answers in its place.
class ScriptedBackend final : public MusicBackend {
public:
    void Play(const std::string& file, std::uint64_t generation) override
    {
        played.push_back(file);
        lastGeneration = generation;
    }
    void Stop() override { ++stops; }

    std::vector<std::string> played;
    std::uint64_t lastGeneration = 0;
    int stops = 0;
};

class MusicPlayerTest : public ::testing::Test {
protected:
    ScriptedBackend backend;
    std::vector<std::string> log;
    MusicPlayer player { backend, [this](std::string_view line) { log.emplace_back(line); } };

    // The current file loads and plays to its end.
    void PlayThrough()
    {
        player.MediaLoaded(backend.lastGeneration);
        player.MediaEnded(backend.lastGeneration);
    }
};

} // namespace

TEST_F(MusicPlayerTest, PlaysTheListInOrderAndEndsOrLoops)
{
    for (const bool loop : { false, true }) {
        SCOPED_TRACE(loop ? "looping" : "once");
        backend = {};
        const std::uint64_t generation = player.PlayList({ "a.mp3", "b.mp3" }, loop);
        ASSERT_NE(generation, 0u);
        PlayThrough();
        PlayThrough();
        if (loop) {
            EXPECT_EQ(backend.played, (std::vector<std::string> { "a.mp3", "b.mp3", "a.mp3" }));
            EXPECT_EQ(player.CurrentIndex(), 0);
        } else {
            EXPECT_EQ(backend.played, (std::vector<std::string> { "a.mp3", "b.mp3" }));
            EXPECT_TRUE(player.HasEnded());
            EXPECT_EQ(player.PlayList({ "c.mp3" }, false), 0u); // ended: a stop comes first
        }
        EXPECT_TRUE(player.IsPlaying());
        player.StopPlayback();
        EXPECT_FALSE(player.IsPlaying());
    }
    EXPECT_EQ(log.front(), "Init audio player module ok!");
    EXPECT_EQ(log[1], "Render file ok!");
}

// The next file comes when the backend reports the end of the current one, not on a clock armed
// from a duration that is 0 until the file has loaded.
TEST_F(MusicPlayerTest, AdvancesOnlyOnTheEndOfTheMedia)
{
    player.PlayList({ "a.mp3", "b.mp3" }, true);
    player.MediaLoaded(backend.lastGeneration);
    EXPECT_EQ(backend.played.size(), 1u);
    player.MediaEnded(backend.lastGeneration);
    EXPECT_EQ(backend.played.back(), "b.mp3");
}

TEST_F(MusicPlayerTest, FailuresAreLoggedSkippedAndAPassOfThemEndsPlayback)
{
    player.PlayList({ "bad.mp3", "good.mp3" }, true);
    player.MediaFailed(backend.lastGeneration);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "Render file failed, there is no need audio player module installed!");
    EXPECT_EQ(log.back(), "Init audio player module ok!"); // the next file
    EXPECT_EQ(backend.played.back(), "good.mp3");
    PlayThrough();
    EXPECT_EQ(backend.played.back(), "bad.mp3"); // looping on: a failure once played does not end it
    EXPECT_TRUE(player.IsPlaying());
    player.StopPlayback();

    // Nothing in the list plays: one pass, then idle, however the loop is set.
    player.PlayList({ "x.mp3", "y.mp3" }, true);
    player.MediaFailed(backend.lastGeneration);
    player.MediaFailed(backend.lastGeneration);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(backend.played.size(), 5u);
}

TEST_F(MusicPlayerTest, LateAnswersAndStopsOfEarlierPlaybacksAreIgnored)
{
    const std::uint64_t preview = player.PlayList({ "a.mp3" }, false);
    player.StopPlayback(preview);
    const std::uint64_t page = player.PlayList({ "b.mp3" }, false);
    ASSERT_GT(page, preview);
    // The ended preview's late stop and the first file's late end leave the new playback alone.
    player.StopPlayback(preview);
    player.MediaEnded(preview);
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(player.CurrentIndex(), 0);
    EXPECT_EQ(player.PlayList({ "c.mp3" }, false), 0u); // still playing: refused
    player.StopPlayback(page);
    EXPECT_FALSE(player.IsPlaying());
    player.StopPlayback(); // idle: nothing to do
    EXPECT_EQ(player.PlayList({}, false), 0u);
}

TEST_F(MusicPlayerTest, TheListIsTheCallersCopy)
{
    std::vector<std::string> files { "a.mp3", "b.mp3" };
    player.PlayList(files, false);
    files.clear();
    PlayThrough();
    EXPECT_EQ(backend.played.back(), "b.mp3");
}
