#include "log/UFileLogAppender.h"

#include "app/UExceptions.h"
#include "platform/URegionalSettings.h"

#include <QFile>
#include <QStringEncoder>

QString FormatLogTime(const QDateTime& time) {
    const QChar sep = TRegionalSettings::Current().TimeSeparator;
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
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw EInOutError(QStringLiteral("Cannot open log file \"%1\": %2").arg(fileName, file.errorString()));
    const QString line = QLatin1Char('[') + FormatLogTime(QDateTime::currentDateTime()) + QStringLiteral("] ") + text +
                         QStringLiteral("\r\n");
    QStringEncoder encoder(QStringConverter::System);
    const QByteArray bytes = encoder.encode(line);
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw EInOutError(QStringLiteral("Cannot write log file \"%1\": %2").arg(fileName, file.errorString()));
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
