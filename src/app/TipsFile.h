// The tips file: one tip a line (text, then optional header, footer and number, separated by tabs),
// read in turn from where the last session stopped.
#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>

namespace slidecaster {

struct Tip {
    QString text;
    QString header;
    QString footer;
    int number = 0;
};

// GUI thread only. Remembers its place in the settings section "Tip" ("FilePos", "TimeStamp").
class TipsFile {
public:
    static constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;

    TipsFile(const QString& file, QSettings& settings);

    // The next tip, going back to the start at the end of the file. A missing, unreadable or tip-less
    // file gives the message to show in the tip's place.
    Tip Next();
    // Writes the current position to "FilePos".
    void SavePosition();
    qint64 Position() const { return position_; }

private:
    enum class State { Ready, Missing, Trouble };
    static QString Stamp(const QString& file);
    bool ReadLine(QByteArray& line);

    QSettings& settings_;
    QByteArray data_;
    qint64 position_ = 0;
    State state_ = State::Ready;
};

} // namespace slidecaster
