#include "automation/USqlFileRunner.h"

#include "app/UDBObjectFactory.h"
#include "app/UExceptions.h"
#include "db/UUniSqlExecutor.h"
#include "log/ULogger.h"

#include <QFile>
#include <QStringDecoder>

TSqlFileRunner::TChoice TSqlFileRunner::Choose(const std::function<QString(const QString& name)>& paramValue) {
    const std::pair<const char*, const char*> order[] = {{"source_sql", "source"}, {"dest_sql", "dest"}, {"sql", "check"}};
    for (const auto& [name, target] : order) {
        const QString file = paramValue(QString::fromLatin1(name)).trimmed();
        if (!file.isEmpty())
            return {file, QString::fromLatin1(target)};
    }
    return {};
}

TDBObjectFactory* TSqlFileRunner::ChooseDatabase(const QString& target, TDBObjectFactory* source, TDBObjectFactory* dest) {
    if (target == QStringLiteral("source"))
        return source;
    if (target == QStringLiteral("dest"))
        return dest;
    return source ? source : dest;
}

QString TSqlFileRunner::ReadScript(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (const auto encoding = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*encoding, QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Default);
        QString text = decoder.decode(bytes);
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return text;
    }
    QStringDecoder decoder(QStringConverter::System);
    return decoder.decode(bytes);
}

bool TSqlFileRunner::Run(TLogger& log, TDBObjectFactory* db, const QString& fileName) {
    if (!db) {
        log.Error(QStringLiteral("can not execute sql file, check your parameter sql/source_sql/dest_sql."));
        return false;
    }
    log.Info(QStringLiteral("start execute sql."));
    bool ok = false;
    try {
        const QString text = ReadScript(fileName);
        log.Info(text);
        TUniSqlExecutor executor;
        executor.SetConnection(db->Connection());
        ok = executor.Execute(text);
    } catch (const Exception& e) {
        log.Error(QStringLiteral("exception: ") + e.Message());
    }
    log.Info(QStringLiteral("end execute sql."));
    return ok;
}
