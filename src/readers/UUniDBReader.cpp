#include "readers/UUniDBReader.h"

#include "db/UDBHelper.h"
#include "db/UDBObjectFactory.h"
#include "db/UUniConnection.h"
#include "db/UUniError.h"
#include "db/UUniQuery.h"
#include "db/UUniScript.h"
#include "log/ULog.h"
#include "parsing/UTimeText.h"

#include <QRegularExpression>

namespace {
constexpr int kOpenFetchRows = 50;

QString TwoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}
} // namespace

TUniDBReader::TUniDBReader()
    : FQuery(std::make_unique<TUniQuery>()), FScript(std::make_unique<TUniScript>()) {
    FQuery->TrimFixedChar = false;
    FQuery->UniDirectional = true;
    FQuery->FetchRows = kOpenFetchRows;
    FQuery->QueryRecCount = true;
    FQuery->ParamCheck = false;
    FScript->DataSet = FQuery.get();
    FScript->OnError = [](TUniScript&, const EUniError& error, const QString& statement,
                          TUniScript::TErrorAction& action) {
        TLog::Global().Debug(QStringLiteral("Script Error: ") + statement + QStringLiteral("\r\n") +
                             error.Message());
        TLog::GetLogger(QStringLiteral("cmdline"))
            .Error(QStringLiteral("Run sql error: ") + statement + QStringLiteral("\r\n") + error.Message());
        // A source that cannot be read fails the item with the server's message; going on would copy
        // nothing and report the item as a success.
        action = TUniScript::TErrorAction::Fail;
    };
}

TUniDBReader::~TUniDBReader() {
    FScript->DataSet = nullptr;
    FQuery.reset();
    FScript.reset();
    FHelper.reset();
}

TUniConnection* TUniDBReader::Connection() const {
    return FQuery->Connection();
}

void TUniDBReader::SetConnection(TUniConnection* connection) {
    FQuery->SetConnection(connection);
    FScript->Connection = connection;
    FQuery->SpecificOptions.SetValue(QStringLiteral("FetchAll"), QStringLiteral("False"));
    FQuery->QueryRecCount = true;
    FHelper = connection ? TDBObjectFactory::NewDBHelper(connection->ProviderName) : nullptr;
}

void TUniDBReader::SetFetchRows(int rows) {
    FQuery->FetchRows = rows;
}

int TUniDBReader::GetFetchRows() const {
    return FQuery->FetchRows;
}

void TUniDBReader::ConfigureQuery(TUniQuery& query) const {
    query.TrimFixedChar = false;
    query.FetchRows = kOpenFetchRows;
    query.ParamCheck = false;
    query.QueryRecCount = FQuery->QueryRecCount;
    query.SetConnection(FQuery->Connection());
    query.SpecificOptions.SetValue(QStringLiteral("FetchAll"), QStringLiteral("False"));
}

void TUniDBReader::FillFieldNames() {
    if (FieldNames.isEmpty() && FQuery->Active())
        FieldNames = FQuery->FieldNames();
}

void TUniDBReader::Open() {
    TLogger& log = TLog::Global();
    log.Debug(QStringLiteral("TUniDBReader.Open"));
    log.Debug(Sql);
    FQuery->Close();
    auto fresh = std::make_unique<TUniQuery>();
    ConfigureQuery(*fresh);
    FScript->DataSet = fresh.get();
    FQuery = std::move(fresh);
    const QString lower = Sql.toLower();
    FQuery->UniDirectional = !lower.contains(QStringLiteral("declare "));
    FQuery->QueryRecCount =
        !(lower.contains(QStringLiteral(" pivot")) || lower.contains(QStringLiteral(" unpivot")));
    FScript->Connection = FQuery->Connection();
    FScript->SQL = Sql;
    FPendingCountSql.clear();
    FScript->Execute();
    FillFieldNames();
    ReadValueTypes();
    CountRows();
    RecordIndex = 1;
    FResultSetsChecked = false;
}

void TUniDBReader::ReadValueTypes() {
    FValueTypeColumns.clear();
    if (!FHelper || SourceKind != QStringLiteral("Table") || !FQuery->Active())
        return;
    const int count = FQuery->FieldCount();
    std::vector<int> columns(size_t(count), -1);
    QStringList expressions;
    for (int i = 0; i < count; ++i) {
        const TUniField& field = *FQuery->Fields(i);
        const QString expression = FHelper->GetValueTypeExpression(
            QStringLiteral("bw_v.") + FHelper->QuoteExactName(field.FieldName()), field.TypeName());
        if (expression.isEmpty())
            continue;
        columns[size_t(i)] = count + int(expressions.size());
        expressions << expression;
    }
    if (expressions.isEmpty())
        return;
    // The table's select as a derived table: its columns are the table's, each named once.
    const QString sql = QStringLiteral("select bw_v.*,") + expressions.join(QLatin1Char(',')) +
                        QStringLiteral(" from (") + Sql + QStringLiteral(") bw_v");
    TLog::Global().Debug(QStringLiteral("TUniDBReader.Open with the types of the values: ") + sql);
    FQuery->Close();
    FScript->SQL = sql;
    FScript->Execute();
    FValueTypeColumns = std::move(columns);
}

void TUniDBReader::WarnIgnoredResultSets() {
    if (FResultSetsChecked || !FQuery->Active() || !FQuery->Eof())
        return;
    FResultSetsChecked = true;
    // A procedure with several SELECTs, or a script with several statements that return rows: one
    // result set is copied (the first result of the statement, the last statement's result).
    const int ignored = FQuery->FurtherResultSets() + FScript->DroppedResultSets();
    if (ignored > 0)
        TLog::Global().Warn(QStringLiteral("The source returned %1 further result set(s) that were ignored: only one "
                                           "result set is copied.")
                                .arg(ignored));
}

bool TUniDBReader::RecordCountIsWhole() const {
    // The access layer's record count is the number of all rows only when it counted them at open (a
    // statement that begins with SELECT or WITH, with the count switched on) or keeps every row; a
    // forward-only result otherwise answers the rows fetched so far, which would end the copy early.
    if (!FQuery->Active())
        return false;
    if (!FQuery->UniDirectional)
        return true;
    return FQuery->QueryRecCount && TUniQuery::ReturnsRows(FQuery->SQL());
}

void TUniDBReader::CountRows() {
    if (FHelper && FHelper->CanUseRecordCount(Connection(), Sql) && RecordCountIsWhole()) {
        try {
            TotalRows = int(FQuery->RecordCount());
            return;
        } catch (const Exception&) {
            // The count statement below decides.
        }
    }
    CountStatementRows();
}

int TUniDBReader::GetTotalRows() const {
    if (!FPendingCountSql.isEmpty()) {
        // The count a table's sample left: it is the reader's state, asked for through a const view.
        auto* self = const_cast<TUniDBReader*>(this);
        const QString sample = self->Sql;
        self->Sql = FPendingCountSql;
        self->FPendingCountSql.clear();
        self->CountStatementRows();
        self->Sql = sample;
    }
    return TotalRows;
}

bool TUniDBReader::IsTotalUnknown() const {
    return GetTotalRows() < 0;
}

void TUniDBReader::CountStatementRows() {
    const QString sql = QStringLiteral("select count(1) from (") + Sql + QStringLiteral(") a");
    try {
        TUniQuery count;
        count.ParamCheck = false;
        count.UniDirectional = true;
        count.SetConnection(Connection());
        count.SetSQL(sql);
        count.Open();
        TotalRows = count.Eof() ? 0 : count.Fields(0)->AsInteger();
    } catch (const Exception& error) {
        TLog::Global().Debug(QStringLiteral("count query error: ") + sql + QStringLiteral("\r\n") +
                             error.Message());
        TotalRows = -1;
    }
}

void TUniDBReader::OpenFirst(int count) {
    // A table's sample reads its first rows too: the whole table opened for a sample of ten rows is
    // read to its end anyway when the sample closes it (FreeTDS drains a result that is closed early),
    // so every copy read its source twice. The table's count stays the count of all its rows.
    const bool table = SourceKind != QStringLiteral("Query");
    const QString whole = Sql;
    if (FHelper)
        Sql = FHelper->LimitRows(Sql, count);
    TLogger& log = TLog::Global();
    log.Debug(QStringLiteral("TUniDBReader.OpenFirst"));
    FResultSetsChecked = true;
    log.Debug(Sql);
    FQuery->Close();
    FQuery->UniDirectional = true;
    FQuery->ParamCheck = false;
    FQuery->SetSQL(Sql);
    FPendingCountSql.clear();
    {
        // The first rows of a table are not counted: its total is the count of the whole table.
        struct TRestoreCount {
            TUniQuery& Query;
            const bool Counts;
            ~TRestoreCount() { Query.QueryRecCount = Counts; }
        } restore{*FQuery, FQuery->QueryRecCount};
        if (table && FHelper)
            FQuery->QueryRecCount = false;
        try {
            FQuery->Open();
        } catch (const Exception& error) {
            if (error.Message().trimmed() == QStringLiteral("Invalid expression"))
                FQuery->Open();
            else if (table)
                throw; // A table that cannot be read is reported now, as its whole-table open did.
            // Other errors of a query leave the sample empty; `Open` reports them when the copy runs.
        }
    }
    FillFieldNames();
    if (table && FHelper) {
        TotalRows = 0;
        FPendingCountSql = whole;
    } else {
        CountRows();
    }
}

void TUniDBReader::GotoIndex(int index) {
    TLog::Global().Debug(QStringLiteral("TUniDBReader.GotoIndex, param index: ") + QString::number(index) +
                         QStringLiteral(", self index: ") + QString::number(RecordIndex) +
                         QStringLiteral(", RecNo: ") + QString::number(FQuery ? FQuery->RecNo() : 0));
    if (index == 1 && RecordIndex != 1) {
        if (!FQuery)
            throw Exception(QStringLiteral("Query is nil"));
        if (!FQuery->Active())
            throw Exception(QStringLiteral("Query is not active"));
        if (FQuery->Eof())
            throw Exception(QStringLiteral("Query is end"));
    }
    while (RecordIndex < index)
        Next();
}

bool TUniDBReader::HasNext() {
    if (FQuery->Active() && !FQuery->Eof())
        return true;
    WarnIgnoredResultSets();
    return false;
}

void TUniDBReader::Next() {
    ++RecordIndex;
    if (FQuery->Active() && !FQuery->Eof())
        FQuery->Next();
}

void TUniDBReader::Close() {
    FieldNames.clear();
    FValueTypeColumns.clear();
    FPendingCountSql.clear();
    FQuery->Close();
    TotalRows = 0;
}

QString TUniDBReader::GetFieldName(int index) const {
    if (FQuery->Active())
        return FQuery->Fields(index)->FieldName();
    return FieldNames.value(index);
}

QString TUniDBReader::GetValue(int index) {
    return ValueText(*FQuery->Fields(index));
}

QString TUniDBReader::FilteredValue(int index) {
    return ValueText(*FQuery->Fields(index));
}

bool TUniDBReader::IsNull(int index) {
    return FQuery->Fields(index)->IsNull();
}

bool TUniDBReader::HasValueTypes(int index) {
    return index >= 0 && size_t(index) < FValueTypeColumns.size() && FValueTypeColumns[size_t(index)] >= 0;
}

QString TUniDBReader::GetValueType(int index) {
    if (!HasValueTypes(index) || !FQuery->Active())
        return {};
    const TUniField& description = *FQuery->Fields(FValueTypeColumns[size_t(index)]);
    return description.IsNull() ? QString() : FHelper->ValueTypeText(description.AsString());
}

bool TUniDBReader::IsDateTimeColumn(int index) {
    return FQuery->Active() && index >= 0 && index < FQuery->FieldCount() &&
           IsDateTimeFieldType(FQuery->Fields(index)->DataType());
}

QString TUniDBReader::ValueText(const TUniField& field) {
    if (field.IsNull())
        return {};
    const TFieldType type = field.DataType();
    if (IsBinaryFieldType(type))
        return BytesToHex(field.AsBytes());
    if (IsDateTimeFieldType(type))
        return IsoDateTimeText(field.AsString());
    return field.AsString();
}

QString TUniDBReader::IsoDateTimeText(const QString& text) {
    if (UTimeText::IsIsoDateTimeText(text))
        return text;
    TSQLTimeStamp stamp;
    if (!TSQLTimeStamp::Parse(text, stamp))
        return text;
    const QString t = text.trimmed();
    const bool timeOnly = t.size() >= 5 && t.at(2) == QLatin1Char(':');
    const bool hasTime =
        timeOnly || (t.size() > 13 && (t.at(10) == QLatin1Char(' ') || t.at(10) == QLatin1Char('T')) &&
                     t.at(13) == QLatin1Char(':'));
    QString result;
    result.reserve(36);
    if (!timeOnly)
        result += QStringLiteral("%1-%2-%3")
                      .arg(stamp.Year, 4, 10, QLatin1Char('0'))
                      .arg(TwoDigits(stamp.Month), TwoDigits(stamp.Day));
    if (hasTime) {
        if (!result.isEmpty())
            result += QLatin1Char(' ');
        result += TwoDigits(stamp.Hour) + QLatin1Char(':') + TwoDigits(stamp.Minute) + QLatin1Char(':') +
                  TwoDigits(stamp.Second);
        if (stamp.FractionDigits > 0)
            result +=
                QLatin1Char('.') +
                QStringLiteral("%1").arg(stamp.Fraction, 9, 10, QLatin1Char('0')).left(stamp.FractionDigits);
    }
    if (stamp.HasOffset) {
        const int minutes = std::abs(stamp.OffsetMinutes);
        result += QStringLiteral(" ") + QLatin1Char(stamp.OffsetMinutes < 0 ? '-' : '+') +
                  TwoDigits(minutes / 60) + QLatin1Char(':') + TwoDigits(minutes % 60);
    }
    return result;
}
