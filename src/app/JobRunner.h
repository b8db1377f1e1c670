// The make-video job as the window runs it: the existing VideoJob on its worker, its observer calls
// delivered to the GUI thread as signals.
#pragma once

#include "app/ProjectCommands.h"
#include "output/VideoJob.h"

#include <QObject>
#include <QString>
#include <memory>

namespace slidecaster {

// GUI thread only (signals are emitted there).
class JobRunner final : public QObject, public JobControl {
    Q_OBJECT
public:
    explicit JobRunner(QObject* parent = nullptr);
    ~JobRunner() override; // stops a running job and waits for it

    // Refused (AlreadyRunning) while a job runs or a stop is under way. `started` follows a start.
    VideoJob::StartStatus Start(
        SlideshowProject& project, const OutputProfile& profile, VideoJobOptions options);
    bool IsRunning() const override;
    bool IsStopping() const { return stopping_; }
    // Waits for the worker while dispatching everything but user input.
    void Stop() override;
    // The job's disk-space check for `project` with `profile`; its messages arrive like a job's.
    bool CheckDiskSpace(SlideshowProject& project, const OutputProfile& profile, VideoJobOptions options);
    // After a job that succeeded: saves the project and asks its options' power-off. Nothing otherwise.
    void ShutDownAfterSuccess();

signals:
    void started();
    void ended(int result); // 0 done, 2 stopped, other failed
    void progress(int position); // 0..65535
    void status(const QString& text);
    void message(slidecaster::JobNotice kind, const QString& text, const QString& caption);

private:
    class Observer;
    std::unique_ptr<Observer> observer_;
    std::unique_ptr<VideoJob> job_;
    bool stopping_ = false;
};

} // namespace slidecaster
