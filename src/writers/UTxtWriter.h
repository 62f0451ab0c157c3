#pragma once

#include "writers/UFlatFileWriter.h"

// A delimited text writer: each value between `Quote` characters (inner quotes doubled, line breaks
// flattened), separated by `Delimiter`, each record ended by CR LF. A NULL value is written as nothing
// between its delimiters, without quotes, so that it stays apart from an empty text ("").
class TTxtWriter : public TFlatFileWriter {
    BW_CLASS(TTxtWriter)
public:
    QString Delimiter = QStringLiteral(",");
    QString Quote = QStringLiteral("\"");
    bool WriteHeader = false;
    // A delimiter after the last value too.
    bool TrailingDelimiter = false;
    // Quote every value, numbers included; otherwise number columns are written as they are.
    bool QuoteAll = true;
    // Carriage returns become blanks and line feeds are removed inside values.
    bool ReplaceLineBreaks = true;
    // The record being built.
    QString Line;

    // Opens the file and writes the header line when `WriteHeader` is set.
    void BeforeWork() override;
    void BeginRecord() override;
    void SetValue(int index, const QString& value) override;
    void SetNull(int index) override;
    // Writes `Line` + CR LF.
    void Write() override;

private:
    void AppendDelimiter(int index);
};
