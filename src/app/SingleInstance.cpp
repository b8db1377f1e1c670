// One running copy per user, and the hand-over of a second start's project file.
#include "app/SingleInstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

namespace slidecaster {

QString SingleInstance::DefaultFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? QDir::tempPath() : folder;
}

SingleInstance::SingleInstance(const QString& folder, QObject* parent)
    : QObject(parent)
    , folder_(folder)
    , lock_(QDir(folder).filePath("slidecaster.lock"))
{
    // Held for the whole life of the process: never stale by age, only when its process is gone.
    lock_.setStaleLockTime(0);
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::Accept);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::LockPath() const
{
    return lock_.fileName();
}

QString SingleInstance::SocketPath(const QString& folder)
{
    return QDir(folder).filePath("slidecaster.socket");
}

bool SingleInstance::Claim()
{
    if (!lock_.tryLock(0))
        return false;
    // A socket left by a copy that crashed would block listening; the lock says it is ours now.
    const QString socket = SocketPath(folder_);
    QLocalServer::removeServer(socket);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    server_.listen(socket);
    return true;
}

bool SingleInstance::Forward(const QString& folder, const QString& file, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(SocketPath(folder));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(file.toUtf8() + '\n');
    const bool written = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return written;
}

void SingleInstance::Accept()
{
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->property("done").toBool())
                return;
            if (!socket->canReadLine()) {
                // A peer that never ends its line is cut off before it can fill memory.
                if (socket->bytesAvailable() > kMaxMessage)
                    socket->abort();
                return;
            }
            socket->setProperty("done", true);
            const QByteArray line = socket->readLine(kMaxMessage).trimmed();
            emit activated(QString::fromUtf8(line));
        });
    }
}

} // namespace slidecaster
