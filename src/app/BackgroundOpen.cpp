// Opening a project file on a worker thread: the worker reads into a project of its own, never the live
// one, and its messages wait until the GUI thread takes the result.
#include "app/BackgroundOpen.h"

#include "editing/Decoration.h"
#include "editing/PictureBake.h"
#include "model/ProjectFile.h"

#include <QEventLoop>
#include <QMetaObject>
#include <filesystem>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace slidecaster {
namespace {

// Any thread: keeps the messages for the GUI thread.
class HeldMessages final : public Notifier {
public:
    void Notify(NoticeKind kind, std::string_view text) override
    {
        std::lock_guard lock(mutex_);
        messages_.emplace_back(kind, std::string(text));
    }
    std::vector<std::pair<NoticeKind, std::string>> Take()
    {
        std::lock_guard lock(mutex_);
        return std::exchange(messages_, {});
    }

private:
    std::mutex mutex_;
    std::vector<std::pair<NoticeKind, std::string>> messages_;
};

} // namespace

bool OpenProjectInBackground(SlideshowProject& project, const std::string& file)
{
    // Everything the worker reads is copied here, before it starts.
    HeldMessages held;
    SlideshowProject loaded(project.paths.baseFolder);
    loaded.paths = project.paths;
    loaded.defaults = project.defaults;
    loaded.profile = project.profile;
    loaded.createdFolders = project.createdFolders;
    for (int i = 0; i < EffectSet::kTemplateCount; ++i)
        if (const TransitionSettings* settings = project.effectSet.Template(i))
            loaded.effectSet.SetTemplate(i, CopyTransition(*settings));
    loaded.services.log = project.services.log; // the run log takes entries from any thread
    loaded.services.measureAudioLength = project.services.measureAudioLength;
    loaded.services.notifier = &held;

    const std::filesystem::path decorations = DecorationFolder();

    project.RemoveAllSlideshows();
    QEventLoop wait;
    bool opened = false;
    std::thread worker([&] {
        opened = OpenProject(loaded, file);
        // Edited pictures whose baked copies are gone are baked again (or show their sources).
        if (opened)
            (void)RestoreMissingWorkingFiles(loaded, decorations);
        QMetaObject::invokeMethod(&wait, &QEventLoop::quit, Qt::QueuedConnection);
    });
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();

    project.TakeLoadedContent(loaded);
    for (const auto& [kind, text] : held.Take())
        project.services.Notify(kind, text);
    return opened;
}

} // namespace slidecaster
