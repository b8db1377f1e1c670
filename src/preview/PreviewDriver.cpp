// What the two preview drivers share.
#include "preview/PreviewDriver.h"

namespace slidecaster {

PreviewDriver::PreviewDriver(PreviewGate& gate, QObject* parent)
    : QObject(parent)
    , gate_(gate)
{
    // Posted, never waited for: the worker must not depend on the GUI thread to end.
    connect(
        this, &PreviewDriver::framePosted, this,
        [this](quint64 run, const QImage& frame) {
            if (run == run_)
                emit frameReady(run, frame);
        },
        Qt::QueuedConnection);
    connect(
        this, &PreviewDriver::finishPosted, this,
        [this](quint64 run, int result) {
            if (run != run_)
                return; // an earlier run, already replaced: its end must not end the new one
            runActive_ = false;
            RunFinished(run, result);
        },
        Qt::QueuedConnection);
}

PreviewDriver::~PreviewDriver()
{
    if (runActive_)
        gate_.StopPreview();
    // A worker whose end has even been delivered may still be inside the call that posted it.
    gate_.JoinEndedWorker();
}

void PreviewDriver::Stop()
{
    gate_.StopPreview();
}

bool PreviewDriver::IsRunning() const
{
    return runActive_ && gate_.IsRunning();
}

quint64 PreviewDriver::BeginRun()
{
    runActive_ = true;
    return ++run_;
}

void PreviewDriver::PostFrame(quint64 run, const QImage& frame)
{
    emit framePosted(run, frame, QPrivateSignal());
}

void PreviewDriver::PostFinished(quint64 run, int result)
{
    emit finishPosted(run, result, QPrivateSignal());
}

void PreviewDriver::RunFinished(quint64 run, int result)
{
    emit finished(run, result);
}

} // namespace slidecaster
