#include "table/UTableCreateHelper.h"

#include "db/UDBHelper.h"
#include "db/UDBObjectFactory.h"
#include "log/ULog.h"

void TTableCreateHelper::MapQueryFields(const TNameValueList& fields, const QString& destDBType,
                                        const QStringList& notNullFields) {
    TLogger& log = TLog::Global();
    NotNullFields = notNullFields;
    log.Debug(QStringLiteral("Source DB Type: Query"));
    log.Debug(fields.Text());
    FMap.SetDestDBType(destDBType);
    MappedFields.Clear();
    for (qsizetype i = 0; i < fields.Count(); ++i)
        MappedFields.SetValue(fields.Name(i), FMap.GetDBType(fields.ValueFromIndex(i)));
    QStringList lines = MappedFields.Lines();
    TDBObjectFactory::NewDBHelper(destDBType)->AdjustTypeMap(lines);
    MappedFields = TNameValueList::FromLines(lines);
    log.Debug(QStringLiteral("Dest DB Type: ") + destDBType);
    log.Debug(MappedFields.Text());
}
