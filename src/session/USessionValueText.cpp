#include "session/USessionValueText.h"

#include "core/UExceptions.h"
#include "platform/UIniFile.h"

namespace USessionValueText {

QString EncodeLineBreaks(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            result += LineBreakMarker;
        } else if (c == QLatin1Char('\n')) {
            result += LineBreakMarker;
        } else {
            result += c;
        }
    }
    return result;
}

QString DecodeLineBreaks(const QString& text) {
    QString result = text;
    result.replace(LineBreakMarker, QStringLiteral("\r\n"));
    return result;
}

QString JoinList(const QStringList& items) {
    return items.join(ListSeparator);
}

QStringList SplitList(const QString& text) {
    if (text.isEmpty())
        return {};
    return text.split(ListSeparator);
}

QString JoinParts(const QStringList& parts) {
    return parts.join(PartSeparator);
}

QStringList SplitParts(const QString& text, const QString& separator) {
    return text.split(separator);
}

QString CompositeBoolText(bool value) {
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

bool ReadBoolText(const QString& text, bool defaultValue) {
    const QString trimmed = text.trimmed();
    bool ok = false;
    const long long number = trimmed.toLongLong(&ok);
    if (ok)
        return number != 0;
    if (trimmed.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return defaultValue;
}

void WriteBoolKey(TIniFile& file, const QString& section, const QString& key, bool value) {
    file.WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool ReadBoolKey(const TIniFile& file, const QString& section, const QString& key, bool defaultValue) {
    return file.ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

namespace {
bool NeedsQuotes(const QString& name) {
    for (const QChar c : name)
        if (c.unicode() <= u' ' || c == QLatin1Char(',') || c == QLatin1Char('"'))
            return true;
    return false;
}

bool IsBlankOrControl(QChar c) {
    return c.unicode() <= u' ';
}
} // namespace

QString CommaText(const QStringList& names) {
    if (names.size() == 1 && names.first().isEmpty())
        return QStringLiteral("\"\"");
    QStringList parts;
    parts.reserve(names.size());
    for (const QString& name : names) {
        if (NeedsQuotes(name)) {
            QString quoted = name;
            quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            parts << QLatin1Char('"') + quoted + QLatin1Char('"');
        } else {
            parts << name;
        }
    }
    return parts.join(QLatin1Char(','));
}

QStringList SplitCommaText(const QString& text) {
    QStringList names;
    const qsizetype n = text.size();
    qsizetype p = 0;
    while (p < n && IsBlankOrControl(text.at(p)))
        ++p;
    while (p < n) {
        QString name;
        if (text.at(p) == QLatin1Char('"')) {
            ++p;
            while (p < n) {
                if (text.at(p) == QLatin1Char('"')) {
                    if (p + 1 < n && text.at(p + 1) == QLatin1Char('"')) {
                        name += QLatin1Char('"');
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                name += text.at(p++);
            }
        } else {
            const qsizetype start = p;
            while (p < n && text.at(p).unicode() > u' ' && text.at(p) != QLatin1Char(','))
                ++p;
            name = text.mid(start, p - start);
        }
        names << name;
        while (p < n && IsBlankOrControl(text.at(p)))
            ++p;
        if (p < n && text.at(p) == QLatin1Char(',')) {
            if (p + 1 == n)
                names << QString();
            do
                ++p;
            while (p < n && IsBlankOrControl(text.at(p)));
        }
    }
    return names;
}

QString TrimmedLines(const QStringList& names) {
    QStringList trimmed;
    trimmed.reserve(names.size());
    for (const QString& name : names)
        trimmed << name.trimmed();
    return trimmed.join(QLatin1Char('\n'));
}

} // namespace USessionValueText

void USessionValueText::RefuseValue(const QString& key, const QString& value, const QString& problem) {
    constexpr qsizetype shown = 80;
    const QString text = value.size() > shown ? value.left(shown) + QStringLiteral(" ...") : value;
    throw ESessionFileError(key + QLatin1Char('=') + text + QStringLiteral(": ") + problem);
}

int USessionValueText::ReadRowCountKey(const TIniFile& file, const QString& section, const QString& key) {
    const QString text = file.ReadString(section, key);
    if (text.isEmpty())
        return 0;
    // A text that is no number reads as the default, -1.
    const int value = file.ReadInteger(section, key, -1);
    if (value < 0)
        RefuseValue(key, text, QStringLiteral("not a number of rows (a whole number, 0 or more)"));
    return value;
}
