#include "log/UFileLogAppender.h"

#include "core/UExceptions.h"

#include <QFile>
#include <QStringEncoder>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {
// A plain pointer, set before any line can be written by the regional settings' start-up.
TLogTimeSeparatorSource gTimeSeparatorSource = nullptr;
} // namespace

void SetLogTimeSeparatorSource(TLogTimeSeparatorSource source) { gTimeSeparatorSource = source; }

QString FormatLogTime(const QDateTime& time) {
    const QChar sep = gTimeSeparatorSource ? gTimeSeparatorSource() : QLatin1Char(':');
    const QDate d = time.date();
    const QTime t = time.time();
    auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return QStringLiteral("%1-%2-%3 ").arg(d.year(), 4, 10, QLatin1Char('0')).arg(two(d.month()), two(d.day())) +
           two(t.hour()) + sep + two(t.minute()) + sep + two(t.second()) + sep +
           QStringLiteral("%1").arg(t.msec(), 3, 10, QLatin1Char('0'));
}

void AppendLogLine(const QString& fileName, const QString& text) {
    if (fileName.isEmpty())
        return;
    const QString line = QLatin1Char('[') + FormatLogTime(QDateTime::currentDateTime()) + QStringLiteral("] ") + text +
                         QStringLiteral("\r\n");
    QStringEncoder encoder(QStringConverter::System);
    const QByteArray bytes = encoder.encode(line);
#ifdef Q_OS_UNIX
    // A log of one line per statement of a long script opens the file hundreds of thousands of times:
    // the plain calls spare the checks QFile makes around them (several status calls and a seek per
    // line), which took most of the time.
    const QByteArray path = QFile::encodeName(fileName);
    const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        throw EInOutError(QStringLiteral("Cannot open log file \"%1\": %2").arg(fileName, QString::fromLocal8Bit(std::strerror(errno))));
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const QString reason = QString::fromLocal8Bit(std::strerror(n < 0 ? errno : ENOSPC));
            ::close(fd);
            throw EInOutError(QStringLiteral("Cannot write log file \"%1\": %2").arg(fileName, reason));
        }
        written += n;
    }
    if (::close(fd) != 0 && errno != EINTR)
        throw EInOutError(QStringLiteral("Cannot write log file \"%1\": %2").arg(fileName, QString::fromLocal8Bit(std::strerror(errno))));
#else
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw EInOutError(QStringLiteral("Cannot open log file \"%1\": %2").arg(fileName, file.errorString()));
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw EInOutError(QStringLiteral("Cannot write log file \"%1\": %2").arg(fileName, file.errorString()));
#endif
}

void TFileLogAppender::Append(const QString& text) {
    if (!OnWriteError) {
        AppendLogLine(FFileName, text);
        return;
    }
    try {
        AppendLogLine(FFileName, text);
    } catch (const Exception& error) {
        OnWriteError(error);
    }
}
