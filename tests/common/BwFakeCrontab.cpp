/*
 * Writes a shell script that stands in for crontab and keeps its state in two files of the
 * temporary folder. "table" holds the crontab, and the mere presence of "refuse" makes installs
 * fail. Table, SetTable and Refuse read and write those files directly, so the script sees each
 * change on its next call.
 */
#include "common/BwFakeCrontab.h"

#include <QFile>

TFakeCrontab::TFakeCrontab() {
    const QByteArray table = Folder.File(QStringLiteral("table")).toUtf8();
    const QByteArray refuse = Folder.File(QStringLiteral("refuse")).toUtf8();
    // An install writes to "table.new" and moves it over "table" only when cat succeeds, so a
    // failed read leaves the old table in place; a refused install still reads its input.
    WriteFileBytes(Command(),
                   "#!/bin/sh\n"
                   "case \"$1\" in\n"
                   "-l) if [ -f '" + table + "' ]; then cat '" + table +
                       "'; else echo 'no crontab for tester' >&2; exit 1; fi ;;\n"
                       "-) if [ -e '" + refuse + "' ]; then cat >/dev/null; "
                       "echo 'crontab: installing new crontab failed: Permission denied' >&2; exit 1; fi\n"
                       "   cat > '" + table + ".new' && mv '" + table + ".new' '" + table + "' ;;\n"
                       "*) echo 'usage: crontab [-l | -]' >&2; exit 2 ;;\n"
                       "esac\n");
    // The script runs only with the owner's execute bit set.
    QFile::setPermissions(Command(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QByteArray TFakeCrontab::Table() const { return ReadFileBytes(Folder.File(QStringLiteral("table"))); }

void TFakeCrontab::SetTable(const QByteArray& bytes) { WriteFileBytes(Folder.File(QStringLiteral("table")), bytes); }

void TFakeCrontab::Refuse(bool refuse) {
    if (refuse)
        WriteFileBytes(Folder.File(QStringLiteral("refuse")), QByteArray());
    else
        QFile::remove(Folder.File(QStringLiteral("refuse")));
}
