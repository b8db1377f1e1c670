// SIGTERM and SIGINT as a Qt signal on the GUI thread, so they run the window's closing sequence.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace slidecaster {

// One at a time per process; the handlers go back to the default when it is destroyed.
class TerminationSignals final : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void received(int signal);

private:
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace slidecaster
