#include "db/UDataSetUpdater.h"

#include "db/UDBDictionary.h"
#include "db/UDBHelper.h"
#include "db/UDBObjectFactory.h"
#include "db/UTableInfo.h"
#include "db/UUniConnection.h"
#include "db/UUniError.h"
#include "db/UUniQuery.h"

#include <QRegularExpression>

namespace {
// One name: bracketed, double-quoted or plain.
const QString kName = QStringLiteral(R"((\[(?:[^\]]|\]\])*\]|"(?:[^"]|"")*"|[\w@#$]+))");

QString Unquote(const QString& name) {
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        return name.mid(1, name.size() - 2).replace(QStringLiteral("]]"), QStringLiteral("]"));
    if (name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
        return name.mid(1, name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return name;
}

void Bind(TUniParam& param, const QVariant& value) {
    if (!value.isValid() || value.isNull()) {
        param.Clear();
        return;
    }
    switch (value.typeId()) {
    case QMetaType::QByteArray:
        param.SetAsBytes(value.toByteArray());
        break;
    case QMetaType::LongLong:
    case QMetaType::Int:
        param.SetAsLargeInt(value.toLongLong());
        break;
    case QMetaType::Double:
        param.SetAsFloat(value.toDouble());
        break;
    case QMetaType::Bool:
        param.SetAsBoolean(value.toBool());
        break;
    default:
        param.SetAsString(value.toString());
        break;
    }
}
} // namespace

bool TDataSetUpdater::ParseTableName(const QString& sql, QString& schema, QString& table) {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*select\s+(.+?)\s+from\s+)") + kName + QStringLiteral(R"((?:\s*\.\s*)") + kName +
            QStringLiteral(R"()?(?:\s+(?:as\s+)?(?!where\b|order\b)[\w@#$]+)?\s*(?:(?:where|order\s+by)\b.*)?;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression refused(QStringLiteral(R"(\b(join|union|group\s+by|distinct|intersect|except)\b)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pattern.match(sql);
    if (!m.hasMatch() || refused.match(sql).hasMatch())
        return false;
    if (m.captured(3).isEmpty()) {
        schema.clear();
        table = Unquote(m.captured(2));
    } else {
        schema = Unquote(m.captured(2));
        table = Unquote(m.captured(3));
    }
    return !table.isEmpty();
}

bool TDataSetUpdater::Prepare(TUniConnection* connection, const QString& sql, const QStringList& fieldNames,
                              const QList<bool>& comparable) {
    FConnection = connection;
    FFieldNames = fieldNames;
    KeyFields.clear();
    ErrorText.clear();
    if (!ParseTableName(sql, Schema, Table)) {
        ErrorText = QStringLiteral("The result is not a select of one table: it cannot be written back.");
        return false;
    }
    std::unique_ptr<TDBDictionary> dictionary = TDBObjectFactory::NewDictionary(connection);
    TDBHelper* helper = dictionary->Helper();
    FQualifiedName = helper->QualifiedExactName(Schema, Table);
    FQuotedFields.clear();
    for (const QString& name : fieldNames)
        FQuotedFields << helper->QuoteExactName(name);
    try {
        const std::unique_ptr<TTableInfo> info = dictionary->GetTableInfo(Schema, Table);
        QStringList keys;
        for (qsizetype i = 0; i < info->PrimaryKeys.Count(); ++i)
            if (ReadBoolText(info->PrimaryKeys.ValueFromIndex(i)))
                keys << info->PrimaryKeys.Name(i);
        bool all = !keys.isEmpty();
        for (const QString& key : keys)
            all = all && fieldNames.contains(key, Qt::CaseInsensitive);
        if (all)
            for (const QString& key : keys)
                KeyFields << fieldNames.at(fieldNames.indexOf(QRegularExpression(
                    QStringLiteral("^") + QRegularExpression::escape(key) + QStringLiteral("$"),
                    QRegularExpression::CaseInsensitiveOption)));
    } catch (const std::exception&) {
        // Without a description the rows are found by all their values.
    }
    if (KeyFields.isEmpty())
        for (qsizetype i = 0; i < fieldNames.size(); ++i)
            if (comparable.value(i, true))
                KeyFields << fieldNames.at(i);
    if (KeyFields.isEmpty()) {
        ErrorText = QStringLiteral("No column of the result can find its row: it cannot be written back.");
        return false;
    }
    return true;
}

QString TDataSetUpdater::UpdateSql(const TRowChange& change, QList<QVariant>& params) const {
    params.clear();
    QStringList sets;
    for (auto it = change.NewValues.constBegin(); it != change.NewValues.constEnd(); ++it) {
        sets << FQuotedFields.value(it.key()) + QStringLiteral("=:p") + QString::number(params.size());
        params << it.value();
    }
    QStringList conditions;
    for (const QString& key : KeyFields) {
        const int column = int(FFieldNames.indexOf(key));
        const QVariant value = change.OldValues.value(column);
        if (!value.isValid() || value.isNull()) {
            conditions << FQuotedFields.value(column) + QStringLiteral(" is null");
            continue;
        }
        conditions << FQuotedFields.value(column) + QStringLiteral("=:p") + QString::number(params.size());
        params << value;
    }
    return QStringLiteral("update ") + FQualifiedName + QStringLiteral(" set ") + sets.join(QStringLiteral(", ")) +
           QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
}

void TDataSetUpdater::Apply(const QList<TRowChange>& changes) {
    if (changes.isEmpty())
        return;
    TUniQuery query;
    query.SetConnection(FConnection);
    FConnection->StartTransaction();
    try {
        for (const TRowChange& change : changes) {
            if (change.NewValues.isEmpty())
                continue;
            QList<QVariant> params;
            query.SetSQL(UpdateSql(change, params));
            for (qsizetype i = 0; i < params.size(); ++i)
                Bind(query.ParamByName(QStringLiteral("p") + QString::number(i)), params.at(i));
            query.Execute();
            if (query.RowsAffected() != 1)
                throw EUniError(QStringLiteral("Update failed. Found ") + QString::number(query.RowsAffected()) +
                                QStringLiteral(" records"));
        }
        FConnection->Commit();
    } catch (...) {
        try {
            FConnection->Rollback();
        } catch (...) {
            // The first error is the one to report.
        }
        throw;
    }
}
