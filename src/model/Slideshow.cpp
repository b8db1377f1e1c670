// A slideshow's derived timing and the operations on its pictures, tracks, cover and file names.
#include "model/Slideshow.h"

#include "model/ImageEffectKind.h"
#include "model/PictureFile.h"
#include "model/SlideshowProject.h"
#include "model/TimeText.h"

#include <algorithm>
#include <filesystem>

namespace slidecaster {
namespace fs = std::filesystem;

namespace {

// Joined through std::filesystem, so a folder given with or without a trailing separator gives the
// same path.
std::string Join(const std::string& folder, const std::string& name)
{
    return (fs::path(folder) / name).string();
}

} // namespace

// Every name lies in the temp subfolder of the project folder; for a show named Trip the cover
// becomes temp/cover_Trip.bmp.
Slideshow::Slideshow(std::string slideshowName, const std::string& projectFolder)
    : name(std::move(slideshowName))
{
    const std::string temp = Join(projectFolder, "temp");
    videoStreamFile = Join(temp, name + ".m2v");
    joinedAudioFile = Join(temp, name + ".mp2");
    rawVideoFile = Join(temp, name + ".yuv");
    outputFile = Join(temp, name + ".mpg");
    coverFile = Join(temp, "cover_" + name + ".bmp");
}

// The whole show is timed at the first picture's standard, even when later pictures hold another.
void Slideshow::RecalcTiming()
{
    frameCount = 0;
    if (pictures.empty())
        return;
    const float rate = ModelFrameRate(pictures.front()->settings.Standard());
    // Single-precision arithmetic truncated toward zero, step by step, as the counts were always made.
    for (auto& picture : pictures) {
        picture->startSeconds = static_cast<std::int32_t>(static_cast<float>(frameCount) / rate);
        picture->startText = TimeText(picture->startSeconds);
        const EffectInfo& effect = picture->settings.effect;
        // Each picture adds (display + transition) seconds of frames, e.g. 3 + 2 at 25 frames a
        // second adds 125 frames.
        frameCount = static_cast<std::int32_t>(
            static_cast<float>(effect.singleSeconds + effect.transitionSeconds) * rate
            + static_cast<float>(frameCount));
    }
    // One second of frames is added and the last transition plus the first display time taken off.
    // Two pictures of 3 + 2 seconds at 25: 250 + 25 - 5 * 25 = 150 frames; one picture gives 125 +
    // 25 - 125 = 25.
    if (frameCount != 0) {
        frameCount = static_cast<std::int32_t>(static_cast<float>(frameCount) + rate);
        const int overlap = pictures.back()->settings.effect.transitionSeconds
            + pictures.front()->settings.effect.singleSeconds;
        frameCount
            = static_cast<std::int32_t>(static_cast<float>(frameCount) - static_cast<float>(overlap) * rate);
    }
}

// Tracks play back to back: each starts where the previous one's duration ends, the first at 0.
void Slideshow::RecalcAudioStarts()
{
    std::int32_t start = 0;
    for (auto& track : tracks) {
        track->startSeconds = start;
        track->startText = TimeText(start);
        start += track->durationSeconds;
    }
}

// A slideshow not yet adopted by a project has no owner, so changes to it mark nothing.
void Slideshow::MarkModified()
{
    if (project_)
        project_->modified = true;
}

// The project is marked modified before the checks, so even a refused path counts as a change;
// duplicates are found among working files, not source files.
int Slideshow::AddPicture(const std::string& path, const PictureSettings& settings)
{
    MarkModified();
    if (path.empty())
        return 1;
    for (const auto& picture : pictures)
        if (picture->workingFile == path)
            return 1;
    if (!IsDecodablePicture(path))
        return 1;
    std::unique_ptr<PictureItem> picture = PictureItem::FromFile(path);
    picture->settings = settings;
    pictures.push_back(std::move(picture));
    RecalcTiming();
    // The first picture added becomes the cover, which draws its thumbnail and writes coverFile.
    if (pictures.size() == 1)
        SetCover(0);
    return 0;
}

int Slideshow::RemovePicture(int index)
{
    if (!ValidIndex(index))
        return 1;
    pictures.erase(pictures.begin() + index);
    MarkModified();
    RecalcTiming();
    return 0;
}

int Slideshow::RemovePictures(const std::vector<int>& indices)
{
    bool coverRemoved = false;
    // An index outside the list is skipped instead of failing the call.
    for (auto it = indices.rbegin(); it != indices.rend(); ++it) {
        if (!ValidIndex(*it))
            continue;
        coverRemoved = coverRemoved || *it == coverIndex;
        pictures.erase(pictures.begin() + *it);
        MarkModified();
    }
    // Only removing the cover itself moves it, to the first remaining picture; otherwise
    // coverIndex is left as it was.
    if (coverRemoved && !pictures.empty())
        SetCover(0);
    RecalcTiming();
    return 0;
}

// Each move erases then inserts, so target, lastPlaced and the remaining indices are shifted after
// every step to keep naming the same pictures. Trace: [A,B,C,D,E], indices {0,1}, target 3, after:
// A goes to 3 giving [B,C,D,A,E], then B (now at 0) goes after A giving [C,D,A,B,E], and 1, the
// new index of D, is returned.
int Slideshow::MovePictures(std::vector<int> indices, int target, bool before)
{
    MarkModified();
    // Moved after the target, each picture goes after the one moved before it, so the selection keeps
    // its order instead of ending up reversed.
    int lastPlaced = -1;
    for (std::size_t i = 0; i < indices.size(); ++i) {
        const int source = indices[i];
        if (!ValidIndex(source) || !ValidIndex(target)) {
            RecalcTiming();
            return -1;
        }
        if (source == target)
            continue;
        std::unique_ptr<PictureItem> moved = std::move(pictures[static_cast<std::size_t>(source)]);
        pictures.erase(pictures.begin() + source);
        if (source < target)
            --target;
        if (source < lastPlaced)
            --lastPlaced;
        const int place = before ? target : (lastPlaced >= 0 ? lastPlaced : target) + 1;
        pictures.insert(pictures.begin() + place, std::move(moved));
        if (place <= target)
            ++target;
        lastPlaced = place;
        // The remaining sources are shifted first for the erase, then for the insert.
        for (std::size_t j = i + 1; j < indices.size(); ++j) {
            int& other = indices[j];
            if (other > source)
                --other;
            if (other >= place)
                ++other;
        }
        indices[i] = place;
    }
    RecalcTiming();
    return target;
}

// The first picture stays where it is; this still returns 0 and marks the project modified.
int Slideshow::MovePictureUp(int index)
{
    if (!ValidIndex(index))
        return 1;
    MarkModified();
    if (index > 0)
        std::swap(pictures[static_cast<std::size_t>(index)], pictures[static_cast<std::size_t>(index - 1)]);
    return 0;
}

int Slideshow::MovePictureDown(int index)
{
    if (!ValidIndex(index))
        return 1;
    MarkModified();
    if (static_cast<std::size_t>(index) + 1 < pictures.size())
        std::swap(pictures[static_cast<std::size_t>(index)], pictures[static_cast<std::size_t>(index + 1)]);
    return 0;
}

void Slideshow::SortPictures(PictureSortKey key, bool ascending)
{
    const std::size_t count = pictures.size();
    for (std::size_t i = 0; i < count; ++i)
        pictures[i]->sortKey = static_cast<std::int32_t>(i);
    auto outOfOrder = [&](const PictureItem& a, const PictureItem& b) {
        if (key == PictureSortKey::FileName) {
            const int order = a.fileName.compare(b.fileName);
            return ascending ? order > 0 : order < 0;
        }
        // Descending flips the comparison instead of negating the ascending test, so equal keys
        // stay false in both directions.
        return ascending ? b.created < a.created : b.created > a.created;
    };
    bool swapped = false;
    // A bubble sort: equal keys never swap, so pictures keep their relative order.
    for (std::size_t pass = 0; pass < count; ++pass) {
        bool any = false;
        for (std::size_t j = 0; j + 1 < count; ++j) {
            if (outOfOrder(*pictures[j], *pictures[j + 1])) {
                std::swap(pictures[j], pictures[j + 1]);
                any = true;
            }
        }
        swapped = swapped || any;
        if (!any)
            break; // already sorted: further passes would change nothing
    }
    // Only an order that actually changed marks the project modified.
    if (swapped)
        MarkModified();
}

// Seconds are stored as given, without the dialog's range clamp; indices outside the list are
// skipped.
void Slideshow::SetPicturesSingleTime(const std::vector<int>& indices, int seconds)
{
    for (int index : indices)
        if (ValidIndex(index))
            pictures[static_cast<std::size_t>(index)]->settings.effect.singleSeconds = seconds;
    MarkModified();
    RecalcTiming();
}

void Slideshow::SetPicturesTransitionTime(const std::vector<int>& indices, int seconds)
{
    for (int index : indices)
        if (ValidIndex(index))
            pictures[static_cast<std::size_t>(index)]->settings.effect.transitionSeconds = seconds;
    MarkModified();
    RecalcTiming();
}

// Only the effect id derived from initType is stored, not initType itself.
void Slideshow::SetPicturesEffect(const std::vector<int>& indices, int initType)
{
    for (int index : indices)
        if (ValidIndex(index))
            pictures[static_cast<std::size_t>(index)]->settings.effect.effectId
                = ImageEffectIdFromInitType(initType);
    MarkModified();
}

void Slideshow::SetPicturesTransition(const std::vector<int>& indices, const TransitionSettings& transition)
{
    for (int index : indices) {
        if (!ValidIndex(index))
            continue;
        // The previous transition is released before the picture receives its own CopyTransition
        // result.
        auto& slot = pictures[static_cast<std::size_t>(index)]->settings.effect.transition;
        slot.reset();
        slot = CopyTransition(transition);
    }
    MarkModified();
}

// coverIndex takes the requested value first, so an index past the end is kept although nothing is
// drawn; a negative index is clamped to 0 before drawing.
int Slideshow::SetCover(int index)
{
    coverIndex = index;
    MarkModified();
    if (pictures.empty() || index >= static_cast<int>(pictures.size()))
        return static_cast<int>(pictures.size()) - 1;
    coverIndex = std::clamp(index, 0, static_cast<int>(pictures.size()) - 1);
    PictureItem& picture = *pictures[static_cast<std::size_t>(coverIndex)];
    // A picture that fails to draw leaves the cover file and thumbnail untouched, yet coverIndex
    // still changes and the callback still runs.
    const QImage cover = DrawFittedPicture(picture.workingFile, 80, 60);
    if (!cover.isNull()) {
        (void)cover.save(QString::fromStdString(coverFile), "BMP");
        picture.thumbnail = cover;
        picture.thumbnailSize = 1;
    }
    // The callback gets this show's position in the project, kept current by RefreshPositions.
    if (project_ && project_->services.coverChanged)
        project_->services.coverChanged(position);
    return coverIndex;
}

int Slideshow::AddAudio(const std::string& path, const std::string& projectFolder)
{
    if (path.empty() || projectFolder.empty())
        return 1;
    // Duplicates are found by the source path as given, before the substitution below.
    for (const auto& track : tracks)
        if (track->sourceFile == path)
            return 1;
    auto track = std::make_unique<AudioTrack>();
    track->sourceFile = path;
    track->title = fs::path(path).stem().string();
    track->convertedFile = Join(Join(projectFolder, "temp"), track->title + ".mp2");
    std::error_code error;
    // A missing file is replaced by the project's default music, while the title and converted
    // name stay those of the missing path.
    if (!fs::exists(path, error) && project_)
        track->sourceFile = project_->paths.defaultMusic;
    track->durationSeconds = project_ ? project_->services.AudioLength(track->sourceFile) : 0;
    track->durationText = TimeText(track->durationSeconds);
    if (track->durationSeconds <= 0) {
        if (project_)
            project_->services.Notify(
                NoticeKind::Warning, "file:'" + path + "' is not a legal mp3 file, so it will not be added!");
    } else {
        tracks.push_back(std::move(track));
        MarkModified();
    }
    // Starts are recomputed whether or not the track was kept.
    RecalcAudioStarts();
    return 0;
}

int Slideshow::AddDefaultAudio()
{
    if (!project_)
        return 1;
    return AddAudio(project_->paths.defaultMusic, project_->paths.projectFolder);
}

int Slideshow::RemoveAudio(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= tracks.size())
        return 1;
    tracks.erase(tracks.begin() + index);
    MarkModified();
    RecalcAudioStarts();
    return 0;
}

void Slideshow::MoveAudioUp(int index)
{
    if (index <= 0 || static_cast<std::size_t>(index) >= tracks.size())
        return;
    std::swap(tracks[static_cast<std::size_t>(index)], tracks[static_cast<std::size_t>(index - 1)]);
    MarkModified();
    RecalcAudioStarts();
}

void Slideshow::MoveAudioDown(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) + 1 >= tracks.size())
        return;
    std::swap(tracks[static_cast<std::size_t>(index)], tracks[static_cast<std::size_t>(index + 1)]);
    MarkModified();
    RecalcAudioStarts();
}

// Converted tracks follow the joined file into the same folder and extension, each named after its
// title.
void Slideshow::SetJoinedAudioPath(const std::string& folder, const std::string& extension)
{
    joinedAudioFile = Join(folder, name + "." + extension);
    for (auto& track : tracks)
        track->convertedFile = Join(folder, track->title + "." + extension);
}

void Slideshow::SetOutputFile(const std::string& folder, const std::string& extension)
{
    outputFile = Join(folder, name + "." + extension);
}

// Converted tracks go back to .mp2 here, replacing any extension SetJoinedAudioPath chose.
void Slideshow::RebaseTempFiles(const std::string& folder)
{
    videoStreamFile = Join(folder, name + ".m2v");
    joinedAudioFile = Join(folder, name + ".mp2");
    rawVideoFile = Join(folder, name + ".yuv");
    outputFile = Join(folder, name + ".mpg");
    coverFile = Join(folder, "cover_" + name + ".bmp");
    for (auto& track : tracks)
        track->convertedFile = Join(folder, track->title + ".mp2");
    // Working copies carry unique names of their own, so the copy's name, not the picture's, moves.
    for (auto& picture : pictures)
        if (picture->workingFile != picture->sourceFile)
            picture->workingFile = Join(folder, fs::path(picture->workingFile).filename().string());
}

// Whole seconds of the frame count at the first picture's rate, truncated: 150 frames at 25 gives
// 6.
int Slideshow::DurationSeconds() const
{
    if (pictures.empty())
        return 0;
    return static_cast<int>(
        static_cast<float>(frameCount) / ModelFrameRate(pictures.front()->settings.Standard()));
}

} // namespace slidecaster
