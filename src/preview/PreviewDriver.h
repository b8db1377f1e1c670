// What the two preview drivers share: the gate they run through, run ids, and frames and ends that
// reach the GUI thread as queued calls, dropped when they belong to a run that is no longer current.
#pragma once

#include "render/PreviewGate.h"
#include "render/RenderTypes.h"

#include <QImage>
#include <QObject>

namespace slidecaster {

class PostingSink;

// Lives on the GUI thread; its public functions are for that thread only.
class PreviewDriver : public QObject {
    Q_OBJECT
public:
    explicit PreviewDriver(PreviewGate& gate, QObject* parent = nullptr);
    // Stops this driver's run (the gate joins its worker), so no frame arrives after the driver.
    ~PreviewDriver() override;

    // Ends the run in progress and waits for its worker, without dispatching any event. A run
    // started by the other driver on the same gate is stopped too: only one preview plays at a time.
    void Stop();

    // The id of the latest run started here, 0 before the first. Ids only grow.
    quint64 CurrentRun() const { return run_; }
    // True while a worker of this driver renders.
    bool IsRunning() const;
    // True while a stop is being waited for; nothing may start then.
    bool IsStopping() const { return gate_.IsStopping(); }

    // Off: frames come as fast as they are drawn (tests, contact sheets).
    void SetPacing(bool on) { pacing_ = on; }
    bool Pacing() const { return pacing_; }

signals:
    // A copy of a finished frame of run `run`, in the order drawn.
    void frameReady(quint64 run, const QImage& frame);
    // Run `run` has ended with its RenderResult (0 all shown, 2 stopped); its worker is gone.
    void finished(quint64 run, int result);

    // The worker's hand-over to this object's thread (queued); listen to the two above instead.
    void framePosted(quint64 run, const QImage& frame, QPrivateSignal);
    void finishPosted(quint64 run, int result, QPrivateSignal);

protected:
    // A new run id; from now on only this run's frames and end are delivered.
    quint64 BeginRun();
    PreviewGate& Gate() { return gate_; }
    // Any thread: queue `frame` / the end of `run` to this object's thread.
    void PostFrame(quint64 run, const QImage& frame);
    void PostFinished(quint64 run, int result);
    // GUI thread, for runs still current; derived drivers add what their run's end means.
    virtual void RunFinished(quint64 run, int result);

private:
    PreviewGate& gate_;
    quint64 run_ = 0;
    bool runActive_ = false;
    bool pacing_ = true;
};

} // namespace slidecaster
