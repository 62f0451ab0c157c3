#include "table/UTableStruct.h"

#include "core/UExceptions.h"
#include "db/UDBTypeKeys.h"
#include "parsing/UDateFormatDetector.h"
#include "parsing/UDateFormatParser.h"
#include "platform/URegionalSettings.h"
#include "platform/URttiUtil.h"

#include <QLocale>

TTableStruct::TTableStruct() : FDateFormatParser(std::make_unique<TDateFormatParser>()) {}

TTableStruct::~TTableStruct() = default;

void TTableStruct::AddFieldDataType(const QString& fieldName, TFieldType type) {
    if (FFieldDataTypes.contains(fieldName))
        throw Exception(QStringLiteral("The column name ") + fieldName +
                        QStringLiteral(" occurs more than once; every column needs its own name."));
    FFieldDataTypes.insert(fieldName, type);
}

TFieldType TTableStruct::FieldDataType(const QString& fieldName) const {
    const auto it = FFieldDataTypes.constFind(fieldName);
    if (it == FFieldDataTypes.constEnd())
        throw Exception(QStringLiteral("Column not found in the table structure: ") + fieldName);
    return it.value();
}

std::optional<TFieldType> TTableStruct::FieldDataTypeOf(const QString& fieldName) const {
    const auto it = FFieldDataTypes.constFind(fieldName);
    if (it == FFieldDataTypes.constEnd())
        return std::nullopt;
    return it.value();
}

void TTableStruct::Clear() {
    SchemaName.clear();
    TableName.clear();
    LoadType = QStringLiteral("Replace");
    UpdateKey.clear();
    DateFormats.Clear();
    NullTexts.Clear();
    NumericFields.clear();
    AllFieldNames.clear();
    FieldDBTypes.Clear();
    FieldNames.clear();
    NotNullFieldNames.clear();
    FFieldDataTypes.clear();
}

void TTableStruct::SetDBType(const QString& key) {
    if (key == FDBType)
        return;
    std::unique_ptr<TDateFormatParser> parser =
        key.isEmpty() ? std::make_unique<TDateFormatParser>()
                      : TRttiUtil::CreateAs<TDateFormatParser>(TRttiUtil::QualifiedName(
                            UDBTypeKeys::ProviderNameToKey(key), QStringLiteral("DateFormatParser")));
    FDBType = key;
    FDateFormatParser = std::move(parser);
}

TNameValueList TTableStruct::GetFieldTypeList() const {
    TNameValueList list;
    for (const QString& name : FieldNames)
        list.SetValue(name, FieldTypeName(FieldDataType(name)));
    return list;
}

bool TTableStruct::IsDateTimeField(const QString& fieldName) const {
    return IsDateTimeFieldType(FieldDataType(fieldName));
}

bool TTableStruct::HasAutoDetectDateFormat() const {
    for (qsizetype i = 0; i < DateFormats.Count(); ++i)
        if (DateFormats.ValueFromIndex(i).toLower() == AutoDetect)
            return true;
    return false;
}

QStringList TTableStruct::UsableValues(const QList<QStringList>& rows, qsizetype column) {
    QStringList values;
    for (const QStringList& row : rows) {
        if (column < 0 || column >= row.size())
            continue;
        const QString& value = row.at(column);
        if (!value.isEmpty() && value.compare(QStringLiteral("N/A"), Qt::CaseInsensitive) != 0)
            values << value;
    }
    return values;
}

QString TTableStruct::SampleDateFormat(const QStringList& values) const {
    // The last usable value decides, as in the column detection of the database writer.
    if (values.isEmpty())
        return {};
    const QString format = FDateFormatParser->DetectValueFormat(values.last());
    const QString upper = format.toUpper();
    // Plain numbers also read as spreadsheet serial dates or as digit-only dates; they are numbers here.
    if (upper == QStringLiteral("CANNOT DETECT") || upper.contains(QStringLiteral("EXCEL")) ||
        format == QStringLiteral("yyyymm") || format == QStringLiteral("yymmdd"))
        return {};
    return format;
}

bool TTableStruct::IsNumberText(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    const QChar regional = TRegionalSettings::Current().DecimalSeparator;
    if (regional != QLatin1Char('.') && !t.contains(QLatin1Char('.')))
        t.replace(regional, QLatin1Char('.'));
    bool ok = false;
    QLocale::c().toDouble(t, &ok);
    return ok;
}

void TTableStruct::ReadSourceSample(const QList<QStringList>& rows) {
    if (DateFormats.IsEmpty() || rows.isEmpty())
        return;
    const qsizetype count = rows.first().size();
    for (qsizetype i = 0; i < DateFormats.Count(); ++i) {
        if (DateFormats.ValueFromIndex(i).toLower() != AutoDetect)
            continue;
        const QString name = DateFormats.Name(i);
        qsizetype position = -1;
        for (qsizetype j = 0; j < FieldNames.size() && position < 0; ++j)
            if (FieldNames.at(j).compare(name, Qt::CaseInsensitive) == 0)
                position = j;
        if (position >= count)
            throw Exception(QStringLiteral("TTableStruct.ReadSourceSample, FieldName: ") + name +
                            QStringLiteral(" FieldIndex: ") + QString::number(position) +
                            QStringLiteral(" > ") + QStringLiteral(" Source Column Count: ") +
                            QString::number(count) + QStringLiteral(" - 1"));
        DateFormats.SetValue(name, FDateFormatParser->DetectColumnFormat(rows, int(position)));
    }
}

void TTableStruct::ReadSourceSampleForToFile(const QList<QStringList>& rows) {
    if (rows.isEmpty())
        return;
    // The formats the session chose ("detect per record", "dd/mm/yyyy", ...) stay; only columns set to
    // "Auto Detect", and columns without a format, are detected from the sample.
    TNameValueList chosen;
    for (qsizetype i = 0; i < DateFormats.Count(); ++i)
        if (!DateFormats.ValueFromIndex(i).isEmpty() && DateFormats.ValueFromIndex(i).toLower() != AutoDetect)
            chosen.SetValue(DateFormats.Name(i), DateFormats.ValueFromIndex(i));
    DateFormats.Clear();
    NumericFields.clear();
    const qsizetype count = rows.first().size();
    for (qsizetype position = 0; position < FieldNames.size(); ++position) {
        const QString& name = FieldNames.at(position);
        if (position >= count)
            throw Exception(QStringLiteral("Column Count should not > ") + QString::number(count) +
                            QStringLiteral("\r\n") +
                            QStringLiteral(" TTableStruct.ReadSourceSampleForToFile, FieldName: ") + name +
                            QStringLiteral(" FieldIndex: ") + QString::number(position) +
                            QStringLiteral(" > ") + QStringLiteral(" Source Column Count: ") +
                            QString::number(count) + QStringLiteral(" - 1"));
        if (chosen.Contains(name)) {
            DateFormats.SetValue(name, chosen.Value(name));
            continue;
        }
        const QStringList values = UsableValues(rows, position);
        const QString format = SampleDateFormat(values);
        if (!format.isEmpty()) {
            DateFormats.SetValue(name, FDateFormatParser->DisplayFormatName(format));
            continue;
        }
        bool numeric = !values.isEmpty();
        for (const QString& value : values)
            numeric = numeric && IsNumberText(value);
        if (numeric)
            NumericFields << name;
    }
}

void TTableStruct::ReadSourceSampleForFieldTypes(const QList<QStringList>& rows) {
    FFieldDataTypes.clear();
    for (qsizetype position = 0; position < FieldNames.size(); ++position) {
        const QString& name = FieldNames.at(position);
        const QStringList values = UsableValues(rows, position);
        TFieldType type = ftString;
        bool longText = false;
        for (const QString& value : values)
            longText = longText || value.size() > 255;
        const QString format = SampleDateFormat(values);
        if (longText) {
            type = ftMemo;
        } else if (!format.isEmpty()) {
            // The format name, not its display form: display forms may spell fractions differently.
            type = format.contains(QStringLiteral("ff")) ? ftTimeStamp : ftDateTime;
        } else if (!values.isEmpty()) {
            bool integers = true;
            bool numbers = true;
            for (const QString& value : values) {
                bool ok = false;
                value.trimmed().toLongLong(&ok);
                integers = integers && ok;
                numbers = numbers && IsNumberText(value);
            }
            if (integers)
                type = ftInteger;
            else if (numbers)
                type = ftFloat;
        }
        FFieldDataTypes.insert(name, type);
    }
}

void TTableStruct::MatchSourceColumns(const QStringList& sourceNames) {
    const auto indexOf = [this](const QString& name) -> qsizetype {
        for (qsizetype i = 0; i < AllFieldNames.size(); ++i)
            if (AllFieldNames.at(i).compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    QStringList byName;
    for (const QString& name : sourceNames) {
        const qsizetype at = indexOf(name);
        if (at < 0 || byName.contains(AllFieldNames.at(at))) {
            byName.clear();
            break;
        }
        byName << AllFieldNames.at(at);
    }
    if (!byName.isEmpty()) {
        FieldNames = byName;
        return;
    }
    const QString table = SchemaName.trimmed().isEmpty() ? TableName : SchemaName + QLatin1Char('.') + TableName;
    const QString lists = QStringLiteral("The source columns (") + sourceNames.join(QStringLiteral(", ")) +
                          QStringLiteral(") cannot be paired with the columns (") +
                          AllFieldNames.join(QStringLiteral(", ")) + QStringLiteral(") of the destination table ") +
                          table + QStringLiteral(": ");
    const QString advice = QStringLiteral("; no row was written. Name the destination column of each source "
                                          "column in the session's column map (DestFields).");
    // A source of more columns than the destination is refused by the item's column count check, in
    // its own words.
    if (sourceNames.size() > AllFieldNames.size())
        return;
    if (sourceNames.size() != AllFieldNames.size())
        throw Exception(lists + QStringLiteral("not every source column has a destination column of its name, "
                                               "and their numbers differ (%1 and %2)")
                                    .arg(sourceNames.size())
                                    .arg(AllFieldNames.size()) +
                        advice);
    for (qsizetype i = 0; i < sourceNames.size(); ++i) {
        const qsizetype at = indexOf(sourceNames.at(i));
        if (at >= 0 && at != i)
            throw Exception(lists + QStringLiteral("by position the source column ") + sourceNames.at(i) +
                            QStringLiteral(" would go to the destination column ") + AllFieldNames.at(i) +
                            QStringLiteral(", although the destination has a column of its name") + advice);
    }
    FieldNames = AllFieldNames;
}

bool TTableStruct::LoadTypeNeedsKey(const QString& loadType) {
    return loadType.compare(QLatin1String("Update"), Qt::CaseInsensitive) == 0 ||
           loadType.compare(QLatin1String("Upsert"), Qt::CaseInsensitive) == 0;
}
