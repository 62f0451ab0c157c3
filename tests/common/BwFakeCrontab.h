#pragma once

#include "common/BwTestEnvironment.h"

#include <QByteArray>
#include <QString>

// A crontab of the test's own, so that no test touches the user's real one: `Command` is a `crontab`
// program that keeps the table in a file of a temporary folder, answers "-l" (with "no crontab for
// tester" while there is no table) and "-" like the real one, and refuses to write while `Refuse` is on.
class TFakeCrontab {
public:
    TFakeCrontab();

    QString Command() const { return Folder.File(QStringLiteral("crontab")); }
    // Where the scheduler keeps the stamps of the tasks' runs.
    QString StampFolder() const { return Folder.File(QStringLiteral("stamps")); }
    QByteArray Table() const;
    void SetTable(const QByteArray& bytes);
    void Refuse(bool refuse);

    TTempFolder Folder;
};
