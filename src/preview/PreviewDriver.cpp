// What the two preview drivers share.
#include "preview/PreviewDriver.h"

#include <QMetaObject>

namespace slidecaster {

PreviewDriver::PreviewDriver(PreviewGate& gate, QObject* parent)
    : QObject(parent)
    , gate_(gate)
{
}

PreviewDriver::~PreviewDriver()
{
    if (!runActive_)
        return;
    gate_.StopPreview();
    // The worker may still be posting its end to this object.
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
    // Posted, never waited for: the worker must not depend on the GUI thread to end.
    QMetaObject::invokeMethod(
        this,
        [this, run, frame] {
            if (run == run_)
                emit frameReady(run, frame);
        },
        Qt::QueuedConnection);
}

void PreviewDriver::PostFinished(quint64 run, int result)
{
    QMetaObject::invokeMethod(
        this,
        [this, run, result] {
            if (run != run_)
                return; // an earlier run, already replaced: its end must not end the new one
            runActive_ = false;
            RunFinished(run, result);
        },
        Qt::QueuedConnection);
}

void PreviewDriver::RunFinished(quint64 run, int result)
{
    emit finished(run, result);
}

} // namespace slidecaster
