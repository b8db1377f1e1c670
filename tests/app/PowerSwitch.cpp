// The power-off request as the login manager receives it, on a private bus standing in for the system
// bus: an ordinary call that leaves inhibitors in force, the older call on an older login manager, and
// a refusal reported back. Nothing is ever switched off.
#include "app/PowerSwitch.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace slidecaster;

namespace {

// What a login manager on the bus hears; answers as it is told.
class FakeLoginManager final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    bool older = false; // without PowerOffWithFlags
    QString refusal; // an error name to answer with
    QStringList calls;

public slots:
    void PowerOffWithFlags(qulonglong flags)
    {
        if (older) {
            sendErrorReply(QDBusError::UnknownMethod, "No such method");
            return;
        }
        calls << QString("PowerOffWithFlags %1").arg(flags);
        Answer();
    }
    void PowerOff(bool interactive)
    {
        calls << QString("PowerOff %1").arg(interactive ? "interactive" : "quiet");
        Answer();
    }

private:
    void Answer()
    {
        if (!refusal.isEmpty())
            sendErrorReply(refusal, "Operation inhibited");
    }
};

// A message bus of its own on a socket in a private folder.
class PrivateBus {
public:
    PrivateBus()
    {
        daemon_.start("dbus-daemon",
            { "--session", "--address=unix:dir=" + folder_.path(), "--nofork", "--print-address" });
        if (daemon_.waitForStarted(5000) && daemon_.waitForReadyRead(5000))
            address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        daemon_.terminate();
        daemon_.waitForFinished(5000);
    }
    const QString& Address() const { return address_; }

private:
    QTemporaryDir folder_;
    QProcess daemon_;
    QString address_;
};

TEST(PowerSwitch, AsksTheLoginManagerForAnOrdinaryPowerOff)
{
    PrivateBus bus;
    if (bus.Address().isEmpty())
        GTEST_SKIP() << "no dbus-daemon to stand in for the system bus";
    // The switch's system bus is this private one (read when it first connects).
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", bus.Address().toUtf8());
    QDBusConnection service = QDBusConnection::connectToBus(bus.Address(), "fake-login-manager");
    ASSERT_TRUE(service.isConnected());
    FakeLoginManager manager;
    ASSERT_TRUE(service.registerObject("/org/freedesktop/login1", &manager, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService("org.freedesktop.login1"));

    struct Case {
        bool older;
        QString refusal;
        QString call;
    };
    const Case cases[] = {
        // Flags 0: no skipping of inhibitors, no reboot or other variant.
        { false, "", "PowerOffWithFlags 0" },
        { false, "org.freedesktop.login1.BlockedByInhibitorLock", "PowerOffWithFlags 0" },
        // Never interactive: nobody may be there to type a password.
        { true, "", "PowerOff quiet" },
        { true, "org.freedesktop.login1.BlockedByInhibitorLock", "PowerOff quiet" },
    };
    LogindPowerSwitch power;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call.toStdString() + " " + c.refusal.toStdString());
        manager.older = c.older;
        manager.refusal = c.refusal;
        manager.calls.clear();
        bool answered = false;
        QString reason;
        power.RequestPowerOff([&](const QString& text) {
            answered = true;
            reason = text;
        });
        QElapsedTimer waited;
        waited.start();
        while (manager.calls.isEmpty() && waited.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        waited.restart();
        while (!answered && waited.elapsed() < 300) // a refusal arrives right after the call
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(manager.calls, QStringList { c.call });
        EXPECT_EQ(answered, !c.refusal.isEmpty());
        if (!c.refusal.isEmpty())
            EXPECT_EQ(reason, "Operation inhibited");
    }
}

} // namespace

#include "PowerSwitch.moc"
