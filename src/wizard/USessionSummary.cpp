#include "wizard/USessionSummary.h"

#include "db/UDBObjectFactory.h"
#include "db/UDBTypeKeys.h"
#include "db/UUniConnection.h"
#include "session/UConvertSession.h"
#include "session/UConvertTypeOptions.h"
#include "session/UDestBatchDBOptions.h"
#include "session/UDestSchemaOptions.h"
#include "session/UDestSetOptions.h"
#include "session/UDestTableOptions.h"
#include "session/UNItemDestSetOptions.h"
#include "session/UNToNItemMapOptions.h"
#include "session/USchemaContainOptions.h"
#include "session/USessionDatabases.h"
#include "session/USourceOptions.h"
#include "session/USourceSetOptions.h"
#include "session/UTableDestOptions.h"

#include <QStringList>

namespace {
// What the summary needs to know of the destination, gathered once from the session's options.
struct TDestPlan {
    QString LoadType;
    QString UpdateKey;
    QString Schema;
    // The SQL file the statements go into instead of the database; empty when they go to the database.
    QString SqlFile;
    QString SqlEncoding;
    // The destination tables that exist, and those the run creates.
    QStringList Existing;
    QStringList Created;
};

TDestPlan PlanOf(const TConvertSession& session) {
    TDestPlan plan;
    const TDestSetOptions* destSet = session.DestSet();
    if (const auto* set = dynamic_cast<const TNItemDestSetOptions*>(destSet)) {
        if (const auto* container = dynamic_cast<const TSchemaContainOptions*>(set->Container())) {
            plan.LoadType = container->Batch()->LoadType;
            plan.Schema = container->Schema()->DestSchema;
        }
        if (const auto* map = dynamic_cast<const TNToNItemMapOptions*>(session.ItemMap()))
            map->PlannedDestTables(plan.Created, plan.Existing);
        return plan;
    }
    const auto* dest = destSet ? dynamic_cast<const TTableDestOptions*>(destSet->Item()) : nullptr;
    if (!dest)
        return plan;
    plan.LoadType = dest->Table()->LoadType;
    plan.UpdateKey = dest->Table()->UpdateKey;
    plan.Schema = dest->Schema()->DestSchema;
    if (dest->Table()->SavesToSqlFile()) {
        plan.SqlFile = dest->Table()->SaveToSqlFile;
        plan.SqlEncoding = dest->Table()->SqlToSqlEncoding;
    }
    // The table of a one-table destination is chosen or created on the target page, so it exists.
    if (!dest->GetTableName().isEmpty())
        plan.Existing << dest->GetTableName();
    return plan;
}

QString Tables(qsizetype count) {
    return QString::number(count) + (count == 1 ? QStringLiteral(" table") : QStringLiteral(" tables"));
}

QString LoadTypeWords(const TDestPlan& plan) {
    const QString type = plan.LoadType;
    auto is = [&type](const char* name) { return type.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    const QString key = plan.UpdateKey.isEmpty() ? QString() : QStringLiteral(" (") + plan.UpdateKey + QLatin1Char(')');
    if (is("Append"))
        return QStringLiteral("Append: adds the rows; empties nothing");
    if (is("Replace")) {
        if (plan.Existing.isEmpty())
            return QStringLiteral("Replace: empties no table (every destination table is new)");
        return (plan.SqlFile.isEmpty() ? QStringLiteral("Replace: empties ")
                                       : QStringLiteral("Replace: the SQL file's statements empty ")) +
               Tables(plan.Existing.size()) + QStringLiteral(" first");
    }
    if (is("Update"))
        return QStringLiteral("Update: changes the rows whose key") + key + QStringLiteral(" matches; adds none");
    if (is("Upsert"))
        return QStringLiteral("Upsert: changes the rows whose key") + key +
               QStringLiteral(" matches and adds the others");
    if (is("Struct Only"))
        return QStringLiteral("Struct Only: creates the missing tables; copies no rows");
    return type.isEmpty() ? QStringLiteral("(none chosen)") : type;
}

QString SqlFileText(const TDestPlan& plan) {
    return plan.SqlFile + (plan.SqlEncoding.isEmpty() ? QString() : QStringLiteral(" (") + plan.SqlEncoding + ')') +
           QStringLiteral(": the statements are written into the file; the target database is not changed");
}
} // namespace

QString TSessionSummary::DatabaseText(const TDBObjectFactory* db, const QString& schema) {
    const TUniConnection* connection = db ? db->Connection() : nullptr;
    if (!connection)
        return QStringLiteral("(not logged on)");
    QString text;
    if (UDBTypeKeys::ProviderNameToKey(connection->ProviderName) == UDBTypeKeys::Sqlite) {
        text = QStringLiteral("SQLite file ") + connection->Database;
    } else {
        text = connection->ProviderName + QLatin1Char(' ') + connection->Server;
        if (connection->Port > 0)
            text += QLatin1Char(':') + QString::number(connection->Port);
        text += QStringLiteral(", database ") + connection->Database;
    }
    if (!schema.isEmpty())
        text += QStringLiteral(", schema ") + schema;
    return text;
}

QString TSessionSummary::LoadTypeText(const TConvertSession& session) {
    return LoadTypeWords(PlanOf(session));
}

QString TSessionSummary::StartTip(const TConvertSession& session) {
    const TDestPlan plan = PlanOf(session);
    QString tip = QStringLiteral("Starts the copy. ") + LoadTypeWords(plan) + QLatin1Char('.');
    if (!plan.Created.isEmpty())
        tip += QStringLiteral(" Creates ") + Tables(plan.Created.size()) + QLatin1Char('.');
    if (!plan.SqlFile.isEmpty())
        tip += QStringLiteral(" Writes the SQL file ") + plan.SqlFile + QLatin1Char('.');
    return tip;
}

QString TSessionSummary::Text(const TConvertSession& session) {
    QString text = session.GetDescription(0);
    const TDestPlan plan = PlanOf(session);
    const TSourceOptions* source = session.SourceSet() ? session.SourceSet()->Item() : nullptr;
    text += QStringLiteral("\r\n\r\nSource: ") +
            DatabaseText(USessionDatabases::SourceDB(), source ? source->GetSchemaName() : QString());
    text += QStringLiteral("\r\nDestination: ") + DatabaseText(USessionDatabases::TargetDB(), plan.Schema);
    text += QStringLiteral("\r\nLoad type: ") + LoadTypeWords(plan);
    if (!plan.Created.isEmpty()) {
        text += QStringLiteral("\r\nTables to be created: ") + QString::number(plan.Created.size());
        for (const QString& table : plan.Created)
            text += QStringLiteral("\r\n    ") + table;
    }
    if (!plan.SqlFile.isEmpty())
        text += QStringLiteral("\r\nSQL file: ") + SqlFileText(plan);

    const TConvertTypeOptions* type = session.TypeOptions();
    if (!type || type->Shape() == TSessionShape::OneToOne)
        return text;
    const int count = session.ItemCount();
    QString word = TConvertTypeOptions::SetPluralWord(type->SourceType);
    if (!word.isEmpty())
        word[0] = word[0].toUpper();
    text += QStringLiteral("\r\n\r\n") + word + QStringLiteral(": ") + QString::number(count);
    const auto* map = dynamic_cast<const TNToNItemMapOptions*>(session.ItemMap());
    for (int i = 0; i < count; ++i) {
        text += QStringLiteral("\r\n    ") + session.SourceItemName(i);
        if (map) {
            const int origin = map->GetOriginIndex(i);
            if (origin >= 0 && origin < map->Items.size())
                text += QStringLiteral(" -> ") + map->Items[origin].DestName;
        }
    }
    return text;
}
