// The make-video job: every slideshow of a project becomes a video file, on a worker thread, with
// disk-space checks, one sound track for all videos, progress, cancelling and the final messages.
#pragma once

#include "model/SlideshowProject.h"
#include "output/DiskSpace.h"
#include "output/EncodeSlideshow.h"
#include "output/OutputProfile.h"
#include "platform/Event.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace slidecaster {

enum class JobNotice { Information, Warning, Failure, Success };

// What the driver (the output page, the command line) hears of a job. Calls come from the worker
// thread unless noted; the GUI posts them to its own thread.
class VideoJobObserver {
public:
    virtual ~VideoJobObserver() = default;
    virtual void JobMessage(JobNotice kind, std::string_view text, std::string_view caption) = 0;
    virtual void JobProgress(int position) { (void)position; } // 0..65535 over the whole job
    virtual void JobStatus(std::string_view text) { (void)text; }
    // Last call of the worker: 0 done, 2 stopped, anything else failed.
    virtual void JobEnded(int result) { (void)result; }
};

// The music of the job as the audio preparation needs it.
struct JobAudio {
    std::vector<AudioTrack>
        tracks; // the first slideshow's tracks (sourceFile, convertedFile, durationSeconds)
    std::string outputFile; // the joined file every video takes its sound from
    bool loop = true;
    int projectSeconds = 0;
};
// Converts and joins the music: 0 ready, 2 stopped through `stop`, anything else a failure.
using AudioPreparer = std::function<int(const JobAudio& audio, Event& stop)>;
// Encodes one slideshow into the file its request names; `reason` takes a failure's one-line cause.
using SlideshowEncoder = std::function<RenderResult(
    const EncodeRequest& request, const OutputProfile& profile, std::string& reason)>;

// The music of a job: `first`'s tracks converted and joined in `tempFolder` (its joined file is set
// there), looped when `loop` until they outlast `projectSeconds`. The command line's `encode` uses it
// too, so every video's music is sized alike.
JobAudio PlanJobAudio(
    Slideshow& first, const std::string& tempFolder, bool loop, std::int64_t projectSeconds);
// The audio converter module's conversion and join of `audio` (the job's own preparer). On any result
// but 0 nothing of it is left in the temp folder.
int PrepareJobAudio(const JobAudio& audio, Event& stop);
// Removes the joined file and the converted files of `audio`.
void RemoveJobAudio(const JobAudio& audio);

struct VideoJobOptions {
    AudioPreparer prepareAudio; // the module's conversion and join unless set
    SlideshowEncoder encodeSlideshow; // EncodeSlideshow unless set
    DriveLookup lookUpDrive = LookUpDrive;
    bool shutDownWhenDone = false; // no success message: the power-off question follows instead
    // Powers the machine off; tests and the command line never set it. Returns 0 when it worked.
    std::function<int()> powerOff;
};

// Progress of one slideshow within the job: position = scale x value + base.
struct JobProgressScale {
    int base = 0;
    float scale = 0.0f;
};
JobProgressScale ProgressScaleFor(std::int64_t framesBefore, std::int64_t frames, std::int64_t total);
// `value` (the slideshow's own 0..65535, larger values count as 65535) as the job's position.
int JobProgressPosition(const JobProgressScale& scale, long long value);

class VideoJob {
public:
    enum class StartStatus {
        Started,
        NotEnoughSpace,
        NoSlideshow,
        OutputFolderNotEmpty, // an earlier video of this project is in the way and cannot be replaced
        OutputFolderUnusable, // the output folder cannot be created or written in
        OutputFileTaken, // a video would replace a file this project did not make
        AlreadyRunning,
    };

    VideoJob(SlideshowProject& project, const OutputProfile& profile, VideoJobObserver& observer,
        VideoJobOptions options);
    ~VideoJob(); // stops a running job and waits for it
    VideoJob(const VideoJob&) = delete;
    VideoJob& operator=(const VideoJob&) = delete;

    // Caller's thread. Messages through the observer; false when the job must not start.
    bool CheckDiskSpace();

    // Caller's thread (it owns the model): checks, names the output files, checks that every video
    // either is new in the output folder or replaces one this project made, copies what the worker
    // needs and starts it. Nothing in the output folder changes unless the whole job succeeds: the
    // videos are written under temporary names and renamed over the earlier ones at the end.
    StartStatus Start();

    // Stops a running job and waits for its worker; `dispatch` runs every few milliseconds meanwhile
    // (the GUI dispatches its events there). Returns at once when nothing runs or a stop already waits.
    void Stop(const std::function<void()>& dispatch = {});

    // Waits for the worker to end; its result (0 done, 2 stopped, other failed), -1 when none ran.
    int Wait();

    bool IsRunning() const;

    // After a successful job with the shutdown option: saves the project and powers off (caller's thread).
    void ShutDownAfterSuccess();

    // The video files this project wrote in earlier runs, as recorded in its project folder.
    static std::vector<std::string> RecordedVideos(const std::string& projectFolder);

private:
    struct Snapshot;
    void Run(std::shared_ptr<Snapshot> snapshot);
    int MakeSlideshowVideo(Snapshot& snapshot, std::size_t index, std::string& reason);
    int PutVideosInPlace(Snapshot& snapshot, std::string& reason);
    StartStatus CheckOutputFolder(const std::string& folder, std::vector<bool>& replaces);
    void RecordVideo(const std::string& file);

    SlideshowProject& project_;
    OutputProfile profile_;
    VideoJobObserver& observer_;
    VideoJobOptions options_;
    Event stop_ { Event::Reset::Manual }; // every poller sees it; nothing consumes it

    mutable std::mutex mutex_;
    std::condition_variable ended_;
    bool running_ = false;
    bool stopping_ = false;
    int result_ = -1;
    std::thread worker_;
};

} // namespace slidecaster
