// The project file: every slideshow with its name, cover, music and pictures (timing, effect,
// transition, adjustments and edits), written and read as a markup document.
#pragma once

#include "model/PictureFile.h"
#include "model/SlideshowProject.h"

#include <string>
#include <vector>

namespace slidecaster {

enum class ProjectSaveStatus { Written, Unchanged, Failed };

// What a save did; true only when the file was written.
struct [[nodiscard]] ProjectSaveResult {
    ProjectSaveStatus status = ProjectSaveStatus::Failed;
    std::string reason; // why it failed, for the message that names the file
    explicit operator bool() const { return status == ProjectSaveStatus::Written; }
};

// Writes the project to paths.projectFile (atomically). Unchanged, writing nothing, when the project is
// unmodified and was already written to (or read from) that very file; Failed with the reason when the
// file cannot be written. Clears `modified` when written.
ProjectSaveResult SaveProjectSilently(SlideshowProject& project);
// The same, then tells the user "Save to '<path>' Success!" when it wrote the file.
ProjectSaveResult SaveProject(SlideshowProject& project);

// Reads paths.projectFile into the project. Pictures that are missing or not decodable are skipped
// (each logged "Skip picture <file>: <reason>" and listed in `skipped` when given), slideshows left
// without pictures are dropped, a slideshow whose name is refused is skipped whole.
// False when the file cannot be read or a required element is missing; what was read so far stays,
// and the project stays consistent. The preferences are re-read from the base folder's own file, never
// from the file the project names.
bool LoadProject(SlideshowProject& project, std::vector<SkippedFile>* skipped = nullptr);

// The open command's model part: empties the project, reads `file` and refreshes the size estimate.
bool OpenProject(
    SlideshowProject& project, const std::string& file, std::vector<SkippedFile>* skipped = nullptr);

// The project text as SaveProject writes it.
std::string ProjectText(const SlideshowProject& project);

} // namespace slidecaster
