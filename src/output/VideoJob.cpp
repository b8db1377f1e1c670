// The make-video job.
#include "output/VideoJob.h"

#include "model/ProjectFile.h"
#include "output/AudioPreparation.h"
#include "output/EncodeSlideshow.h"
#include "output/PendingVideoFile.h"
#include "output/RunLog.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <unistd.h>

namespace slidecaster {

namespace {

// Lives in the project folder, one normalized video path per line; RecordVideo appends to it and
// RecordedVideos reads it back.
constexpr const char* kRecordFile = "made-videos.txt";

// Uses the one-argument snprintf when `text` is empty and the three-argument one otherwise, so the
// format must match that choice; results longer than 511 characters are cut. Format("need %.0fM",
// 12.4) gives "need 12M".
std::string Format(const char* format, double a, const std::string& text = {}, double b = 0)
{
    char line[512];
    if (text.empty())
        std::snprintf(line, sizeof line, format, a);
    else
        std::snprintf(line, sizeof line, format, a, text.c_str(), b);
    return line;
}

// A copy of what the renderer reads of a slideshow, taken on the model's thread.
std::unique_ptr<Slideshow> CopyForRender(const Slideshow& source)
{
    // Only these fields are copied and everything else keeps its default; the transition is
    // cloned, so the worker never shares a transition object with the model's pictures.
    auto copy = std::make_unique<Slideshow>();
    copy->name = source.name;
    copy->outputFile = source.outputFile;
    copy->joinedAudioFile = source.joinedAudioFile;
    copy->frameCount = source.frameCount;
    for (const auto& picture : source.pictures) {
        auto item = std::make_unique<PictureItem>();
        item->workingFile = picture->workingFile;
        item->settings.tvStandard = picture->settings.tvStandard;
        const EffectInfo& from = picture->settings.effect;
        EffectInfo& to = item->settings.effect;
        to.effectId = from.effectId;
        to.singleSeconds = from.singleSeconds;
        to.transitionSeconds = from.transitionSeconds;
        to.initType = from.initType;
        if (from.transition)
            to.transition = CloneTransition(*from.transition);
        copy->pictures.push_back(std::move(item));
    }
    return copy;
}

// weakly_canonical resolves the part of the path that exists; on an error the path is used as
// given. Recorded and checked names both pass through here, so they compare in the same form.
std::string Normal(const std::filesystem::path& path)
{
    std::error_code error;
    const auto canonical = std::filesystem::weakly_canonical(path, error);
    return (error ? path : canonical).lexically_normal().string();
}

std::string SystemText(int errorNumber)
{
    return std::error_code(errorNumber, std::generic_category()).message();
}

} // namespace

// Runs on the caller's thread because it sets the model slideshow's joined file, in `tempFolder`
// with an mp2 extension; the tracks are copied by value, so the worker does not need the model's
// track objects.
JobAudio PlanJobAudio(Slideshow& first, const std::string& tempFolder, bool loop, std::int64_t projectSeconds)
{
    first.SetJoinedAudioPath(tempFolder, "mp2");
    JobAudio audio;
    for (const auto& track : first.tracks)
        audio.tracks.push_back(*track);
    audio.outputFile = first.joinedAudioFile;
    audio.loop = loop;
    // Negative durations become 0 and durations above INT32_MAX become INT32_MAX before the
    // narrowing cast.
    audio.projectSeconds = static_cast<int>(std::clamp<std::int64_t>(projectSeconds, 0, INT32_MAX));
    return audio;
}

int PrepareJobAudio(const JobAudio& audio, Event& stop)
{
    // The request is filled from this local vector of owning pointers, built from the plain copies
    // in `audio`.
    std::vector<std::unique_ptr<AudioTrack>> tracks;
    for (const AudioTrack& track : audio.tracks)
        tracks.push_back(std::make_unique<AudioTrack>(track));
    AudioRequest request;
    request.tracks = tracks;
    request.outputFile = audio.outputFile;
    request.cancelEvent = &stop;
    request.loopAudio = audio.loop;
    request.projectSeconds = audio.projectSeconds;
    const int result = PrepareAudio(request);
    // A stop (2) counts here too, so any non-zero result removes the partial files.
    if (result != 0)
        RemoveJobAudio(audio); // a stop or failure between tracks leaves their converted files
    return result;
}

void RemoveJobAudio(const JobAudio& audio)
{
    std::vector<std::string> files;
    for (std::size_t i = 0; i < audio.tracks.size(); ++i)
        files.push_back(ConvertedAudioFile(audio.tracks[i], i, audio.outputFile));
    files.push_back(audio.outputFile);
    for (const std::string& file : files) {
        // The preparation refuses to write over the music itself; neither is it removed here.
        std::error_code error;
        // With the error_code overload, equivalent() gives false when either path does not exist,
        // so only an existing file that is one of the music sources is spared.
        const bool music
            = std::any_of(audio.tracks.begin(), audio.tracks.end(), [&](const AudioTrack& track) {
                  return std::filesystem::equivalent(track.sourceFile, file, error);
              });
        // Empty names are skipped, so an unset joined file never reaches remove().
        if (!file.empty() && !music)
            std::filesystem::remove(file, error);
    }
}

JobProgressScale ProgressScaleFor(std::int64_t framesBefore, std::int64_t frames, std::int64_t total)
{
    // A job with no frames maps every value to position 0.
    if (total <= 0)
        return { 0, 0.0f };
    JobProgressScale scale;
    // Example: 300 frames before, 100 here and 400 in all give base 49151 (0.75 × 65535,
    // truncated) and scale 0.25, so the slideshow's 65535 maps to 65534.
    scale.base = static_cast<int>(static_cast<double>(framesBefore) / static_cast<double>(total) * 65535.0);
    scale.scale = static_cast<float>(frames) / static_cast<float>(total);
    return scale;
}

int JobProgressPosition(const JobProgressScale& scale, long long value)
{
    // Input outside 0..65535 is clamped first; the float sum is then truncated and clamped again,
    // so rounding can never leave the 0..65535 range.
    const long long x = std::clamp<long long>(value, 0, 65535);
    const long long position
        = static_cast<long long>(scale.scale * static_cast<float>(x) + static_cast<float>(scale.base));
    return static_cast<int>(std::clamp<long long>(position, 0, 65535));
}

// Owned through a shared_ptr that the worker's lambda holds until Run returns. It holds everything
// the worker reads, so the worker never touches the project.
struct VideoJob::Snapshot {
    std::vector<std::unique_ptr<Slideshow>> slideshows;
    std::vector<bool> replaces; // each slideshow's video replaces an earlier one of this project
    std::vector<std::pair<std::size_t, PendingVideoFile>> pending; // finished videos not yet in place
    std::vector<std::int64_t> frames; // what the renderer emits for each
    // Sum of `frames`; the divisor for every slideshow's share of the progress bar.
    std::int64_t totalFrames = 0;
    bool hasMusic = false;
    JobAudio audio;
    // Both defaults are overwritten by Start from the project's settings.
    AspectRatio aspectRatio = AspectRatio::FourByThree;
    BackgroundFill fill = BackgroundFill::Colour;
};

VideoJob::VideoJob(SlideshowProject& project, const OutputProfile& profile, VideoJobObserver& observer,
    VideoJobOptions options)
    : project_(project)
    , profile_(profile)
    , observer_(observer)
    , options_(std::move(options))
{
    // Options left empty get the real audio preparer and encoder, so tests can replace either one
    // alone.
    if (!options_.prepareAudio)
        options_.prepareAudio = PrepareJobAudio;
    if (!options_.encodeSlideshow)
        options_.encodeSlideshow
            = [](const EncodeRequest& request, const OutputProfile& profile, std::string& reason) {
                  return EncodeSlideshow(request, &profile, &reason);
              };
}

VideoJob::~VideoJob()
{
    // Stop returns at once when nothing runs; Wait then joins the worker, whose thread captures
    // `this`, so no worker can outlive the object.
    Stop();
    Wait();
}

bool VideoJob::CheckDiskSpace()
{
    // Called before estimatedSizeMB is read, so the check uses the figure CheckOutputSize leaves
    // there.
    project_.CheckOutputSize();
    const double need = project_.estimatedSizeMB;
    const auto output = options_.lookUpDrive(project_.defaults.outputFolder);
    const auto temp = options_.lookUpDrive(project_.defaults.tempFolder);
    if (!output || !temp) {
        observer_.JobMessage(
            JobNotice::Failure, "Cannot read the free space of the output or temp folder.", "");
        return false;
    }
    // On one device the check asks for twice the estimate, for the temporary and final copies: an
    // estimate of 700 MB with 1200 MB free fails, because 1400 > 1200.
    if (output->device == temp->device) {
        if (2 * need > output->freeMB) {
            observer_.JobMessage(JobNotice::Failure,
                Format(" No enough space, please change a driver, you need %.0fM disk space,\n and %s "
                       "driver need %.0fM disk space!",
                    2 * need, temp->mountPoint, 2 * need),
                "");
            return false;
        }
        return true;
    }
    // On separate devices, too little space for the output refuses the start.
    if (need > output->freeMB) {
        observer_.JobMessage(JobNotice::Failure,
            Format(" No enough space, please change a driver, you need %.0fM disk space", need), "");
        return false;
    }
    // Too little space in the temp folder only warns; the job may still start.
    if (need > temp->freeMB) {
        char line[512];
        std::snprintf(line, sizeof line,
            "%s driver need more then %.0fM free space. Please free no use file and then try again!",
            temp->mountPoint.c_str(), need);
        observer_.JobMessage(JobNotice::Warning, line, "");
    }
    return true;
}

std::vector<std::string> VideoJob::RecordedVideos(const std::string& projectFolder)
{
    std::vector<std::string> files;
    if (projectFolder.empty())
        return files;
    // A missing record file reads as no lines, giving an empty list.
    std::ifstream record(std::filesystem::path(projectFolder) / kRecordFile);
    std::set<std::string> seen;
    // Empty lines and repeats are skipped, and the first occurrence sets the order.
    for (std::string line; std::getline(record, line);)
        if (!line.empty() && seen.insert(line).second)
            files.push_back(line);
    return files;
}

void VideoJob::RecordVideo(const std::string& file)
{
    // Without a project folder nothing is recorded, so a later run treats every existing video as
    // someone else's file.
    if (project_.paths.projectFolder.empty())
        return;
    std::ofstream record(std::filesystem::path(project_.paths.projectFolder) / kRecordFile, std::ios::app);
    record << Normal(file) << '\n';
}

VideoJob::StartStatus VideoJob::CheckOutputFolder(const std::string& folder, std::vector<bool>& replaces)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(folder, error);
    // A missing folder is created; an existing non-directory becomes the not_a_directory error,
    // and either error takes the failure path below.
    if (!fs::exists(status)) {
        fs::create_directories(folder, error);
    } else if (!fs::is_directory(status)) {
        error = std::make_error_code(std::errc::not_a_directory);
    }
    if (error) {
        observer_.JobMessage(JobNotice::Failure,
            "Cannot create the output folder " + folder + ": " + error.message(), "Information");
        return StartStatus::OutputFolderUnusable;
    }
    // Write and search permission are both needed to create the temporary files inside the folder.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        observer_.JobMessage(JobNotice::Failure,
            "Cannot write in the output folder " + folder + ": " + SystemText(errno), "Information");
        return StartStatus::OutputFolderUnusable;
    }

    // Each video either is new there or replaces one this project made; anything else in the folder
    // is the user's and stays as it is.
    std::set<std::string> ours;
    for (const std::string& file : RecordedVideos(project_.paths.projectFolder))
        ours.insert(file);
    replaces.clear();
    // `replaces` gets one entry per project slideshow, in the same order Start copies them, so an
    // index into the snapshot also indexes `replaces`.
    for (const auto& slideshow : project_.slideshows) {
        const std::string& file = slideshow->outputFile;
        // A slideshow without pictures makes no video, so its name never counts as taken;
        // symlink_status makes a dangling link count as existing.
        const bool exists = !slideshow->pictures.empty() && fs::exists(fs::symlink_status(file, error));
        replaces.push_back(exists);
        if (!exists)
            continue;
        // An existing file replaces nothing unless its normalized path is in the record.
        if (!ours.count(Normal(file))) {
            observer_.JobMessage(JobNotice::Information,
                file
                    + " is already in the output folder and was not made by this project.\nMove or rename "
                      "it, "
                      "or choose another output folder.",
                "Information");
            return StartStatus::OutputFileTaken;
        }
        // status() follows links, so a directory, or a link to one, at the video's name stops the
        // start.
        if (!fs::is_regular_file(fs::status(file, error))) {
            observer_.JobMessage(JobNotice::Information,
                "Output directory can not be delete. It maybe used by some program.\nPlease check and try "
                "again.",
                "Information");
            return StartStatus::OutputFolderNotEmpty;
        }
    }
    return StartStatus::Started;
}

VideoJob::StartStatus VideoJob::Start()
{
    if (IsRunning())
        return StartStatus::AlreadyRunning;
    if (!CheckDiskSpace())
        return StartStatus::NotEnoughSpace;
    // Output names are set before the empty check and the folder check, which both read them.
    project_.SetOutputFileNames();
    if (project_.slideshows.empty())
        return StartStatus::NoSlideshow;
    const std::string folder = project_.defaults.outputFolder;
    auto snapshot = std::make_shared<Snapshot>();
    if (const StartStatus checked = CheckOutputFolder(folder, snapshot->replaces);
        checked != StartStatus::Started)
        return checked;
    std::error_code ignored;
    // Errors are ignored here; a temp folder that cannot be used shows up later as an audio or
    // encoding failure.
    std::filesystem::create_directories(project_.defaults.tempFolder, ignored); // the music is joined there

    // Every video takes its sound from the first slideshow's music, or from the silent file.
    Slideshow& first = *project_.slideshows.front();
    // Only the first slideshow's tracks count; without tracks every video takes the project's own
    // audio file.
    snapshot->hasMusic = !first.tracks.empty();
    std::string joined = project_.ProjectAudioFile();
    if (snapshot->hasMusic) {
        snapshot->audio = PlanJobAudio(
            first, project_.defaults.tempFolder, project_.paths.loopAudio, project_.DurationSeconds());
        joined = snapshot->audio.outputFile;
    }
    // Set on the model before the copies are taken, so every copy carries the same joined file.
    for (auto& slideshow : project_.slideshows)
        slideshow->joinedAudioFile = joined;
    snapshot->aspectRatio = AspectRatioFromInt(project_.paths.aspectRatio);
    snapshot->fill = project_.paths.backgroundFill;
    for (const auto& slideshow : project_.slideshows) {
        snapshot->slideshows.push_back(CopyForRender(*slideshow));
        // Slideshows without pictures count 0 frames, so they take no share of the progress bar.
        const std::int64_t frames = slideshow->pictures.empty() ? 0 : EncodedFrameCount(*slideshow, profile_);
        snapshot->frames.push_back(frames);
        snapshot->totalFrames += frames;
    }

    WriteLog("Created output directory " + folder);
    observer_.JobStatus("Making Video Files...");
    observer_.JobProgress(0);
    std::lock_guard lock(mutex_);
    // IsRunning was false, so any previous worker has already ended; joining only collects its
    // thread.
    if (worker_.joinable())
        worker_.join(); // the previous job has ended; its thread only needs collecting
    // The event resets only by hand, so a stop from an earlier job would otherwise end this one at
    // once.
    stop_.Clear();
    running_ = true;
    // -1 stays in result_ until Run stores its result.
    result_ = -1;
    worker_ = std::thread([this, snapshot] { Run(snapshot); });
    return StartStatus::Started;
}

int VideoJob::MakeSlideshowVideo(Snapshot& snapshot, std::size_t index, std::string& reason)
{
    Slideshow& slideshow = *snapshot.slideshows[index];
    // Skipping returns 0, so the job goes on; this slideshow leaves no pending video.
    if (slideshow.pictures.empty()) {
        WriteLog("Skip slideshow " + slideshow.name + ": it has no pictures");
        return 0;
    }
    // Frames of earlier slideshows set where this slideshow starts on the job's progress bar.
    std::int64_t before = 0;
    for (std::size_t i = 0; i < index; ++i)
        before += snapshot.frames[i];
    const JobProgressScale scale = ProgressScaleFor(before, snapshot.frames[index], snapshot.totalFrames);

    // The video is written beside its final name and stays there until every video is made.
    int errorNumber = 0;
    std::optional<PendingVideoFile> pending = PendingVideoFile::Create(slideshow.outputFile, errorNumber);
    if (!pending) {
        reason = "cannot write in the output folder "
            + std::filesystem::path(slideshow.outputFile).parent_path().string() + ": "
            + SystemText(errorNumber);
        return kRenderDidNotStart;
    }
    const std::string finalFile = slideshow.outputFile;
    // The copy's name is switched so the encoder writes the temporary file; it is switched back
    // below, whatever the result.
    slideshow.outputFile = pending->TemporaryPath();

    EncodeRequest request;
    request.aspectRatio = snapshot.aspectRatio;
    request.slideshow = &slideshow;
    // Captures `scale` by reference, which is safe only because the encoder calls it before this
    // function returns.
    request.progress = [&](int value) { observer_.JobProgress(JobProgressPosition(scale, value)); };
    request.stopEvent = &stop_;
    request.background = 0xFF000000;
    request.fill = snapshot.fill;
    request.pictureNotDrawn
        = [this](const std::string& message) { observer_.JobMessage(JobNotice::Warning, message, ""); };
    WriteLogFormat("Begin make Slideshow video index:%d", static_cast<int>(index));
    const int result = options_.encodeSlideshow(request, profile_, reason);
    WriteLogFormat("End make Slideshow return value:%d", result);
    slideshow.outputFile = finalFile;
    // Only a success keeps the pending file; on failure it is destroyed with `pending` on return.
    if (result == 0)
        snapshot.pending.push_back({ index, std::move(*pending) });
    return result;
}

int VideoJob::PutVideosInPlace(Snapshot& snapshot, std::string& reason)
{
    // Commits run in slideshow order and stop at the first error; videos committed before it stay
    // in place and are already recorded.
    for (auto& [index, pending] : snapshot.pending) {
        const int error = pending.Commit(snapshot.replaces[index]);
        // EEXIST means a file took the final name while the job ran; it is left as it is.
        if (error == EEXIST) {
            reason = pending.FinalPath()
                + " appeared in the output folder while the videos were made; it was left as it is";
            return kRenderDidNotStart;
        }
        if (error != 0) {
            reason = "cannot put the video in place as " + pending.FinalPath() + ": " + SystemText(error);
            return kRenderDidNotStart;
        }
        // Recording each video as it lands lets a later run replace it.
        RecordVideo(pending.FinalPath());
    }
    return 0;
}

void VideoJob::Run(std::shared_ptr<Snapshot> snapshot)
{
    WriteLog("Begin make Video files process");
    WriteLog("Begin make slideshow audio");
    int result = 0;
    std::string reason;
    if (snapshot->hasMusic) {
        // A preparer's 2 means it saw the stop, so no failure reason is given.
        result = options_.prepareAudio(snapshot->audio, stop_);
        if (result != 0 && result != 2)
            reason = "preparing the music failed: " + AudioResultText(result);
    }
    WriteLogFormat("End make slideshow audio return value:%d", result);
    // A stop arriving after the audio is ready still ends the job as stopped before any video
    // starts.
    if (result == 0 && stop_.IsSet())
        result = 2;

    // The loop ends at the first non-zero result, so later slideshows are not made.
    for (std::size_t i = 0; result == 0 && i < snapshot->slideshows.size(); ++i)
        result = MakeSlideshowVideo(*snapshot, i, reason);
    // Only a job that made every video changes the output folder.
    if (result == 0)
        result = PutVideosInPlace(*snapshot, reason);
    snapshot->pending.clear(); // what was not put in place is removed
    // The joined and converted audio is removed whatever the result, including a success.
    if (snapshot->hasMusic)
        RemoveJobAudio(snapshot->audio);
    if (result == 0)
        observer_.JobProgress(65535);

    if (result == 0) {
        if (!options_.shutDownWhenDone)
            observer_.JobMessage(JobNotice::Success, "Make video files successful!", "");
        WriteLog("End make Video files process successful");
    } else if (result != 2) {
        if (!reason.empty())
            WriteLog("Make video files failed: " + reason);
        // Even with the power-off asked for: no power-off follows a failure, so the user must hear of it.
        observer_.JobMessage(
            JobNotice::Failure, "Make video files failed!" + (reason.empty() ? "" : "\n" + reason), "");
    }
    observer_.JobStatus("Main progress:");
    {
        // running_ and result_ change together under the lock, so Wait and Stop see the result as
        // soon as running_ is false.
        std::lock_guard lock(mutex_);
        running_ = false;
        result_ = result;
    }
    ended_.notify_all(); // whatever the result: a stop can never wait for a worker that has ended
    // Called outside the lock, as the worker's last observer call.
    observer_.JobEnded(result);
}

void VideoJob::Stop(const std::function<void()>& dispatch)
{
    std::unique_lock lock(mutex_);
    // A second Stop while one is waiting returns at once instead of waiting as well.
    if (!running_ || stopping_)
        return;
    stopping_ = true;
    // Both the audio preparer and the encoder poll this event.
    stop_.Set();
    while (running_) {
        if (dispatch) {
            // The wait lasts at most 5 ms; the lock is then released around `dispatch`, so the
            // GUI's events run while the worker can still take the mutex to finish.
            ended_.wait_for(lock, std::chrono::milliseconds(5), [this] { return !running_; });
            lock.unlock();
            dispatch();
            lock.lock();
        } else {
            ended_.wait(lock, [this] { return !running_; });
        }
    }
    stopping_ = false;
    observer_.JobStatus("Ready to Sate");
}

// Returns the stored result: 0, 2, another failure code, or -1 when no job has run.
int VideoJob::Wait()
{
    std::unique_lock lock(mutex_);
    ended_.wait(lock, [this] { return !running_; });
    // The thread is moved out and joined without the lock, so IsRunning callers are not blocked; a
    // second Wait finds nothing to join and returns result_ directly.
    if (worker_.joinable()) {
        std::thread finished = std::move(worker_);
        lock.unlock();
        finished.join();
        lock.lock();
    }
    return result_;
}

bool VideoJob::IsRunning() const
{
    std::lock_guard lock(mutex_);
    return running_;
}

void VideoJob::ShutDownAfterSuccess()
{
    (void)SaveProjectSilently(project_);
    // With no powerOff set only the save happens; a non-zero return is logged and nothing else.
    if (options_.powerOff && options_.powerOff() != 0)
        WriteLog("Power off failed");
}

} // namespace slidecaster
