#include "writers/UTxtWriter.h"

#include <QFileInfo>

void TTxtWriter::BeforeWork() {
    // A file opened for appending has its header already.
    const bool appending = AppendToExisting && QFileInfo::exists(ResolvedFileName());
    TFlatFileWriter::BeforeWork();
    if (!WriteHeader || appending)
        return;
    QString header;
    for (qsizetype i = 0; i < DestFieldNames.size(); ++i) {
        if (i > 0)
            header += Delimiter;
        header += Quote + DestFieldNames.at(i) + Quote;
    }
    if (TrailingDelimiter)
        header += Delimiter;
    WriteText(header + QStringLiteral("\r\n"));
}

void TTxtWriter::BeginRecord() {
    Line.clear();
}

void TTxtWriter::AppendDelimiter(int index) {
    if (index != DestFieldNames.size() - 1 || TrailingDelimiter)
        Line += Delimiter;
}

void TTxtWriter::SetValue(int index, const QString& value) {
    bool plainNumber = false;
    if (!QuoteAll) {
        const QString name = SourceFieldNames.value(index, DestFieldNames.value(index));
        const auto type = FieldTypes.constFind(name);
        plainNumber = type != FieldTypes.constEnd() && IsNumberFieldType(type.value());
    }
    if (plainNumber) {
        Line += value;
    } else {
        QString escaped = value;
        if (Quote == QStringLiteral("\""))
            escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        if (ReplaceLineBreaks) {
            escaped.replace(QLatin1Char('\r'), QLatin1Char(' '));
            escaped.remove(QLatin1Char('\n'));
        }
        Line += Quote + escaped + Quote;
    }
    AppendDelimiter(index);
}

void TTxtWriter::SetNull(int index) {
    AppendDelimiter(index);
}

void TTxtWriter::Write() {
    WriteText(Line + QStringLiteral("\r\n"));
    EndRecord();
}
