// The tips file, read line by line with lines that start blank, tabbed or with ";" skipped.
#include "app/TipsFile.h"

#include <QFile>
#include <QFileInfo>
#include <ctime>

namespace slidecaster {
namespace {

constexpr qint64 kMaxLine = 999; // longer lines are read in pieces of this many bytes

const QString kDefaultHeader = QStringLiteral("Did you know...");

} // namespace

QString TipsFile::Stamp(const QString& file)
{
    const std::time_t modified = QFileInfo(file).lastModified().toSecsSinceEpoch();
    std::tm local {};
    localtime_r(&modified, &local);
    char text[64] = {};
    std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y", &local);
    return QString::fromLatin1(text).trimmed();
}

TipsFile::TipsFile(const QString& file, QSettings& settings)
    : settings_(settings)
{
    QFile in(file);
    if (!in.exists()) {
        state_ = State::Missing;
        return;
    }
    if (in.size() > kMaxFileSize || !in.open(QIODevice::ReadOnly)) {
        state_ = State::Trouble;
        return;
    }
    data_ = in.readAll();
    const QString stamp = Stamp(file);
    if (settings_.value("Tip/TimeStamp").toString() != stamp) {
        // A changed file starts again from its first tip.
        settings_.setValue("Tip/TimeStamp", stamp);
        position_ = 0;
        return;
    }
    bool ok = false;
    position_ = settings_.value("Tip/FilePos", 0).toLongLong(&ok);
    if (!ok || position_ < 0 || position_ > data_.size()) {
        state_ = State::Trouble;
        position_ = 0;
    }
}

bool TipsFile::ReadLine(QByteArray& line)
{
    if (position_ >= data_.size())
        return false;
    qint64 end = data_.indexOf('\n', position_);
    end = end < 0 ? data_.size() : end + 1;
    end = std::min(end, position_ + kMaxLine);
    line = data_.mid(position_, end - position_);
    position_ = end;
    return true;
}

Tip TipsFile::Next()
{
    if (state_ == State::Missing)
        return { "Tips file does not exist in the prescribed directory", "Oops!", {}, 0 };
    if (state_ == State::Trouble)
        return { "Trouble reading the tips file", kDefaultHeader, {}, 0 };
    // At most one full turn past the end: a file without a usable line gives up instead of looping.
    int turns = 0;
    QByteArray line;
    while (turns < 2) {
        if (!ReadLine(line)) {
            position_ = 0;
            ++turns;
            continue;
        }
        const char first = line.isEmpty() ? '\n' : line.front();
        if (first == ' ' || first == '\t' || first == '\n' || first == '\r' || first == ';')
            continue;
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        const QStringList fields = QString::fromUtf8(line).split('\t');
        Tip tip { fields.value(0), kDefaultHeader, {}, 0 };
        if (fields.size() > 1)
            tip.header = fields[1];
        if (fields.size() > 2)
            tip.footer = fields[2];
        if (fields.size() > 3)
            tip.number = fields[3].toInt();
        return tip;
    }
    return { "Trouble reading the tips file", kDefaultHeader, {}, 0 };
}

void TipsFile::SavePosition()
{
    if (state_ == State::Ready)
        settings_.setValue("Tip/FilePos", position_);
}

} // namespace slidecaster
