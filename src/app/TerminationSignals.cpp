// SIGTERM and SIGINT through a socket pair: the handler only writes a byte, the GUI thread reads it.
#include "app/TerminationSignals.h"

#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace slidecaster {
namespace {

// The handler writes into end 0 and the GUI thread reads end 1. A value of -1 means no pair is
// open, which keeps a second instance from setting up.
int pipeEnds[2] = { -1, -1 };

void OnSignal(int signal)
{
    // write may change errno under the interrupted code, so it is put back.
    const int saved = errno;
    const char number = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[0], &number, 1);
    errno = saved;
}

void Handle(int signal, void (*handler)(int))
{
    struct sigaction action { };
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent)
{
    // A live pair or a failed socketpair leaves notifier_ null, and the destructor then does
    // nothing.
    if (pipeEnds[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pipeEnds) != 0)
        return;
    ::fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK);
    notifier_ = new QSocketNotifier(pipeEnds[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char number = 0;
        // The read end is non-blocking too, so this loop drains every waiting byte and stops at
        // the first empty read.
        while (::read(pipeEnds[1], &number, 1) == 1)
            emit received(number);
    });
    ::fcntl(pipeEnds[1], F_SETFL, O_NONBLOCK);
    Handle(SIGTERM, OnSignal);
    Handle(SIGINT, OnSignal);
}

TerminationSignals::~TerminationSignals()
{
    if (!notifier_)
        return;
    // Default handlers come back before the sockets close, so no later signal writes to a closed
    // descriptor.
    Handle(SIGTERM, SIG_DFL);
    Handle(SIGINT, SIG_DFL);
    delete notifier_;
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

} // namespace slidecaster
