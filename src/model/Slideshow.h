// A slideshow: an ordered list of pictures and music tracks, with its derived timing and the
// operations that change them.
#pragma once

#include "model/AudioTrack.h"
#include "model/PictureItem.h"

#include <memory>
#include <string>
#include <vector>

namespace slidecaster {

class SlideshowProject;

enum class PictureSortKey { FileName, CreationTime };

class Slideshow {
public:
    static constexpr std::size_t kMaxNameLength = 15;

    Slideshow() = default;
    // The five file names are formed once, here, from the project folder and the name.
    Slideshow(std::string name, const std::string& projectFolder);

    std::string name;
    std::vector<std::unique_ptr<PictureItem>> pictures;
    std::vector<std::unique_ptr<AudioTrack>> tracks;
    std::string videoStreamFile;
    std::string joinedAudioFile;
    std::string rawVideoFile;
    std::string outputFile;
    std::string coverFile;
    std::int32_t frameCount = 0;
    std::int32_t position = 0;
    std::int32_t coverIndex = 0;

    // Start time of every picture and the frame count, at the first picture's TV standard.
    void RecalcTiming();
    // Running start of every track.
    void RecalcAudioStarts();

    // Operations. Those that change the slideshow set the owning project's `modified` flag.
    // 0 added; 1 refused (empty path, already present as a working file, not a decodable picture).
    int AddPicture(const std::string& path, const PictureSettings& settings);
    int RemovePicture(int index);
    // `indices` ascending; removed from the last to the first.
    int RemovePictures(const std::vector<int>& indices);
    // The final target index, or -1 as soon as an index is outside the list (moves made so far stay).
    int MovePictures(std::vector<int> indices, int target, bool before);
    int MovePictureUp(int index);
    int MovePictureDown(int index);
    void SortPictures(PictureSortKey key, bool ascending);
    void SetPicturesSingleTime(const std::vector<int>& indices, int seconds);
    void SetPicturesTransitionTime(const std::vector<int>& indices, int seconds);
    void SetPicturesEffect(const std::vector<int>& indices, int initType);
    void SetPicturesTransition(const std::vector<int>& indices, const TransitionSettings& transition);
    // Stores the index; beyond the last picture returns the last valid index (-1 when empty) without
    // drawing. Otherwise draws the 80x60 cover of the (clamped) picture into coverFile and returns it.
    int SetCover(int index);

    // 1 for an empty path or folder or a track already present; otherwise 0 (a track whose length
    // measures 0 is reported and dropped).
    int AddAudio(const std::string& path, const std::string& projectFolder);
    int AddDefaultAudio();
    int RemoveAudio(int index);
    void MoveAudioUp(int index);
    void MoveAudioDown(int index);
    void SetJoinedAudioPath(const std::string& folder, const std::string& extension);
    std::string JoinedAudioPath() const { return tracks.empty() ? std::string() : joinedAudioFile; }
    void SetOutputFile(const std::string& folder, const std::string& extension);
    // Points every temporary name (and every rewritten picture) into `folder`.
    void RebaseTempFiles(const std::string& folder);

    int DurationSeconds() const;

    SlideshowProject* Project() const { return project_; }

private:
    friend class SlideshowProject;
    void MarkModified();
    bool ValidIndex(int index) const
    {
        return index >= 0 && static_cast<std::size_t>(index) < pictures.size();
    }

    SlideshowProject* project_ = nullptr; // set when the project adopts the slideshow
};

} // namespace slidecaster
