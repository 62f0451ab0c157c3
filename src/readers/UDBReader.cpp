#include "readers/UDBReader.h"

#include "core/UAppConstants.h"
#include "core/UExceptions.h"
#include "platform/UConfigSettings.h"
#include "platform/USpecialFolders.h"

int TDBReadSettings::ReadBuffer() {
    return TConfigSettings::Current().ReadBuffer;
}

QString TDBReader::GetSourceDescription() const {
    if (SourceKind == QStringLiteral("Table")) {
        if (SchemaName.isEmpty())
            return QStringLiteral("From Table: ") + TableName;
        return QStringLiteral("From Table: ") + SchemaName + QLatin1Char('.') + TableName;
    }
    if (Sql.size() > 256)
        return QStringLiteral("From Query: ") + Sql.left(40) + QStringLiteral("   ......   ") + Sql.right(20);
    return QStringLiteral("From Query: ") + Sql;
}

QString TDBReader::BadFileNameOf(const QString& tableName) {
    QString name = tableName.toLower();
    for (QChar& c : name) {
        if (c.unicode() < 32 || c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
            c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('"') ||
            c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('|'))
            c = QLatin1Char('_');
    }
    return name + QStringLiteral("_bad.csv");
}

QString TDBReader::GetBadFileName() const {
    QString folder;
    try {
        folder = TSpecialFolders::DocumentsSubFolder(UAppConstants::ProductName);
    } catch (const Exception&) {
        // Not checked here: the bad file reports the failure when it cannot create the file.
        folder = TSpecialFolders::DocumentsFolder() + QLatin1Char('/') + UAppConstants::ProductName +
                 QLatin1Char('/');
    }
    return folder + BadFileNameOf(TableName);
}
