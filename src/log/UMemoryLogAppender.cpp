#include "log/UMemoryLogAppender.h"

#include "log/UFileLogAppender.h"

#include <QDateTime>

namespace {
// Splits a text into lines at CR LF, CR or LF; a break at the very end adds no empty line.
QStringList SplitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines << text.mid(start, i - start);
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}
} // namespace

void TMemoryLogAppender::Append(const QString& text) {
    Lines << FormatLogTime(QDateTime::currentDateTime()) + QLatin1Char('\t') + text;
    ApplyLengthRule();
}

QString TMemoryLogAppender::Text() const {
    QString result;
    for (const QString& line : Lines) {
        result += line;
        result += QStringLiteral("\r\n");
    }
    return result;
}

void TMemoryLogAppender::Clear() {
    Lines.clear();
    AddCount = 0;
}

void TMemoryLogAppender::ApplyLengthRule() {
    if (MaxLength == 0)
        return;
    if (AddCount < 1000) {
        ++AddCount;
        return;
    }
    AddCount = 0;
    const QString text = Text();
    if (text.size() > MaxLength)
        Lines = SplitLines(QStringLiteral("......") + text.right(MaxLength - 6));
}
