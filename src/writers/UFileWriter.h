#pragma once

#include "core/UFieldDataType.h"
#include "writers/UDataWriter.h"

#include <QHash>
#include <QString>
#include <QStringList>

// The base of writers into files: the file name with its date and time placeholders, the encoding,
// the destination and source column names and the column types.
class TFileWriter : public TDataWriter {
    BW_CLASS(TFileWriter)
public:
    // One of "ANSI" (the Windows-1252 code page), "UTF-8", "UTF-8 + BOM", "Unicode" (UTF-16
    // little-endian with its byte order mark); any other name writes UTF-16 little-endian without a
    // byte order mark, any name containing "UTF-8" writes UTF-8.
    QString Encoding = QStringLiteral("ANSI");
    QStringList DestFieldNames;
    QStringList SourceFieldNames;
    // Column name = data type (looked up by source column name).
    QHash<QString, TFieldType> FieldTypes;

    const QString& FileName() const { return FFileName; }
    // Keeps `name` and resolves it at once (see `ResolveFileName`).
    void SetFileName(const QString& name);
    // The file name with "#yyyy#", "#mm#", "#dd#", "#hh#", "#mi#" and "#ss#" replaced by the current
    // year, month, day, hour, minute and second, as resolved last.
    const QString& ResolvedFileName() const { return FResolvedFileName; }
    // Resolves the placeholders of `FileName` with the current time.
    void ResolveFileName();

    QStringList GetFieldNames() const override { return DestFieldNames; }
    // "To File: " + `ResolvedFileName`.
    QString GetDestDescription() const override;
    // `DestFieldNames` := the source's column names when still empty, `SourceFieldNames` := the
    // source's column names, `FieldTypes` := the source's column types.
    void InitBySourceTableStruct(TTableStruct* source) override;

private:
    QString FFileName;
    QString FResolvedFileName;
};
