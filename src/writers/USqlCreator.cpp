#include "writers/USqlCreator.h"

#include "core/UExceptions.h"
#include "db/UDBHelper.h"
#include "db/UDBObjectFactory.h"
#include "db/UUniTypes.h"
#include "log/ULog.h"
#include "parsing/UDateFormatParser.h"
#include "parsing/UTimeText.h"
#include "table/UTableStruct.h"
#include "writers/USqlLiteralRules.h"

#include <cfloat>
#include <cmath>

namespace {
// Character and binary columns take their parameter without a conversion to the column's type: a
// conversion to a shorter type cuts a value silently, whereas the server refuses a value that does not
// fit the column itself.
bool IsCharacterOrBinaryType(TFieldType type) {
    switch (type) {
    case ftString:
    case ftWideString:
    case ftFixedChar:
    case ftFixedWideChar:
    case ftMemo:
    case ftWideMemo:
    case ftFmtMemo:
    case ftOraClob:
        return true;
    default:
        return IsBinaryFieldType(type);
    }
}

QString CaseKey(const QString& name) {
    return name.toLower();
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// TSqlCreator

TSqlCreator::TSqlCreator() = default;

TSqlCreator::~TSqlCreator() = default;

void TSqlCreator::SetTableStruct(TTableStruct* tableStruct) {
    FTableStruct = tableStruct;
    FHelper.reset();
    if (tableStruct && !tableStruct->DBType().isEmpty())
        FHelper = TDBObjectFactory::NewDBHelper(tableStruct->DBType());
    FPrepared = false;
}

void TSqlCreator::RequireHelper() const {
    if (!FTableStruct)
        throw Exception(QStringLiteral("TSqlCreator: no table description is set."));
    if (!FHelper)
        throw Exception(QStringLiteral("TSqlCreator: the table description of ") + FTableStruct->TableName +
                        QStringLiteral(" has no database type."));
}

void TSqlCreator::EnsurePrepared() {
    if (!FPrepared)
        Prepare();
}

const TSqlCreator::TColumnFacts& TSqlCreator::Column(int index) const {
    if (index < 0 || index >= int(FColumns.size()))
        throw Exception(
            QStringLiteral("TSqlCreator: column index %1 is out of range (%2 destination columns).")
                .arg(index)
                .arg(FColumns.size()));
    return FColumns[size_t(index)];
}

QString TSqlCreator::FieldName(int index) const {
    return Column(index).Name;
}

TFieldType TSqlCreator::GetFieldType(int index) const {
    return Column(index).Type;
}

QString TSqlCreator::GetParamName(int index) const {
    Column(index);
    return ParamNames.at(index);
}

bool TSqlCreator::IsIntegerColumn(int index) const {
    switch (Column(index).Type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
        return true;
    default:
        return false;
    }
}

QString TSqlCreator::ParamNameOf(const QString& fieldName) {
    static const QString special = QStringLiteral(".-:\"\\?|`~!@#$%^&*()[]<>");
    QString name;
    name.reserve(fieldName.size());
    for (const QChar c : fieldName) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            continue;
        if (c == QLatin1Char(' ') || c == QLatin1Char('\'') || special.contains(c))
            name += QLatin1Char('_');
        else
            name += c;
    }
    const qsizetype slash = name.indexOf(QLatin1Char('/'));
    if (slash >= 0)
        name.truncate(slash);
    // Anything else that cannot stand in a parameter name (",", "=", "+", ";", characters beyond the
    // basic plane, ...) would end the name early and break the statement.
    for (QChar& c : name)
        if (!TSqlTemplate::IsParamNameChar(c))
            c = QLatin1Char('_');
    return (QStringLiteral("p_") + name).left(28) + QStringLiteral("_0");
}

QString TSqlCreator::SuccessorName(const QString& name) {
    const QString kept = name.left(26);
    int counter = 1;
    if (name.size() > 26) {
        const QString rest = name.mid(26);
        if (rest.startsWith(QLatin1Char('_'))) {
            qsizetype end = 1;
            while (end < rest.size() && rest.at(end).isDigit() && rest.at(end).unicode() < 128)
                ++end;
            bool ok = false;
            const int n = rest.mid(1, end - 1).toInt(&ok);
            if (ok)
                counter = n + 1;
        }
    }
    return kept + QLatin1Char('_') + QStringLiteral("%1").arg(counter, 3, 10, QLatin1Char('0'));
}

QString TSqlCreator::TypedParam(const TColumnFacts& column, const QString& paramName) const {
    if (column.TypeText.isEmpty() || IsCharacterOrBinaryType(column.Type))
        return QLatin1Char(':') + paramName;
    if (column.Lob)
        return FHelper->GetTypedLobParam(paramName, column.TypeText);
    return FHelper->GetTypedParam(paramName, column.TypeText);
}

QString TSqlCreator::DateParam(const TColumnFacts& column, const QString& paramName) const {
    if (!FHelper->NeedStringToDateFunction())
        return TypedParam(column, paramName);
    QString format = FTableStruct->DateFormatParser()->FormatNameOfDisplay(column.DateFormat).trimmed();
    if (format.isEmpty() || format.toLower() == QStringLiteral("auto detect"))
        return TypedParam(column, paramName);
    if (format.contains(QStringLiteral("ParamName")))
        return format.replace(QStringLiteral("ParamName"), QLatin1Char(':') + paramName);
    const TFieldType type = column.Type == ftUnknown ? ftDateTime : column.Type;
    return FHelper->GetStringToDateFunction(type) + QStringLiteral("(:") + paramName + QStringLiteral(",'") +
           format + QStringLiteral("')");
}

void TSqlCreator::Prepare() {
    RequireHelper();
    TTableStruct& table = *FTableStruct;
    table.DateFormatParser()->ClearCaches();

    const QStringList& names = table.FieldNames;
    FColumns.assign(size_t(names.size()), TColumnFacts());
    ParamNames.clear();
    FParamIndex.clear();
    QSet<QString> taken; // parameter names compare without letter case, as the access layer's do
    for (qsizetype i = 0; i < names.size(); ++i) {
        QString p = ParamNameOf(names.at(i));
        while (taken.contains(CaseKey(p)))
            p = SuccessorName(p);
        taken.insert(CaseKey(p));
        ParamNames << p;
        FParamIndex.insert(p, int(i));
    }

    DateFields.clear();
    NumberFields.clear();
    LobFields.clear();
    HasBinaryLob = false;
    QSet<QString> dates;
    QSet<QString> numbers;
    const bool typed = !table.FieldDataTypes().isEmpty();
    if (!typed) {
        DateFields = table.DateFormats.Names();
        NumberFields = !NumberFieldNames.isEmpty() ? NumberFieldNames : table.NumericFields;
        for (const QString& name : DateFields)
            dates.insert(CaseKey(name));
        for (const QString& name : NumberFields)
            numbers.insert(CaseKey(name));
    }
    for (qsizetype i = 0; i < names.size(); ++i) {
        TColumnFacts& c = FColumns[size_t(i)];
        c.Name = names.at(i);
        c.Type = table.FieldDataTypeOf(c.Name).value_or(ftUnknown);
        c.TypeText = table.FieldDBTypes.Value(c.Name);
        c.DateFormat = table.DateFormats.Value(c.Name);
        c.NullIf = table.NullTexts.Value(c.Name);
        if (typed) {
            if (IsDateTimeFieldType(c.Type)) {
                c.Date = true;
                DateFields << c.Name;
            } else if (IsNumberFieldType(c.Type)) {
                c.Number = true;
                NumberFields << c.Name;
            } else if (IsLargeObjectFieldType(c.Type)) {
                c.Lob = true;
                LobFields << c.Name;
                if (IsBinaryFieldType(c.Type))
                    HasBinaryLob = true;
            }
        } else {
            c.Date = dates.contains(CaseKey(c.Name));
            c.Number = !c.Date && numbers.contains(CaseKey(c.Name));
        }
    }

    FNumberFormats.assign(FColumns.size(), nfUndefined);

    ParamTexts.clear();
    for (size_t i = 0; i < FColumns.size(); ++i) {
        const TColumnFacts& c = FColumns[i];
        const QString& p = ParamNames.at(qsizetype(i));
        ParamTexts << (c.Date ? DateParam(c, p) : TypedParam(c, p));
    }
    FPrepared = true;
}

QString TSqlCreator::GetQualifiedTableName() const {
    RequireHelper();
    return FHelper->QualifiedName(FTableStruct->SchemaName, FTableStruct->TableName);
}

QString TSqlCreator::QuotedNames() const {
    QStringList quoted;
    for (const TColumnFacts& c : FColumns)
        quoted << FHelper->QuoteName(c.Name);
    return quoted.join(QLatin1Char(','));
}

QString TSqlCreator::GetInsertSql() {
    EnsurePrepared();
    return QStringLiteral("insert into ") + GetQualifiedTableName() + QStringLiteral(" (") + QuotedNames() +
           QStringLiteral(") ") + QStringLiteral("\r\n") + QStringLiteral("  values (") +
           ParamTexts.join(QLatin1Char(',')) + QStringLiteral(") ");
}

QString TSqlCreator::GetPreparedInsertSql() {
    Prepare();
    QStringList markers;
    for (const QString& p : ParamNames)
        markers << QLatin1Char(':') + p;
    return QStringLiteral("insert into ") + GetQualifiedTableName() + QStringLiteral(" (") + QuotedNames() +
           QStringLiteral(") ") + QStringLiteral("\r\n") + QStringLiteral("  values (") +
           markers.join(QLatin1Char(',')) + QStringLiteral(") ");
}

bool TSqlCreator::IsUpdateOrUpsert() const {
    return FTableStruct && TTableStruct::LoadTypeNeedsKey(FTableStruct->LoadType);
}

QStringList TSqlCreator::SplitKeyList(const QString& text) {
    QStringList names;
    QString name;
    bool quoted = false; // the name was written in quotes or brackets: its blanks are its own
    const qsizetype n = text.size();
    const auto finish = [&] {
        const QString trimmed = quoted ? name : name.trimmed();
        if (!trimmed.isEmpty())
            names << trimmed;
        name.clear();
        quoted = false;
    };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == QLatin1Char(',')) {
            finish();
            ++i;
            continue;
        }
        if ((c == QLatin1Char('"') || c == QLatin1Char('[')) && name.trimmed().isEmpty()) {
            const QChar close = c == QLatin1Char('"') ? QLatin1Char('"') : QLatin1Char(']');
            QString inner;
            qsizetype k = i + 1;
            bool closed = false;
            while (k < n) {
                if (text.at(k) == close) {
                    if (k + 1 < n && text.at(k + 1) == close) {
                        inner += close;
                        k += 2;
                        continue;
                    }
                    closed = true;
                    ++k;
                    break;
                }
                inner += text.at(k++);
            }
            if (closed) {
                // Only blanks may follow the closing quote before the next comma.
                qsizetype after = k;
                while (after < n && text.at(after).isSpace())
                    ++after;
                if (after == n || text.at(after) == QLatin1Char(',')) {
                    name = inner;
                    quoted = true;
                    i = after;
                    continue;
                }
            }
        }
        name += c;
        ++i;
    }
    finish();
    return names;
}

QStringList TSqlCreator::KeyColumns() const {
    RequireHelper();
    const QString key = FTableStruct->UpdateKey.trimmed();
    if (key.isEmpty())
        return {};
    const QStringList& columns = FTableStruct->FieldNames;
    const auto column = [&columns](const QString& name) -> QString {
        for (const QString& c : columns)
            if (c.compare(name, Qt::CaseInsensitive) == 0)
                return c;
        return {};
    };
    // A key that names one column as a whole stays that column, whatever it holds (a comma, blanks).
    const QString whole = column(key);
    if (!whole.isEmpty())
        return {whole};
    const QStringList names = SplitKeyList(key);
    QStringList result;
    for (const QString& name : names) {
        const QString c = column(name);
        if (c.isEmpty()) {
            if (names.size() <= 1)
                throw Exception(QStringLiteral("The update key ") + key +
                                QStringLiteral(" is not a column of the destination table ") +
                                GetQualifiedTableName() + QStringLiteral("; no row was written."));
            throw Exception(QStringLiteral("The update key ") + key + QStringLiteral(" names ") + name +
                            QStringLiteral(", which is not a column of the destination table ") +
                            GetQualifiedTableName() + QStringLiteral("; no row was written."));
        }
        if (!result.contains(c))
            result << c;
    }
    if (result.isEmpty())
        throw Exception(QStringLiteral("The update key ") + key +
                        QStringLiteral(" is not a column of the destination table ") + GetQualifiedTableName() +
                        QStringLiteral("; no row was written."));
    return result;
}

void TSqlCreator::CheckUpdateKey() const {
    RequireHelper();
    if (!IsUpdateOrUpsert())
        return;
    if (FTableStruct->UpdateKey.trimmed().isEmpty())
        throw Exception(QStringLiteral("The load type ") + FTableStruct->LoadType +
                        QStringLiteral(" needs an update key, and none is set; no row was written to ") +
                        GetQualifiedTableName() + QStringLiteral("."));
    const QStringList keys = KeyColumns();
    if (FTableStruct->LoadType.toLower() == QStringLiteral("update") &&
        keys.size() >= FTableStruct->FieldNames.size())
        throw Exception(QStringLiteral("The load type Update has no column to set besides the update key ") +
                        FTableStruct->UpdateKey.trimmed() + QStringLiteral(" in the destination table ") +
                        GetQualifiedTableName() + QStringLiteral("; no row was written."));
}

QString TSqlCreator::GetUpdateSql() {
    EnsurePrepared();
    CheckUpdateKey();
    const QStringList keys = KeyColumns();
    QStringList sets;
    QStringList keyColumns;
    QStringList keyValues;
    for (const QString& key : keys)
        for (size_t i = 0; i < FColumns.size(); ++i)
            if (FColumns[i].Name == key) {
                keyColumns << FHelper->QuoteName(key);
                keyValues << ParamTexts.at(qsizetype(i));
                break;
            }
    for (size_t i = 0; i < FColumns.size(); ++i)
        if (!keys.contains(FColumns[i].Name))
            sets << FHelper->QuoteName(FColumns[i].Name) + QLatin1Char('=') + ParamTexts.at(qsizetype(i));
    return QStringLiteral("update ") + GetQualifiedTableName() + QStringLiteral(" set ") +
           sets.join(QLatin1Char(',')) + QStringLiteral("\r\n") + QStringLiteral("where ") +
           FHelper->KeyCondition(keyColumns, keyValues) + QLatin1Char(' ');
}

QStringList TSqlCreator::GetUpsertStatements() {
    EnsurePrepared();
    CheckUpdateKey();
    QStringList names;
    for (const TColumnFacts& c : FColumns)
        names << c.Name;
    return FHelper->GetUpsertStatements(FTableStruct->SchemaName, FTableStruct->TableName, KeyColumns(), names,
                                        ParamTexts);
}

QString TSqlCreator::GetUpsertSql() {
    return GetUpsertStatements().join(QStringLiteral(";\r\n"));
}

QStringList TSqlCreator::GetWriteStatements() {
    Prepare();
    const QString load = FTableStruct->LoadType.toLower();
    if (load == QStringLiteral("update"))
        return {GetUpdateSql()};
    if (load == QStringLiteral("upsert"))
        return GetUpsertStatements();
    return {GetInsertSql()};
}

QString TSqlCreator::GetWriteSql() {
    return GetWriteStatements().join(QStringLiteral(";\r\n"));
}

QString TSqlCreator::GetTruncateSql() const {
    return QStringLiteral("truncate table ") + GetQualifiedTableName();
}

QString TSqlCreator::GetDeleteSql() const {
    return QStringLiteral("delete from ") + GetQualifiedTableName();
}

QString TSqlCreator::ParseNumber(int index, const QString& text, const QString& target) {
    const TColumnFacts& c = Column(index);
    TNumberFormat& format = FNumberFormats[size_t(index)];
    if (format == nfUndefined) {
        format = FNumberParser.ClassifyNumber(text);
        TLog::Global().Debug(QStringLiteral("In TSqlCreator.ParseNumber, ") + c.Name +
                             QStringLiteral(" => ") + NumberFormatName(format));
    }
    // Plain digits come back unchanged from the normal format's statement-text rewrite.
    if (format == nfNormal && target != TNumberFormatParser::TargetDB && TSqlLiteralRules::IsPlainNumberText(text))
        return text;
    return FNumberParser.ConvertNumber(text, format, target);
}

std::optional<QString> TSqlCreator::IsoDateText(const QString& value, TFieldType fieldType) const {
    TSQLTimeStamp stamp;
    const bool parsed = TSQLTimeStamp::Parse(value, stamp);
    if (!parsed && !UTimeText::IsIsoDateTimeText(value))
        return std::nullopt;
    const TDateFormatParser* parser = FTableStruct->DateFormatParser();
    if (parser->ReadsIsoText(stamp.HasOffset, fieldType))
        return value;
    // An offset the column cannot keep is removed, as the date rules remove a time zone: the local
    // date and time stay.
    if (parsed && parser->ReadsIsoText(false, fieldType)) {
        stamp.HasOffset = false;
        return stamp.ToText(stamp.FractionDigits);
    }
    return std::nullopt;
}

QString TSqlCreator::GetDateText(int index, const QString& value) {
    if (const std::optional<QString> iso = IsoDateText(value, GetFieldType(index)))
        return *iso;
    return FTableStruct->DateFormatParser()->PrepareDateText(value, Column(index).DateFormat);
}

QString TSqlCreator::GetNeutralDateText(int index, const QString& value) {
    return NeutralDateText(index, GetDateText(index, value));
}

QString TSqlCreator::NeutralDateText(int index, const QString& dateText) const {
    const TColumnFacts& c = Column(index);
    return FHelper->NeutralDateText(dateText, c.Type, c.TypeText);
}

bool TSqlCreator::LiteralNeedsTypedExpression(int index) const {
    const TColumnFacts& c = Column(index);
    if (c.Date && FHelper->NeedStringToDateFunction())
        return true;
    return FHelper->LiteralNeedsTypedExpression(c.Type, c.TypeText);
}

QString TSqlCreator::GetDateText(const QString& fieldName, const QString& value) {
    RequireHelper();
    if (const std::optional<QString> iso = IsoDateText(value, FTableStruct->FieldDataTypeOf(fieldName).value_or(ftUnknown)))
        return *iso;
    return FTableStruct->DateFormatParser()->PrepareDateText(value,
                                                             FTableStruct->DateFormats.Value(fieldName));
}

bool TSqlCreator::IsNullIfValue(int index, const QString& value) const {
    const QString& nullIf = Column(index).NullIf;
    return !nullIf.isEmpty() && value.compare(nullIf, Qt::CaseInsensitive) == 0;
}

bool TSqlCreator::IsNullMarker(int index, const QString& value) const {
    if (IsNullIfValue(index, value))
        return true;
    if (value != QLatin1String("null") && value != QLatin1String("(null)"))
        return false;
    const TColumnFacts& c = Column(index);
    return c.Date || c.Number || c.Type == ftBoolean || IsBinaryFieldType(c.Type);
}

bool TSqlCreator::IsNullIfValue(const QString& fieldName, const QString& value) const {
    if (!FTableStruct)
        return false;
    const QString nullIf = FTableStruct->NullTexts.Value(fieldName);
    return !nullIf.isEmpty() && value.compare(nullIf, Qt::CaseInsensitive) == 0;
}

bool TSqlCreator::IsNullDateValue(int index, const QString& text) const {
    return IsDateTimeSource(index) ? TSqlLiteralRules::IsEmptyDateMarker(text) : TSqlLiteralRules::IsNullDateText(text);
}

bool TSqlCreator::HasTypeText(const QString& typeText) const {
    if (!FTableStruct)
        return false;
    for (const QString& name : FTableStruct->FieldNames)
        if (FTableStruct->FieldDBTypes.Value(name).compare(typeText, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool TSqlCreator::KeepsValueTypes(int index) const {
    return FHelper && FHelper->KeepsValueTypes(Column(index).TypeText);
}

void TSqlCreator::WarnUntypedValueColumns(const QList<bool>& sourceColumns) const {
    if (!FTableStruct || !FHelper)
        return;
    const QStringList& names = FTableStruct->FieldNames;
    for (qsizetype i = 0; i < names.size(); ++i)
        if (FHelper->KeepsValueTypes(FTableStruct->FieldDBTypes.Value(names.at(i))) && !sourceColumns.value(i, false))
            TLog::Global().Warn(QStringLiteral("The column %1 keeps the type of each value (%2), but its source gives "
                                               "none: its values are written as text.")
                                    .arg(FHelper->QuoteName(names.at(i)), FTableStruct->FieldDBTypes.Value(names.at(i))));
}

QString TSqlCreator::Literal(int index, const QString& value, bool isNull, bool& wholeExpression,
                             const QString& valueType) {
    const TColumnFacts& c = Column(index);
    wholeExpression = false;
    if (isNull || IsNullMarker(index, value)) {
        wholeExpression = c.Date;
        return QStringLiteral("null");
    }
    if (!valueType.isEmpty() && FHelper->KeepsValueTypes(c.TypeText)) {
        const QString typed = FHelper->GetTypedValueLiteral(valueType, value);
        if (!typed.isEmpty()) {
            wholeExpression = true;
            return typed;
        }
    }
    const QString& v = value;
    if (c.Date) {
        QString text = v;
        text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (IsNullDateValue(index, text.toLower().trimmed())) {
            wholeExpression = true;
            return QStringLiteral("null");
        }
        return FHelper->GetStringLiteral(GetNeutralDateText(index, text));
    }
    if (c.Type == ftBoolean) {
        if (value.isEmpty())
            return QStringLiteral("null");
        const QString number = ParseNumber(index, value, TNumberFormatParser::TargetSQL);
        bool ok = false;
        const qint64 whole = number.toLongLong(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(number));
        return QString::number(whole);
    }
    if (c.Number) {
        QString text = v;
        text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        const QString t = text.toLower().trimmed();
        if (TSqlLiteralRules::IsNullNumberWord(t))
            return QStringLiteral("null");
        if (t.contains(QLatin1Char('(')))
            text = TSqlLiteralRules::InsideParentheses(t);
        const QString number = ParseNumber(index, text, TNumberFormatParser::TargetSQL);
        if (!TSqlLiteralRules::IsNumberLiteral(number))
            throw EConvertError(QStringLiteral("'%1' is not a valid number").arg(value));
        if (FHelper->IsSinglePrecisionType(c.TypeText)) {
            // A single-precision column takes its text as the nearest float. The shortest text of the
            // largest float ("3.4028235E+38") lies just above it as a double, which the server refuses to
            // narrow; the float's exact value is written instead.
            float single = 0;
            bool ok = false;
            const double asDouble = number.toDouble(&ok);
            if (ok && ReadSingle(number, single) && std::isfinite(single) && !(std::fabs(asDouble) <= FLT_MAX))
                return DoubleToText(double(single));
        }
        return number;
    }
    if (IsBinaryFieldType(c.Type)) {
        QByteArray bytes;
        if (!HexToBytes(v.trimmed(), bytes))
            throw EConvertError(
                QStringLiteral("'%1' is not a valid hexadecimal binary value").arg(v.left(100)));
        return FHelper->GetBinaryLiteral(bytes);
    }
    return FHelper->GetStringLiteral(v);
}

TSqlTemplate TSqlCreator::MakeTemplate(const QString& statement) const {
    return TSqlTemplate::Cut(statement, FParamIndex, ParamTexts);
}

QString TSqlCreator::ReplaceParamWithLiteral(const QString& statement, int index, const QString& value,
                                             bool isNull) {
    EnsurePrepared();
    bool whole = false;
    const QString literal = Literal(index, value, isNull, whole);
    const TSqlTemplate parts = MakeTemplate(statement);
    QStringList literals;
    std::vector<bool> wholeExpression(FColumns.size(), false);
    std::vector<bool> hasLiteral(FColumns.size(), false);
    for (size_t k = 0; k < FColumns.size(); ++k)
        literals << QString();
    literals[index] = literal;
    wholeExpression[size_t(index)] = whole;
    hasLiteral[size_t(index)] = true;
    return parts.Render(literals, wholeExpression, hasLiteral);
}
