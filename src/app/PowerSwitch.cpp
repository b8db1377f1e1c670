// The power-off through logind on the system bus.
#include "app/PowerSwitch.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace slidecaster {
namespace {

const QString kService = "org.freedesktop.login1";
const QString kPath = "/org/freedesktop/login1";
const QString kManager = "org.freedesktop.login1.Manager";

// Calls `method` asynchronously; `done` gets the error reply or an empty message on success.
void CallLogind(
    const QString& method, const QVariantList& arguments, std::function<void(const QDBusError& error)> done)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        done(QDBusError(QDBusError::Disconnected, "the system bus cannot be reached"));
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kManager, method);
    call.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
        [done = std::move(done)](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            const QDBusPendingReply<> reply = *finished;
            done(reply.isError() ? reply.error() : QDBusError());
        });
}

} // namespace

void LogindPowerSwitch::RequestPowerOff(std::function<void(const QString& reason)> refused)
{
    auto report = [refused](const QDBusError& error) {
        if (error.isValid() && refused)
            refused(error.message().isEmpty() ? error.name() : error.message());
    };
    // Flags 0: block inhibitors hold (no skip flag). A login manager without the call takes the older
    // one, non-interactive, which also fails while an inhibitor blocks an unprivileged user.
    CallLogind(
        "PowerOffWithFlags", { QVariant::fromValue<qulonglong>(0) }, [report](const QDBusError& error) {
            if (error.type() == QDBusError::UnknownMethod)
                CallLogind("PowerOff", { false }, report);
            else
                report(error);
        });
}

} // namespace slidecaster
