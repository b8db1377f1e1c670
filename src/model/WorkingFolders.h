// The project's folders under the base folder: numbering, creation, moving and removal, and the
// start-up and new-project sequences that set them up.
#pragma once

#include "model/SlideshowProject.h"
#include "platform/ProgramFolders.h"

#include <string>

namespace slidecaster {

// "<base>/Project_<n>" with n one above the largest number of any "Project_*" entry (1 with none).
std::string NextProjectFolder(const std::string& baseFolder);
// Creates the next free project folder and returns it: numbered as NextProjectFolder, claimed with a plain
// mkdir that fails when the folder exists (another copy of the program, the GUI beside the command line,
// took that number first), then the number after it. Empty when no folder could be created.
std::string ClaimProjectFolder(const std::string& baseFolder);
// "<base>/project<n>.prg" with the smallest n from 0 whose file does not exist.
std::string NextProjectFile(const std::string& baseFolder);

// The defaults' temp folder becomes "<folder>/temp" and the output folder "<folder>/Output", or
// "<videoFolder>/<folder's name>" when the paths name a video folder.
void SetWorkingFolder(SlideshowProject& project, const std::string& folder);

// Removes the folder and everything in it. Symbolic links are removed as links, never followed, and a
// folder that is itself a link is refused. True when the folder is gone.
bool DeleteFolderTree(const std::string& folder);

// Creates a folder (and missing parents) and remembers the ones this run made.
void CreateProjectFolder(SlideshowProject& project, const std::string& folder);
// DeleteFolderTree, but only for a folder this run created under the base folder.
bool DeleteCreatedFolderTree(SlideshowProject& project, const std::string& folder);

// Carries the temp folder's contents into "<folder>/temp": renamed, or copied and verified when a rename
// cannot (another filesystem) before the original is removed. The project then works in `folder`.
// False when something could not be carried over; what could not be moved stays where it was.
bool MoveWorkingFolder(SlideshowProject& project, const std::string& folder);

// When the project file was never written: removes the temp folder, then the output and project folders
// when they are empty. Only folders this run created are touched.
void DiscardUnsavedProjectFolder(SlideshowProject& project);

// The start of the application: paths from the base folder, preferences, project and temp folders,
// the default project file, the TV standard from the current profile's frame rate (when the caller set
// `project.profile`), the defaults applied; `modified` cleared.
void StartUpProject(SlideshowProject& project, const ProgramFolders& folders);
// The same for a writable program folder holding everything (a build tree).
void StartUpProject(SlideshowProject& project, const std::string& baseFolder);

// A new project after the old one was discarded and emptied: a new project folder with its temp and
// output folders and a new default project file.
void StartNewProject(SlideshowProject& project);

} // namespace slidecaster
