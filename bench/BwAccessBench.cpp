// Speed and memory of the access layer on an SQLite file, as ratios against plain ODBC calls made in
// the same process on the same data:
// - reading: plain SQLFetch + SQLGetData of every value as text, against TUniQuery reading every value
//   with AsString (row by row, the SQLite default, and in blocks with declared types trusted);
// - writing: a plain prepared insert executed per row with a commit after every 1000 rows, against
//   TUniQuery parameter arrays of 1000 rows (each array runs in a transaction of its own);
// - memory: the growth of the peak resident size while a forward-only query reads every row.
// Usage: BwAccessBench [rows]   (default 200000)

#include "support/BwBenchSupport.h"

#include "app/UClassInit.h"
#include "db/UOdbcUtil.h"
#include "db/USQLiteUniProvider.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <string>

using namespace UBenchSupport;

namespace {


// The text mixes accented letters with a character outside the Basic Multilingual Plane, which
// takes two UTF-16 code units. Name(7) is "name 7 äöü 😀", which is 13 code units.
QString Name(int i) { return QStringLiteral("name %1 äöü 😀").arg(i); }

// Plain ODBC: a prepared insert per row, committed every 1000 rows.
double PlainInsert(const QString& file, int rows) {
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLAllocHandle(SQL_HANDLE_DBC, UOdbcUtil::Environment(), &dbc);
    std::vector<SQLWCHAR> cs = UOdbcUtil::ToWide(QStringLiteral("Driver={SQLite3};Database=") +
                                                 TSQLiteUniProvider::FileUri(file) + QStringLiteral(";StepAPI=1;"));
    SQLDriverConnectW(dbc, nullptr, cs.data(), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    SQLHSTMT st = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
    SQLExecDirectW(st, UOdbcUtil::ToWide(QStringLiteral("create table p (id int, name varchar(40), amount decimal(12,2))")).data(), SQL_NTS);
    QElapsedTimer timer;
    timer.start();
    // Autocommit is turned off inside the timed part. Without it, every SQLExecute would commit on
    // its own and the commit-every-1000 rhythm would not hold.
    SQLSetConnectAttrW(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQLULEN(SQL_AUTOCOMMIT_OFF)), 0);
    SQLPrepareW(st, UOdbcUtil::ToWide(QStringLiteral("insert into p values (?, ?, ?)")).data(), SQL_NTS);
    SQLBIGINT id = 0;
    SQLWCHAR name[64];
    SQLLEN nameLength = 0;
    char amount[32];
    SQLLEN amountLength = 0;
    SQLLEN zero = 0;
    SQLBindParameter(st, 1, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 19, 0, &id, 0, &zero);
    SQLBindParameter(st, 2, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 40, 0, name, sizeof name, &nameLength);
    SQLBindParameter(st, 3, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_DECIMAL, 12, 2, amount, sizeof amount, &amountLength);
    for (int i = 0; i < rows; ++i) {
        id = i;
        const QString n = Name(i);
        // Copies only the UTF-16 code units into the 64-element buffer, with no terminator. The
        // bound length on the next line tells the driver where the value ends.
        std::copy(n.utf16(), n.utf16() + n.size(), name);
        // The length is in bytes, two per code unit, so 13 code units give 26.
        nameLength = SQLLEN(n.size() * 2);
        // snprintf returns the characters written. For i = 42 the value is "42.25" and the length
        // is 5, so amountLength always matches the text.
        amountLength = std::snprintf(amount, sizeof amount, "%d.25", i);
        SQLExecute(st);
        // Closes only the cursor. The prepared statement and its three bindings stay in place for
        // the next SQLExecute.
        SQLFreeStmt(st, SQL_CLOSE);
        // Commits after rows 999, 1999 and so on, so every full block of 1000 rows is its own
        // transaction.
        if ((i + 1) % 1000 == 0)
            SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT);
    }
    // Commits the tail after the last full block. With 200500 rows that is the final 500 rows. The
    // timer is read only after this commit.
    SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT);
    const double seconds = timer.nsecsElapsed() / 1e9;
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    return seconds;
}

// Plain ODBC: every value of every row read as text.
double PlainRead(const QString& file, qint64& checksum) {
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLAllocHandle(SQL_HANDLE_DBC, UOdbcUtil::Environment(), &dbc);
    std::vector<SQLWCHAR> cs = UOdbcUtil::ToWide(QStringLiteral("Driver={SQLite3};Database=") +
                                                 TSQLiteUniProvider::FileUri(file) + QStringLiteral(";StepAPI=1;"));
    SQLDriverConnectW(dbc, nullptr, cs.data(), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    SQLHSTMT st = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
    QElapsedTimer timer;
    timer.start();
    // The timed part includes executing the select, not only fetching from it.
    SQLExecDirectW(st, UOdbcUtil::ToWide(QStringLiteral("select id, name, amount from p")).data(), SQL_NTS);
    SQLWCHAR buffer[256];
    while (SQLFetch(st) == SQL_SUCCESS) {
        for (SQLUSMALLINT c = 1; c <= 3; ++c) {
            SQLLEN length = 0;
            // The returned length is in bytes, so it is halved into code units. SQL_NULL_DATA is
            // negative and counts as 0. The summed sizes make a checksum that the layer reads must
            // reproduce.
            SQLGetData(st, c, SQL_C_WCHAR, buffer, sizeof buffer, &length);
            checksum += UOdbcUtil::FromWide(buffer, length > 0 ? length / 2 : 0).size();
        }
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    return seconds;
}

// Connects with TrustDeclaredTypes when `blocks` is set. The peak memory is measured from after
// the connect, so the connection's own memory is left out of the growth.
double LayerRead(const QString& file, bool blocks, bool uniDirectional, qint64& checksum, long& peakGrowthKb) {
    TUniConnection c;
    c.ProviderName = QStringLiteral("SQLite");
    c.Database = file;
    if (blocks)
        c.SpecificOptions.SetValue(QStringLiteral("TrustDeclaredTypes"), QStringLiteral("True"));
    c.Connect();
    // The peak is reset before the baseline is taken. Because of this, peakGrowthKb counts only
    // what the query and its reading add.
    ResetPeak();
    const long before = PeakKb();
    QElapsedTimer timer;
    timer.start();
    TUniQuery q;
    q.SetConnection(&c);
    q.UniDirectional = uniDirectional;
    // Fetches in blocks of 50 rows.
    q.FetchRows = 50;
    q.SetSQL(QStringLiteral("select id, name, amount from p"));
    q.Open();
    // Reads all three columns as text and adds their lengths, the same way PlainRead does.
    for (; !q.Eof(); q.Next())
        for (int i = 0; i < 3; ++i)
            checksum += q.Fields(i)->AsString().size();
    const double seconds = timer.nsecsElapsed() / 1e9;
    peakGrowthKb = PeakKb() - before;
    return seconds;
}

double LayerInsert(const QString& file, int rows) {
    TUniConnection c;
    c.ProviderName = QStringLiteral("SQLite");
    c.Database = file;
    // ForceCreateDatabase is needed because main creates only the plain file beforehand. The layer
    // file does not exist until this connect.
    c.SpecificOptions.SetValue(QStringLiteral("ForceCreateDatabase"), QStringLiteral("True"));
    c.Connect();
    c.ExecSQL(QStringLiteral("create table p (id int, name varchar(40), amount decimal(12,2))"));
    QElapsedTimer timer;
    timer.start();
    TUniQuery q;
    q.SetConnection(&c);
    q.SetSQL(QStringLiteral("insert into p values (:id, :name, :amount)"));
    // Fixes the parameter types before the array is sized. The name parameter keeps the type that
    // SetAsString gives it.
    q.ParamByName(QStringLiteral("id")).SetDataType(ftInteger);
    q.ParamByName(QStringLiteral("amount")).SetDataType(ftFMTBcd);
    const int batch = 1000;
    q.Params().SetArraySize(batch);
    for (int from = 0; from < rows; from += batch) {
        // The last batch may be short. With 200500 rows, from = 200000 gives n = 500, and
        // Execute(n) sends only those first 500 entries of the 1000-entry array.
        const int n = qMin(batch, rows - from);
        for (int r = 0; r < n; ++r) {
            q.Params()[0].SetAsInteger(r, from + r);
            q.Params()[1].SetAsString(r, Name(from + r));
            q.Params()[2].SetAsString(r, QStringLiteral("%1.25").arg(from + r));
        }
        q.Execute(n);
    }
    return timer.nsecsElapsed() / 1e9;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The row count is never below 1000. An argument of "500", or one that atoi reads as 0,
    // becomes 1000.
    const int rows = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 200000;
    RegisterMsSqlDBClasses();
    RegisterSqliteDBClasses();
    QTemporaryDir dir;
    const QString plainFile = dir.filePath(QStringLiteral("plain.db"));
    const QString layerFile = dir.filePath(QStringLiteral("layer.db"));
    // Creates the empty plain database file before PlainInsert connects to it through the ODBC
    // driver.
    QFile(plainFile).open(QIODevice::WriteOnly);

    // The inserts run first because they fill the files the reads use. The plain file is read by
    // PlainRead and the layer file by LayerRead.
    const double plainInsert = PlainInsert(plainFile, rows);
    const double layerInsert = LayerInsert(layerFile, rows);
    std::printf("rows: %d\n", rows);
    std::printf("insert  plain prepared per row    %9.0f rows/s  (reference)\n", rows / plainInsert);
    // The ratio is plain time over layer time, so above 1 means the layer is faster. For example,
    // 10 s against 8 s gives 1.25.
    std::printf("insert  TUniQuery arrays of 1000 %9.0f rows/s  ratio %.2f\n", rows / layerInsert, plainInsert / layerInsert);

    qint64 plainSum = 0;
    const double plainRead = PlainRead(plainFile, plainSum);
    std::printf("read    plain SQLGetData as text %9.0f rows/s  (reference)\n", rows / plainRead);
    // Each entry gives whether blocks are trusted, whether the query is forward-only, and a label.
    // The third run keeps its rows, which shows their memory cost.
    for (const auto& [blocks, uni, label] : {std::tuple{false, true, "row by row, forward-only"},
                                            std::tuple{true, true, "blocks of 50, forward-only"},
                                            std::tuple{false, false, "row by row, rows kept"}}) {
        qint64 sum = 0;
        long growth = 0;
        const double seconds = LayerRead(layerFile, blocks, uni, sum, growth);
        // Any checksum that differs from PlainRead's is flagged, because it means the layer read
        // back different text.
        std::printf("read    TUniQuery %-27s %9.0f rows/s  ratio %.2f  peak memory +%ld kB%s\n", label, rows / seconds,
                    plainRead / seconds, growth, sum == plainSum ? "" : "  (values differ!)");
    }
    return 0;
}
