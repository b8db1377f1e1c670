// The project the user edits: its slideshows, defaults, folders and transition catalogue, and the
// operations on its list of slideshows.
#pragma once

#include "model/EffectSet.h"
#include "model/PictureSettings.h"
#include "model/ProjectPaths.h"
#include "model/ProjectServices.h"
#include "model/Slideshow.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace slidecaster {

// The numbers of the current output profile the model needs, handed in by whoever owns the profiles.
struct OutputProfileNumbers {
    std::string description; // short description, for display
    std::string extension; // "mpg", "mp4", ...
    std::string frameRate; // the text, "29.97"
    int videoBitrateKbps = 0;
    int audioBitrateKbps = 0;
};

// Why AddSlideshow refused a name (Ok when it added it).
enum class SlideshowNameStatus { Ok, Empty, Duplicate, Invalid, TooMany };

class SlideshowProject {
public:
    static constexpr int kMaxSlideshows = 50;
    static constexpr float kWarnSizeMB = 4000.0f;
    static constexpr float kMaxSizeMB = 4500.0f;

    // Seeds the shared random generator with the time.
    explicit SlideshowProject(const std::filesystem::path& programFolder);
    SlideshowProject(const SlideshowProject&) = delete;
    SlideshowProject& operator=(const SlideshowProject&) = delete;

    std::vector<std::unique_ptr<Slideshow>> slideshows;
    int currentSlideshow = -1;
    PictureSettings defaults;
    ProjectPaths paths;
    EffectSet effectSet;
    int totalFrames = 0;
    float estimatedSizeMB = 0.0f;
    bool modified = false;

    // Not persisted: what the layers above provide, the current profile's numbers, and the folders this
    // run created (the only ones it ever deletes).
    ProjectServices services;
    std::optional<OutputProfileNumbers> profile;
    std::set<std::string> createdFolders;

    std::string NextSlideshowName() const;
    // 0 added (and made current), 1 refused. The name is cut to 15 characters first.
    int AddSlideshow(std::string_view name)
    {
        return AddSlideshowChecked(name) == SlideshowNameStatus::Ok ? 0 : 1;
    }
    SlideshowNameStatus AddSlideshowChecked(std::string_view name);
    int RemoveSlideshow(int index);
    int MoveSlideshowUp(int index);
    int MoveSlideshowDown(int index);
    // 0 renamed; -1 when no slideshow bears oldName or newName is refused as AddSlideshow refuses names.
    int RenameSlideshow(const std::string& oldName, std::string_view newName);
    int SetCurrentSlideshow(int index);
    void RemoveAllSlideshows();
    Slideshow* Current() const;
    int TotalPictureCount() const;

    void ApplyDefaultsToAllPictures();
    void ApplyTvStandardToAllPictures();
    // The model's part of applying the output page's settings: "29.97" makes the project NTSC, "25" PAL,
    // any other rate leaves it; then every picture takes the project's standard.
    void ApplyAdvancedSettings(std::string_view frameRate);
    void CheckOutputSize();
    bool IsOutputTooLarge() const { return estimatedSizeMB > kMaxSizeMB; }
    std::string ProjectAudioFile() const;
    void SetOutputFileNames();
    int DurationSeconds() const;

    // Takes what a project read on another thread holds: its slideshows (which then belong to this
    // project), current slideshow, defaults, paths, catalogue, totals and modified flag. The services and
    // the current profile stay; the folders `loaded` created are remembered as this run's own.
    void TakeLoadedContent(SlideshowProject& loaded);

    // The defaults' effect from the random-effect and random-transition preferences.
    void SetDefaultEffectFromPreferences();

    // Cuts a name to at most 15 characters (whole UTF-8 characters).
    static std::string CutName(std::string_view name);
    // Names that would leave their folder inside a file name: "/", "\", NUL, "." and "..".
    static bool IsSafeName(std::string_view name);

private:
    void RefreshPositions();
};

} // namespace slidecaster
