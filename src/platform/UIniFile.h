#pragma once

#include <QByteArray>
#include <QString>
#include <QStringConverter>
#include <QStringList>

// An INI file read and written key by key, with the semantics of the operating system's profile
// functions that session files and config.ini rely on:
// - section and key names are matched without regard to letter case; the first occurrence counts;
// - writing a key replaces its line in place, or appends it to its section (the section to the file);
// - every other line (keys, comments, blank lines) stays as it was, in its order;
// - a value is one line; a read value is the text after "=" with blanks at both ends removed, read
//   whole however long it is (a long query must never run without its end); enclosing quotation
//   marks are kept;
// - a file the program creates is written in the system's 8-bit code page with CR LF line ends; an
//   existing file keeps its byte-order mark, encoding and line ends.
// Every write goes to disk at once. Each read sees the file as it is on disk, including writes made
// through another `TIniFile` object on the same file.
class TIniFile {
public:
    explicit TIniFile(QString fileName);

    const QString& FileName() const { return FFileName; }

    // The text of a file's `bytes` as this class reads them: by the byte-order mark (UTF-8, UTF-16,
    // UTF-32), else in the system code page, else Latin-1. `encoding` and `hasBom` say which it was.
    static QString DecodeText(const QByteArray& bytes, QStringConverter::Encoding* encoding = nullptr,
                              bool* hasBom = nullptr);

    QString ReadString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    // "1"/"0", any integer (non-zero is true), "true"/"false", "yes"/"no"; anything else gives
    // `defaultValue`.
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;

    // Raises `Exception` when `value` holds a line break, which the file format cannot keep.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value); // "1" or "0"

    QStringList ReadSections() const;
    // The key names of a section in file order.
    QStringList ReadSection(const QString& section) const;
    // The "key=value" pairs of a section in file order, values trimmed.
    QStringList ReadSectionValues(const QString& section) const;
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;

    void DeleteKey(const QString& section, const QString& key);
    void EraseSection(const QString& section);

private:
    struct TKeyLine {
        qsizetype Index = -1;
        QString Key;
        QString Value;
    };
    struct TSectionRange {
        qsizetype Header = -1; // line index of "[name]"
        qsizetype End = -1;    // one past the last line of the section
    };

    void Refresh() const;
    void Save();
    TSectionRange FindSection(const QString& section) const;
    QList<TKeyLine> KeysOf(const TSectionRange& range) const;

    QString FFileName;
    mutable QStringList FLines;
    mutable bool FLoaded = false;
    mutable qint64 FStampSize = -1;
    mutable qint64 FStampTime = -1;
    mutable quint64 FGeneration = 0;
    mutable QStringConverter::Encoding FEncoding = QStringConverter::System;
    mutable bool FHasBom = false;
    mutable bool FCrLf = true;
};
