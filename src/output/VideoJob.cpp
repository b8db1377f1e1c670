// The make-video job.
#include "output/VideoJob.h"

#include "model/ProjectFile.h"
#include "output/AudioPreparation.h"
#include "output/EncodeSlideshow.h"
#include "output/RunLog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>

namespace slidecaster {

namespace {

constexpr const char* kRecordFile = "made-videos.txt";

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

std::string Normal(const std::filesystem::path& path)
{
    std::error_code error;
    const auto canonical = std::filesystem::weakly_canonical(path, error);
    return (error ? path : canonical).lexically_normal().string();
}

// The audio preparation of the output module, for jobs that bring none of their own.
int PrepareJobAudio(const JobAudio& audio, Event& stop)
{
    std::vector<std::unique_ptr<AudioTrack>> tracks;
    for (const AudioTrack& track : audio.tracks)
        tracks.push_back(std::make_unique<AudioTrack>(track));
    AudioRequest request;
    request.tracks = tracks;
    request.outputFile = audio.outputFile;
    request.cancelEvent = &stop;
    request.loopAudio = audio.loop;
    request.projectSeconds = audio.projectSeconds;
    return PrepareAudio(request);
}

} // namespace

JobProgressScale ProgressScaleFor(std::int64_t framesBefore, std::int64_t frames, std::int64_t total)
{
    if (total <= 0)
        return { 0, 0.0f };
    JobProgressScale scale;
    scale.base = static_cast<int>(static_cast<double>(framesBefore) / static_cast<double>(total) * 65535.0);
    scale.scale = static_cast<float>(frames) / static_cast<float>(total);
    return scale;
}

int JobProgressPosition(const JobProgressScale& scale, long long value)
{
    const long long x = std::clamp<long long>(value, 0, 65535);
    const long long position
        = static_cast<long long>(scale.scale * static_cast<float>(x) + static_cast<float>(scale.base));
    return static_cast<int>(std::clamp<long long>(position, 0, 65535));
}

struct VideoJob::Snapshot {
    std::vector<std::unique_ptr<Slideshow>> slideshows;
    std::vector<std::int64_t> frames; // what the renderer emits for each
    std::int64_t totalFrames = 0;
    bool hasMusic = false;
    JobAudio audio;
    int tvStandard = 0;
    AspectRatio aspectRatio = AspectRatio::FourByThree;
};

VideoJob::VideoJob(SlideshowProject& project, const OutputProfile& profile, VideoJobObserver& observer,
    VideoJobOptions options)
    : project_(project)
    , profile_(profile)
    , observer_(observer)
    , options_(std::move(options))
{
    if (!options_.prepareAudio)
        options_.prepareAudio = PrepareJobAudio;
}

VideoJob::~VideoJob()
{
    Stop();
    Wait();
}

bool VideoJob::CheckDiskSpace()
{
    project_.CheckOutputSize();
    const double need = project_.estimatedSizeMB;
    const auto output = options_.lookUpDrive(project_.defaults.outputFolder);
    const auto temp = options_.lookUpDrive(project_.defaults.tempFolder);
    if (!output || !temp) {
        observer_.JobMessage(
            JobNotice::Failure, "Cannot read the free space of the output or temp folder.", "");
        return false;
    }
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
    if (need > output->freeMB) {
        observer_.JobMessage(JobNotice::Failure,
            Format(" No enough space, please change a driver, you need %.0fM disk space", need), "");
        return false;
    }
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
    std::ifstream record(std::filesystem::path(projectFolder) / kRecordFile);
    std::set<std::string> seen;
    for (std::string line; std::getline(record, line);)
        if (!line.empty() && seen.insert(line).second)
            files.push_back(line);
    return files;
}

void VideoJob::RecordVideo(const std::string& file)
{
    if (project_.paths.projectFolder.empty())
        return;
    std::ofstream record(std::filesystem::path(project_.paths.projectFolder) / kRecordFile, std::ios::app);
    record << Normal(file) << '\n';
}

bool VideoJob::PrepareOutputFolder(const std::string& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder, error))
        return false;
    // Only the videos this project itself wrote in earlier runs are removed; anything else stays, and
    // so does the project's own file when it is saved there.
    std::set<std::string> ours;
    for (const std::string& file : RecordedVideos(project_.paths.projectFolder))
        ours.insert(file);
    const std::string projectFile
        = project_.paths.projectFile.empty() ? "" : Normal(project_.paths.projectFile);
    bool empty = true;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string path = Normal(entry.path());
        if (path == projectFile)
            continue;
        const bool mine = entry.is_regular_file(error) && !entry.is_symlink(error) && ours.count(path);
        if (!(mine && std::filesystem::remove(entry.path(), error)))
            empty = false;
    }
    return empty && !error;
}

VideoJob::StartStatus VideoJob::Start()
{
    if (IsRunning())
        return StartStatus::AlreadyRunning;
    if (!CheckDiskSpace())
        return StartStatus::NotEnoughSpace;
    project_.SetOutputFileNames();
    if (project_.slideshows.empty())
        return StartStatus::NoSlideshow;
    const std::string folder = project_.defaults.outputFolder;
    if (!PrepareOutputFolder(folder)) {
        observer_.JobMessage(JobNotice::Information,
            "Output directory can not be delete. It maybe used by some program.\nPlease check and try again.",
            "Information");
        return StartStatus::OutputFolderNotEmpty;
    }

    // Every video takes its sound from the first slideshow's music, or from the silent file.
    auto snapshot = std::make_shared<Snapshot>();
    Slideshow& first = *project_.slideshows.front();
    snapshot->hasMusic = !first.tracks.empty();
    std::string joined = project_.ProjectAudioFile();
    if (snapshot->hasMusic) {
        first.SetJoinedAudioPath(project_.defaults.tempFolder, "mp2");
        joined = first.joinedAudioFile;
        for (const auto& track : first.tracks)
            snapshot->audio.tracks.push_back(*track);
    }
    for (auto& slideshow : project_.slideshows)
        slideshow->joinedAudioFile = joined;
    snapshot->audio.outputFile = joined;
    snapshot->audio.loop = project_.paths.loopAudio;
    snapshot->tvStandard = project_.defaults.tvStandard;
    snapshot->aspectRatio = AspectRatioFromInt(project_.paths.aspectRatio);
    for (const auto& slideshow : project_.slideshows) {
        snapshot->slideshows.push_back(CopyForRender(*slideshow));
        const std::int64_t frames = slideshow->pictures.empty() ? 0 : EncodedFrameCount(*slideshow, profile_);
        snapshot->frames.push_back(frames);
        snapshot->totalFrames += frames;
    }
    snapshot->audio.projectSeconds = project_.DurationSeconds();

    WriteLog("Created output directory " + folder);
    observer_.JobStatus("Making Video Files...");
    observer_.JobProgress(0);
    std::lock_guard lock(mutex_);
    if (worker_.joinable())
        worker_.join(); // the previous job has ended; its thread only needs collecting
    stop_.Clear();
    running_ = true;
    result_ = -1;
    worker_ = std::thread([this, snapshot] { Run(snapshot); });
    return StartStatus::Started;
}

int VideoJob::MakeSlideshowVideo(const Snapshot& snapshot, std::size_t index)
{
    const Slideshow& slideshow = *snapshot.slideshows[index];
    if (slideshow.pictures.empty()) {
        WriteLog("Skip slideshow " + slideshow.name + ": it has no pictures");
        return 0;
    }
    std::int64_t before = 0;
    for (std::size_t i = 0; i < index; ++i)
        before += snapshot.frames[i];
    const JobProgressScale scale = ProgressScaleFor(before, snapshot.frames[index], snapshot.totalFrames);
    std::error_code error;
    std::filesystem::remove(slideshow.outputFile, error);

    EncodeRequest request;
    request.tvStandard = snapshot.tvStandard;
    request.aspectRatio = snapshot.aspectRatio;
    request.slideshow = &slideshow;
    request.progress = [&](int value, void*) { observer_.JobProgress(JobProgressPosition(scale, value)); };
    request.stopEvent = &stop_;
    request.background = 0xFF000000;
    WriteLogFormat("Begin make Slideshow video index:%d", static_cast<int>(index));
    const int result = EncodeSlideshow(request, &profile_);
    WriteLogFormat("End make Slideshow return value:%d", result);
    if (result == 0)
        RecordVideo(slideshow.outputFile);
    else
        std::filesystem::remove(slideshow.outputFile, error); // nothing that looks finished stays
    return result;
}

void VideoJob::Run(std::shared_ptr<Snapshot> snapshot)
{
    WriteLog("Begin make Video files process");
    WriteLog("Begin make slideshow audio");
    int result = 0;
    if (snapshot->hasMusic)
        result = options_.prepareAudio(snapshot->audio, stop_);
    WriteLogFormat("End make slideshow audio return value:%d", result);
    if (result == 0 && stop_.IsSet())
        result = 2;

    for (std::size_t i = 0; result == 0 && i < snapshot->slideshows.size(); ++i)
        result = MakeSlideshowVideo(*snapshot, i);
    if (result == 0) {
        observer_.JobProgress(65535);
        if (snapshot->hasMusic) {
            std::error_code error;
            std::filesystem::remove(snapshot->audio.outputFile, error);
        }
    }

    if (result == 0) {
        if (!options_.shutDownWhenDone)
            observer_.JobMessage(JobNotice::Success, "Make video files successful!", "");
        WriteLog("End make Video files process successful");
    } else if (result != 2 && !options_.shutDownWhenDone) {
        observer_.JobMessage(JobNotice::Failure, "Make video files failed!", "");
    }
    observer_.JobStatus("Main progress:");
    {
        std::lock_guard lock(mutex_);
        running_ = false;
        result_ = result;
    }
    ended_.notify_all(); // whatever the result: a stop can never wait for a worker that has ended
    observer_.JobEnded(result);
}

void VideoJob::Stop(const std::function<void()>& dispatch)
{
    std::unique_lock lock(mutex_);
    if (!running_ || stopping_)
        return;
    stopping_ = true;
    stop_.Set();
    while (running_) {
        if (dispatch) {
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

int VideoJob::Wait()
{
    std::unique_lock lock(mutex_);
    ended_.wait(lock, [this] { return !running_; });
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
    if (options_.powerOff && options_.powerOff() != 0)
        WriteLog("Power off failed");
}

} // namespace slidecaster
