#include "session/UTableSourceOptions.h"

#include "db/UDBHelper.h"
#include "db/UDBObjectFactory.h"
#include "readers/UDBReader.h"
#include "session/UDBConvertObjectFactory.h"
#include "session/USessionDatabases.h"
#include "session/USessionValueText.h"
#include "session/USourceSchemaOptions.h"
#include "session/USourceTableOptions.h"
#include "table/UDBTableStruct.h"

TTableSourceOptions::TTableSourceOptions()
    : FSchema(std::make_unique<TSourceSchemaOptions>()), FTable(std::make_unique<TSourceTableOptions>()) {
    FTable->SourceSchema = FSchema->SourceSchema;
    ResetTableStruct();
}

TTableSourceOptions::~TTableSourceOptions() = default;

TDBHelper& TTableSourceOptions::DBHelper() {
    const QString type = USessionDatabases::RequireSourceDB().DBType();
    if (!FDBHelper || FDBHelperType != type) {
        FDBHelper = TDBObjectFactory::NewDBHelper(type);
        FDBHelperType = type;
    }
    return *FDBHelper;
}

TDBTableStruct* TTableSourceOptions::DBTableStruct() const {
    return static_cast<TDBTableStruct*>(TableStruct());
}

std::unique_ptr<TTableStruct> TTableSourceOptions::CreateTableStruct() {
    return std::make_unique<TDBTableStruct>();
}

void TTableSourceOptions::SaveToIni(TIniFile& file, const QString& section) {
    TSourceOptions::SaveToIni(file, section);
    FSchema->SaveToIni(file, section);
    FTable->SaveToIni(file, section);
}

void TTableSourceOptions::LoadFromIni(const TIniFile& file, const QString& section) {
    TSourceOptions::LoadFromIni(file, section);
    FSchema->LoadFromIni(file, section);
    FTable->LoadFromIni(file, section);
    FTable->SourceSchema = FSchema->SourceSchema;
    FTable->ShowViews = FSchema->ShowViews;
}

bool TTableSourceOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TTableSourceOptions*>(&other);
    return o && TSourceOptions::SameAs(other) && FSchema->SameAs(*o->FSchema) && FTable->SameAs(*o->FTable);
}

QString TTableSourceOptions::GetDescription() const {
    return TSourceOptions::GetDescription() + QStringLiteral("\r\nSource Field DB Type:\r\n") +
           TableStruct()->FieldDBTypes.Text();
}

std::unique_ptr<TDataReader> TTableSourceOptions::CreateReader() {
    return USessionDatabases::RequireSourceConvertFactory().NewReader();
}

void TTableSourceOptions::PrepareTableReader(const QString& sql) {
    std::unique_ptr<TDataReader> reader = CreateReader();
    auto* dbReader = static_cast<TDBReader*>(reader.get());
    dbReader->SourceKind = QStringLiteral("Table");
    dbReader->SchemaName = GetSchemaName();
    dbReader->TableName = GetTableName();
    dbReader->Sql = sql;
    ItemName = GetTableName();
    ItemLabel = ItemName;
    SetReader(std::move(reader));
}

void TTableSourceOptions::PrepareReader() {
    PrepareTableReader(GetSelectSql());
}

void TTableSourceOptions::PreparePreviewReader() {
    PrepareTableReader(QStringLiteral("select * from ") + DBHelper().QualifiedName(GetSchemaName(), GetTableName()));
}

void TTableSourceOptions::FillTableStruct() {
    TDBTableStruct& s = *DBTableStruct();
    s.Clear();
    s.SetDatabase(&USessionDatabases::RequireSourceDB());
    s.SchemaName = GetSchemaName();
    s.TableName = GetTableName();
    s.FillStruct();
    if (!Columns.isEmpty())
        s.SetFieldNames(GetSelectedColumnNames());
}

QString TTableSourceOptions::GetSourceText() const {
    const QString table = GetSchemaName().isEmpty() ? GetTableName() : GetSchemaName() + QLatin1Char('.') + GetTableName();
    return QStringLiteral("DB: ") + USessionDatabases::DatabaseName(USessionDatabases::SourceDB()) +
           QStringLiteral(", Table: ") + table;
}

QString TTableSourceOptions::GetTableName() const {
    return FTable->SourceTable;
}

void TTableSourceOptions::SetTableName(const QString& tableName) {
    FTable->SourceTable = tableName;
}

QString TTableSourceOptions::GetSchemaName() const {
    return FSchema->SourceSchema;
}

void TTableSourceOptions::SetSchemaName(const QString& schemaName) {
    FSchema->SourceSchema = schemaName;
    FTable->SourceSchema = schemaName;
}

bool TTableSourceOptions::HasSource() const {
    return !GetTableName().trimmed().isEmpty();
}

void TTableSourceOptions::RequireSource() const {
    if (!HasSource())
        USessionValueText::RefuseValue(QStringLiteral("SourceTable"), GetTableName(),
                                       QStringLiteral("no source table is named"));
}

QString TTableSourceOptions::GetSelectSql() {
    return QStringLiteral("select ") + DBHelper().QuoteNameList(GetSelectedColumnNames()) + QStringLiteral(" from ") +
           DBHelper().QualifiedName(GetSchemaName(), GetTableName());
}
