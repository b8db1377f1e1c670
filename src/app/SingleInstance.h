// One running copy per user: a lock file in the runtime folder, and a local socket beside it through
// which a second start hands its project file to the running window.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

namespace slidecaster {

// GUI thread only.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype kMaxMessage = 64 * 1024;

    // The user's runtime folder (XDG_RUNTIME_DIR), or the temp folder when there is none.
    static QString DefaultFolder();

    explicit SingleInstance(const QString& folder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process now is the running copy and listens for later starts. A lock left by a copy
    // that crashed is taken over.
    bool Claim();
    // Hands `file` (absolute; empty just brings the window forward) to the running copy. False when it
    // cannot be reached.
    static bool Forward(const QString& folder, const QString& file, int timeoutMs = 3000);

    QString LockPath() const;
    static QString SocketPath(const QString& folder);

signals:
    // A later start asked to be shown; `file` is the project it named, or empty.
    void activated(const QString& file);

private:
    void Accept();

    QString folder_;
    QLockFile lock_;
    QLocalServer server_;
};

} // namespace slidecaster
