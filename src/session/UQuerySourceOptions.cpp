/*
 * Describes a query on the source database as the single source item "Data" and turns it into a
 * reader, a table structure and a column wrapper. `GetStatement` cleans the stored text, and both
 * `PrepareReader` and `FillTableStruct` send that same statement, so the reader and the structure
 * agree on the result columns. `GetReader` then decides whether the copied columns need the
 * wrapper.
 */
#include "session/UQuerySourceOptions.h"

#include "db/UDBObjectFactory.h"
#include "db/USqlScriptSplitter.h"
#include "db/UUniConnection.h"
#include "db/UUniProvider.h"
#include "readers/UDBReader.h"
#include "session/UDBConvertObjectFactory.h"
#include "session/USessionDatabases.h"
#include "session/USessionValueText.h"
#include "session/USourceQueryOptions.h"
#include "table/UDBTableStruct.h"

TQuerySourceOptions::TQuerySourceOptions() : FQuery(std::make_unique<TSourceQueryOptions>()) {
    ItemName = QStringLiteral("Data");
    ItemLabel = ItemName;
    ResetTableStruct();
}

TQuerySourceOptions::~TQuerySourceOptions() = default;

TDBTableStruct* TQuerySourceOptions::DBTableStruct() const {
    // This static cast is valid because `CreateTableStruct` here makes a `TDBTableStruct`.
    return static_cast<TDBTableStruct*>(TableStruct());
}

std::unique_ptr<TTableStruct> TQuerySourceOptions::CreateTableStruct() {
    return std::make_unique<TDBTableStruct>();
}

void TQuerySourceOptions::SaveToIni(TIniFile& file, const QString& section) {
    TSourceOptions::SaveToIni(file, section);
    FQuery->SaveToIni(file, section);
}

void TQuerySourceOptions::LoadFromIni(const TIniFile& file, const QString& section) {
    TSourceOptions::LoadFromIni(file, section);
    FQuery->LoadFromIni(file, section);
}

bool TQuerySourceOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TQuerySourceOptions*>(&other);
    return o && TSourceOptions::SameAs(other) && FQuery->SameAs(*o->FQuery);
}

std::unique_ptr<TDataReader> TQuerySourceOptions::CreateReader() {
    return USessionDatabases::RequireSourceConvertFactory().NewReader();
}

QString TQuerySourceOptions::GetStatement() const {
    TSqlScriptOptions options;
    // Without a source database, connection or provider, the splitter uses default script options.
    if (const TDBObjectFactory* db = USessionDatabases::SourceDB(); db && db->Connection() && db->Connection()->Provider())
        options = db->Connection()->Provider()->ScriptOptions();
    QStringList texts;
    for (const TSqlScriptStatement& statement : TSqlScriptSplitter::Split(FQuery->Sql, options))
        texts << statement.Text;
    QString sql = texts.join(QStringLiteral("\r\n"));
    // Only one final ";" is removed, and then the blanks around the text.
    if (sql.endsWith(QLatin1Char(';')))
        sql.chop(1);
    return sql.trimmed();
}

void TQuerySourceOptions::PrepareReader() {
    std::unique_ptr<TDataReader> reader = CreateReader();
    // This is a static cast: the source conversion factory's reader is used as a `TDBReader`.
    auto* dbReader = static_cast<TDBReader*>(reader.get());
    dbReader->SourceKind = QStringLiteral("Query");
    dbReader->Sql = GetStatement();
    SetReader(std::move(reader));
}

void TQuerySourceOptions::FillTableStruct() {
    TDBTableStruct& s = *DBTableStruct();
    s.Clear();
    s.SetDatabase(&USessionDatabases::RequireSourceDB());
    s.FetchFieldNamesAndTypes(GetStatement());
    // With no positions chosen, the structure keeps every result column.
    if (!Columns.isEmpty())
        s.SetFieldNames(GetSelectedColumnNames());
}

QStringList TQuerySourceOptions::GetSelectedColumnNames() const {
    if (!SelectedColumnNames.isEmpty())
        return SelectedColumnNames;
    return TSourceOptions::GetSelectedColumnNames();
}

bool TQuerySourceOptions::CopiesAllColumnsInOrder() const {
    if (CanCompareColumnNames() && !SelectedColumnNames.isEmpty())
        return USessionValueText::TrimmedLines(SelectedColumnNames) == USessionValueText::TrimmedLines(AllColumnNames);
    return Columns.size() == AllColumnNames.size();
}

TDataReader* TQuerySourceOptions::GetReader() {
    if (CopiesAllColumnsInOrder())
        return Reader();
    // User-named columns are turned into positions again before the wrapper is built.
    if (!SelectedColumnNames.isEmpty())
        RecomputeColumnPositions();
    QStringList indexes;
    indexes.reserve(Columns.size());
    for (int position : Columns)
        indexes << QString::number(position);
    // The wrapper receives the positions as text, one per copied column, in copy order.
    return ColumnAdapter().NewReader(Reader(), indexes);
}

QString TQuerySourceOptions::GetSourceText() const {
    const QString& sql = FQuery->Sql;
    // Example: 84 characters come back whole; 85 come back as the first 80 plus " ...", 84 in all.
    return sql.size() >= 85 ? sql.left(80) + QStringLiteral(" ...") : sql;
}

bool TQuerySourceOptions::HasSource() const {
    return !GetStatement().isEmpty();
}

void TQuerySourceOptions::RequireSource() const {
    if (!HasSource())
        USessionValueText::RefuseValue(QStringLiteral("Sql"), FQuery->Sql.simplified(),
                                       QStringLiteral("no statement to read the rows from"));
}
