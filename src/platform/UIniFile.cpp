#include "platform/UIniFile.h"

#include "core/UExceptions.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <mutex>

namespace {
// Writes through one object must be seen by every other object on the same file, even when the
// file's size and time stamp did not change; a counter per file path tells them.
QHash<QString, quint64>& Generations() {
    static QHash<QString, quint64> generations;
    return generations;
}

// Files are read and written from more than one thread (the copies of a session that copies several
// tables at once read theirs each on its own): one of them at a time reads or changes the counters.
std::mutex& GenerationsMutex() {
    static std::mutex mutex;
    return mutex;
}

quint64 Generation(const QString& key) {
    const std::lock_guard<std::mutex> lock(GenerationsMutex());
    return Generations().value(key, 0);
}

quint64 NextGeneration(const QString& key) {
    const std::lock_guard<std::mutex> lock(GenerationsMutex());
    return ++Generations()[key];
}

QString PathKey(const QString& fileName) {
    const QFileInfo info(fileName);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

bool IsComment(const QString& trimmed) {
    return trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
}

// The name of a section header line, or a null text when the line is not a header.
QString HeaderName(const QString& line) {
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')))
        return {};
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    if (close < 0)
        return {};
    QString name = trimmed.mid(1, close - 1).trimmed();
    if (name.isNull())
        name = QLatin1String("");
    return name;
}
} // namespace

TIniFile::TIniFile(QString fileName) : FFileName(std::move(fileName)) {}

void TIniFile::Refresh() const {
    const QFileInfo info(FFileName);
    const qint64 size = info.exists() ? info.size() : -1;
    const qint64 time = info.exists() ? info.lastModified().toMSecsSinceEpoch() : -1;
    const quint64 generation = Generation(PathKey(FFileName));
    if (FLoaded && size == FStampSize && time == FStampTime && generation == FGeneration)
        return;
    FLoaded = true;
    FStampSize = size;
    FStampTime = time;
    FGeneration = generation;
    FLines.clear();
    FEncoding = QStringConverter::System;
    FHasBom = false;
    FCrLf = true;
    if (size < 0)
        return;
    QFile file(FFileName);
    if (!file.open(QIODevice::ReadOnly))
        return; // an unreadable file reads like a missing one, as the profile functions do
    QString text = DecodeText(file.readAll(), &FEncoding, &FHasBom);
    FCrLf = text.contains(QStringLiteral("\r\n")) || !text.contains(QLatin1Char('\n'));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    FLines = text.split(QLatin1Char('\n'));
    if (!FLines.isEmpty() && FLines.last().isEmpty())
        FLines.removeLast(); // the break after the last line
}

QString TIniFile::DecodeText(const QByteArray& bytes, QStringConverter::Encoding* encoding, bool* hasBom) {
    QStringConverter::Encoding used = QStringConverter::System;
    bool bom = false;
    QString text;
    if (auto found = QStringConverter::encodingForData(bytes)) {
        used = *found;
        bom = true;
        QStringDecoder decoder(*found);
        text = decoder.decode(bytes);
    } else {
        QStringDecoder decoder(QStringConverter::System);
        text = decoder.decode(bytes);
        if (decoder.hasError()) {
            // Not valid in the system code page: most likely an 8-bit file from another system.
            used = QStringConverter::Latin1;
            text = QString::fromLatin1(bytes);
        }
    }
    if (encoding)
        *encoding = used;
    if (hasBom)
        *hasBom = bom;
    return text;
}

void TIniFile::Save() {
    const QString lineBreak = FCrLf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text;
    for (const QString& line : std::as_const(FLines)) {
        text += line;
        text += lineBreak;
    }
    QStringEncoder encoder(FEncoding, FHasBom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    const QByteArray bytes = encoder.encode(text);
    // Written to a temporary file that replaces the old one, so a failure never leaves half a file.
    QSaveFile file(FFileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EInOutError(QStringLiteral("Cannot write file \"%1\": %2").arg(FFileName, file.errorString()));
    const QString key = PathKey(FFileName);
    FGeneration = NextGeneration(key);
    const QFileInfo info(FFileName);
    FStampSize = info.size();
    FStampTime = info.lastModified().toMSecsSinceEpoch();
}

TIniFile::TSectionRange TIniFile::FindSection(const QString& section) const {
    TSectionRange range;
    const qsizetype n = FLines.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QString name = HeaderName(FLines.at(i));
        if (!name.isNull() && name.compare(section.trimmed(), Qt::CaseInsensitive) == 0) {
            range.Header = i;
            qsizetype end = i + 1;
            while (end < n && HeaderName(FLines.at(end)).isNull())
                ++end;
            range.End = end;
            return range;
        }
    }
    return range;
}

QList<TIniFile::TKeyLine> TIniFile::KeysOf(const TSectionRange& range) const {
    QList<TKeyLine> keys;
    if (range.Header < 0)
        return keys;
    for (qsizetype i = range.Header + 1; i < range.End; ++i) {
        const QString& line = FLines.at(i);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || IsComment(trimmed))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        keys.append({i, line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
    }
    return keys;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const {
    Refresh();
    const QString wanted = key.trimmed();
    for (const TKeyLine& k : KeysOf(FindSection(section))) {
        if (k.Key.compare(wanted, Qt::CaseInsensitive) == 0)
            return k.Value;
    }
    return defaultValue;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
    const QString text = ReadString(section, key);
    bool ok = false;
    int value = text.toInt(&ok, 10);
    if (!ok && (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)))
        value = text.mid(2).toInt(&ok, 16);
    else if (!ok && text.startsWith(QLatin1Char('$')))
        value = text.mid(1).toInt(&ok, 16);
    return ok ? value : defaultValue;
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const {
    const QString text = ReadString(section, key);
    bool ok = false;
    const long long number = text.toLongLong(&ok);
    if (ok)
        return number != 0;
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
        text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 ||
        text.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0)
        return false;
    return defaultValue;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
        throw Exception(QStringLiteral("The value of key \"%1\" in section \"%2\" holds a line break and cannot be "
                                       "written to \"%3\"")
                            .arg(key, section, FFileName));
    Refresh();
    const QString line = key.trimmed() + QLatin1Char('=') + value;
    const TSectionRange range = FindSection(section);
    if (range.Header < 0) {
        if (!FLines.isEmpty() && !FLines.last().trimmed().isEmpty())
            FLines.append(QString());
        FLines.append(QLatin1Char('[') + section.trimmed() + QLatin1Char(']'));
        FLines.append(line);
        Save();
        return;
    }
    const QString wanted = key.trimmed();
    for (const TKeyLine& k : KeysOf(range)) {
        if (k.Key.compare(wanted, Qt::CaseInsensitive) == 0) {
            FLines[k.Index] = line;
            Save();
            return;
        }
    }
    // A new key goes after the section's last non-blank line, before the blank lines that separate
    // it from the next section.
    qsizetype insertAt = range.End;
    while (insertAt > range.Header + 1 && FLines.at(insertAt - 1).trimmed().isEmpty())
        --insertAt;
    FLines.insert(insertAt, line);
    Save();
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList TIniFile::ReadSections() const {
    Refresh();
    QStringList sections;
    for (const QString& line : std::as_const(FLines)) {
        const QString name = HeaderName(line);
        if (!name.isNull())
            sections << name;
    }
    return sections;
}

QStringList TIniFile::ReadSection(const QString& section) const {
    Refresh();
    QStringList keys;
    for (const TKeyLine& k : KeysOf(FindSection(section)))
        keys << k.Key;
    return keys;
}

QStringList TIniFile::ReadSectionValues(const QString& section) const {
    Refresh();
    QStringList values;
    for (const TKeyLine& k : KeysOf(FindSection(section)))
        values << k.Key + QLatin1Char('=') + k.Value;
    return values;
}

bool TIniFile::SectionExists(const QString& section) const {
    Refresh();
    return FindSection(section).Header >= 0;
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const {
    Refresh();
    const QString wanted = key.trimmed();
    for (const TKeyLine& k : KeysOf(FindSection(section))) {
        if (k.Key.compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void TIniFile::DeleteKey(const QString& section, const QString& key) {
    Refresh();
    const QString wanted = key.trimmed();
    for (const TKeyLine& k : KeysOf(FindSection(section))) {
        if (k.Key.compare(wanted, Qt::CaseInsensitive) == 0) {
            FLines.removeAt(k.Index);
            Save();
            return;
        }
    }
}

void TIniFile::EraseSection(const QString& section) {
    Refresh();
    const TSectionRange range = FindSection(section);
    if (range.Header < 0)
        return;
    FLines.remove(range.Header, range.End - range.Header);
    Save();
}
