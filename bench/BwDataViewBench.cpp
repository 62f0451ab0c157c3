// How quickly the data view shows the first rows of a large table, and how much memory it holds, on an
// SQLite file of 100,000 and of 1,000,000 rows (or the counts given): the time from opening the
// select (with its row count) to the first rows in the grid, and the growth of the peak resident size
// from before the open to after the first rows. The grid reads further rows only as they are scrolled
// into view, so both should stay flat as the table grows.
// Usage: BwDataViewBench [rows ...]   (default 100000 1000000)

#include "support/BwBenchSupport.h"

#include "app/UStartup.h"
#include "db/UDBObjectFactory.h"
#include "db/UUniConnection.h"
#include "ui/UDataSetModel.h"
#include "ui/UViewDataForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <string>

using namespace UBenchSupport;

namespace {

void Measure(qint64 rows, const QString& folder) {
    const QString file = folder + QStringLiteral("/view%1.db").arg(rows);
    TDBObjectFactory db(QStringLiteral("Sqlite"));
    db.Connection()->Database = file;
    db.Connection()->SpecificOptions.SetValue(QStringLiteral("ForceCreateDatabase"), QStringLiteral("True"));
    db.Connection()->Connect();
    db.Connection()->ExecSQL(QStringLiteral("create table big (id integer, name varchar(40), amount decimal(12,2))"));
    db.Connection()->ExecSQL(QStringLiteral("insert into big with recursive n(i) as (select 1 union all select i + 1 "
                                            "from n where i < %1) select i, 'customer number ' || i, i * 1.25 from n")
                                 .arg(rows));
    const long before = PeakKb();
    QElapsedTimer clock;
    clock.start();
    TViewDataForm view;
    view.UseDatabase(&db);
    view.OpenData(QStringLiteral("select * from big"));
    const qint64 ms = clock.elapsed();
    const long after = PeakKb();
    std::printf("%9lld rows: first %d rows after %lld ms (%s), peak memory +%ld KB\n", static_cast<long long>(rows),
                view.Model()->rowCount(), static_cast<long long>(ms), qPrintable(view.CountText()), after - before);
}
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    StartUnits();
    QList<qint64> counts;
    for (int i = 1; i < argc; ++i)
        counts << QString::fromLocal8Bit(argv[i]).toLongLong();
    if (counts.isEmpty())
        counts = {100000, 1000000};
    QTemporaryDir folder;
    for (const qint64 rows : counts)
        Measure(rows, folder.path());
    StopUnits();
    return 0;
}
