// The make-video job on its worker, reported to the GUI thread through queued calls.
#include "app/JobRunner.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <atomic>

namespace slidecaster {

// Called on the worker thread: everything is posted to the runner's thread, with the runner as
// context, so nothing arrives once it is gone.
class JobRunner::Observer final : public VideoJobObserver {
public:
    explicit Observer(JobRunner& runner)
        : runner_(runner)
    {
    }
    void JobMessage(JobNotice kind, std::string_view text, std::string_view caption) override
    {
        Post([this, kind, text = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                 caption = QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()))] {
            emit runner_.message(kind, text, caption);
        });
    }
    // The encoder reports every frame; only the newest position matters, so at most one waits in the
    // GUI thread's queue and it carries the newest value when it is delivered.
    void JobProgress(int position) override
    {
        latest_.store(position);
        if (pending_.exchange(true))
            return;
        Post([this] {
            pending_.store(false);
            emit runner_.progress(latest_.load());
        });
    }
    void JobStatus(std::string_view text) override
    {
        Post([this, text = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))] {
            emit runner_.status(text);
        });
    }
    void JobEnded(int result) override
    {
        Post([this, result] { emit runner_.ended(result); });
    }

private:
    template <typename F> void Post(F&& call)
    {
        QMetaObject::invokeMethod(&runner_, std::forward<F>(call), Qt::QueuedConnection);
    }
    JobRunner& runner_;
    std::atomic<int> latest_ { 0 };
    std::atomic<bool> pending_ { false };
};

JobRunner::JobRunner(QObject* parent)
    : QObject(parent)
    , observer_(std::make_unique<Observer>(*this))
{
}

JobRunner::~JobRunner()
{
    job_.reset(); // joins the worker before the observer goes
}

VideoJob::StartStatus JobRunner::Start(
    SlideshowProject& project, const OutputProfile& profile, VideoJobOptions options)
{
    if (stopping_ || IsRunning())
        return VideoJob::StartStatus::AlreadyRunning;
    job_.reset();
    job_ = std::make_unique<VideoJob>(project, profile, *observer_, std::move(options));
    const VideoJob::StartStatus status = job_->Start();
    if (status == VideoJob::StartStatus::Started)
        emit started();
    return status;
}

bool JobRunner::IsRunning() const
{
    return job_ && job_->IsRunning();
}

bool JobRunner::CheckDiskSpace(
    SlideshowProject& project, const OutputProfile& profile, VideoJobOptions options)
{
    // A job that never starts: only its check runs, on this thread.
    VideoJob check(project, profile, *observer_, std::move(options));
    return check.CheckDiskSpace();
}

void JobRunner::ShutDownAfterSuccess()
{
    if (job_ && !job_->IsRunning() && job_->Wait() == 0)
        job_->ShutDownAfterSuccess();
}

void JobRunner::Stop()
{
    if (!job_ || stopping_)
        return;
    stopping_ = true;
    job_->Stop([] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    stopping_ = false;
}

} // namespace slidecaster
