// Speed and memory of a copy through the reader, the writer and its executors, as ratios against a
// copy of the same rows done inside the database in the same process:
// - reference: INSERT INTO dest SELECT * FROM src, SQLite over an attached database file (SQL Server:
//   within the server);
// - batch executor: TUniDBReader -> TSqliteWriter / TMsSqlWriter (Append, batches of the cost table's size,
//   sent by the road the database takes; the other roads follow for comparison);
// - one-by-one executor: the same with one statement per row (committed every 5000 rows on SQLite).
// The rows go through the reader and writer contracts exactly as the row converter drives them. Peak
// memory is the process's peak resident size during each copy (reset before it), measured for a tenth
// of the rows and for all of them: it must not grow with the number of rows.
//
// The table: 10 columns (integers, a decimal, a float, a date, a date-time, short and long texts).
// Usage: BwCopyBench [rows [one-by-one rows [SQL Server rows [SQL Server one-by-one rows [shape rows]]]]]
//   (default 1000000, 1000000, 100000, 10000, 10000)
// BW_PROFILE_ONLY=reader (the reader alone), plain (the plain programs alone, every row) or any other
// value (the batch executor alone) runs only that copy of each database after the reference, for a
// profiler.
// With BRINDLEWICK_MSSQL set (an ODBC connection string to a server where a database may be created),
// the same runs from SQL Server to SQL Server follow, with plain ODBC reference programs (no Qt, none of
// our classes) in the same run: prepared multi-row and literal multi-row inserts, and a prepared
// single-row insert committed every 100 rows; then two tables of real schemas (an orders table of 25
// columns shaped like AdventureWorks' SalesOrderHeader, order lines shaped like its SalesOrderDetail),
// shape rows each, batch executor against the plain multi-row programs. Each goal is printed with its
// ratio.

#include "support/BwBenchSupport.h"

#include "app/UClassInit.h"
#include "core/UExceptions.h"
#include "db/UDBDictionary.h"
#include "db/UDBObjectFactory.h"
#include "db/UOdbcUtil.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "platform/UConfigSettings.h"
#include "readers/UUniDBReader.h"
#include "session/UDBConvertObjectFactory.h"
#include "table/UTableStruct.h"
#include "writers/UBatchOperateExecutor.h"
#include "writers/UMsSqlWriter.h"
#include "writers/USqliteWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <malloc.h>
#include <sys/resource.h>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>
#include <string>

using namespace UBenchSupport;

namespace {

// Forces the executor kind of a run.
template <class TWriter>
class TModeWriter : public TWriter {
public:
    QString Mode;
    void ChooseWriteMode() override {
        TWriter::ChooseWriteMode();
        TWriter::WriteMode = Mode;
    }
};

// The processor time (user and system) the process has used so far, in seconds: with the database in
// the same process (SQLite), the copy's own work, whatever else the machine is doing.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct TRun {
    double Seconds = 0;
    double Cpu = 0;
    long PeakKb = 0;
    int Rows = 0;
    int Errors = 0;
};

// The destination's description, as the destination options fill it.
std::unique_ptr<TTableStruct> DestStruct(TUniConnection& connection, const QString& dbType,
                                         const QString& schema, const QString& table) {
    auto s = std::make_unique<TTableStruct>();
    s->SetDBType(dbType);
    s->SchemaName = schema;
    s->TableName = table;
    s->LoadType = QStringLiteral("Append");
    s->FieldDBTypes = TDBObjectFactory::NewDictionary(&connection)->GetFieldTypes(schema, table);
    TUniQuery q;
    q.SetConnection(&connection);
    q.SetSQL(QStringLiteral("select * from ") + table + QStringLiteral(" where 1=0"));
    q.Open();
    for (int i = 0; i < q.FieldCount(); ++i) {
        s->FieldNames << q.Fields(i)->FieldName();
        s->AddFieldDataType(q.Fields(i)->FieldName(), q.Fields(i)->DataType());
    }
    return s;
}

// Copies `limit` rows of src into dest the way the row converter does.
// `road`, when given, replaces the batch executor's own choice of road.
TRun Copy(TUniConnection& source, TUniConnection& dest, TUniDBWriter& writer, TTableStruct& table,
          int limit, std::optional<TDBHelper::TBatchInsertRoad> road = std::nullopt) {
    TRun run;
    TUniDBReader reader;
    reader.SetConnection(&source);
    reader.SourceKind = QStringLiteral("Query");
    reader.Sql = QStringLiteral("select * from src where id <= ") + QString::number(limit);
    writer.SetConnection(&dest);
    writer.SetTableStruct(&table);
    ResetPeak();
    const double cpu = CpuSeconds();
    QElapsedTimer timer;
    timer.start();
    reader.Open();
    const int columns = reader.GetFieldCount();
    writer.BeforeWork();
    if (auto* executor = dynamic_cast<TBatchOperateExecutor*>(writer.Executor()); executor && road)
        executor->Road = *road;
    if (reader.IsTotalUnknown() || reader.GetTotalRows() > 0)
        reader.GotoIndex(1);
    while (reader.HasNext() &&
           (reader.IsTotalUnknown() || reader.GetRecordIndex() <= reader.GetTotalRows())) {
        writer.BeginRecord();
        for (int i = 0; i < columns; ++i) {
            const QString value = reader.FilteredValue(i);
            if (reader.IsNull(i))
                writer.SetNull(i);
            else
                writer.SetValue(i, value);
        }
        try {
            writer.Write();
        } catch (const Exception&) {
            run.Errors += writer.IsBatchMode() ? writer.GetFailedCount() : 1;
        }
        ++run.Rows;
        reader.Next();
    }
    if (writer.IsBatchMode())
        writer.FlushBatch();
    writer.AfterWork();
    reader.Close();
    run.Seconds = timer.nsecsElapsed() / 1e9;
    run.Cpu = CpuSeconds() - cpu;
    run.PeakKb = StatusKb("VmHWM:");
    return run;
}

// Plain ODBC reference programs: no Qt, no reader or writer of ours. Each reads the rows of src in
// blocks (row-wise bound buffers of text) on one connection and inserts them into dest on a second
// connection, by one of the roads a program can take through ODBC.
namespace plain {
enum class TRoad {
    // Multi-row INSERT ... VALUES (?, ...), (...) with typed parameters, as many rows a statement as
    // 1000 rows and the server's parameter limit allow; prepared once per shape.
    PreparedRows,
    // Multi-row INSERT ... VALUES of literals, 1000 rows a statement.
    LiteralRows,
    // A single-row prepared INSERT executed for 1000 parameter sets at once (row-wise bound to the
    // fetched block), committed after each execution.
    ParameterArray,
    // A single-row prepared INSERT executed row by row, committed every 100 rows.
    OneByOne
};

struct TColumn {
    const char* Name;
    SQLLEN Width; // bytes of the text buffer, terminating zero included
    SQLSMALLINT SqlType;
    SQLULEN Size;
    SQLSMALLINT Digits;
    const char* Quote; // "" for numbers, "'" or "N'" for texts
};

using TColumns = std::vector<TColumn>;

// The bench table's columns (see kMsSqlColumns).
const TColumns kTenColumns = {
    {"id", 24, SQL_INTEGER, 10, 0, ""},
    {"n", 24, SQL_INTEGER, 10, 0, ""},
    {"amount", 40, SQL_DECIMAL, 12, 2, ""},
    {"rate", 48, SQL_DOUBLE, 15, 0, ""},
    {"day", 24, SQL_TYPE_DATE, 10, 0, "'"},
    {"stamp", 40, SQL_TYPE_TIMESTAMP, 27, 7, "'"},
    {"code", 24, SQL_VARCHAR, 10, 0, "'"},
    {"name", 256, SQL_WVARCHAR, 40, 0, "N'"},
    {"note", 1024, SQL_WVARCHAR, 200, 0, "N'"},
    {"body", 4096, SQL_WLONGVARCHAR, 0, 0, "N'"},
};

void Check(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle, const char* what) {
    if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO || rc == SQL_NO_DATA)
        return;
    std::string message = what;
    SQLCHAR state[6] = {};
    SQLCHAR text[1024] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    for (SQLSMALLINT i = 1; SQLGetDiagRecA(type, handle, i, state, &native, text, sizeof text, &length) == SQL_SUCCESS; ++i)
        message += std::string(": ") + reinterpret_cast<char*>(state) + " " + reinterpret_cast<char*>(text);
    throw std::runtime_error(message);
}

struct TConnection {
    SQLHENV Env = SQL_NULL_HENV;
    SQLHDBC Dbc = SQL_NULL_HDBC;
    explicit TConnection(const std::string& connectionString) {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &Env);
        SQLSetEnvAttr(Env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, Env, &Dbc);
        Check(SQLDriverConnectA(Dbc, nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(connectionString.c_str())),
                                SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT),
              SQL_HANDLE_DBC, Dbc, "connect");
    }
    ~TConnection() {
        SQLDisconnect(Dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, Dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, Env);
    }
    SQLHSTMT NewStatement() const {
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        Check(SQLAllocHandle(SQL_HANDLE_STMT, Dbc, &stmt), SQL_HANDLE_DBC, Dbc, "statement");
        return stmt;
    }
    void Exec(const std::string& sql) const {
        SQLHSTMT stmt = NewStatement();
        Check(SQLExecDirectA(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())), SQL_NTS), SQL_HANDLE_STMT,
              stmt, sql.substr(0, 200).c_str());
        while (SQLMoreResults(stmt) == SQL_SUCCESS) {
        }
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    }
};

// One fetched row: per column an indicator followed by the text.
struct TRowLayout {
    const TColumns& Columns;
    std::vector<size_t> Offsets; // of each column's indicator; the text follows it
    size_t RowSize = 0;
    explicit TRowLayout(const TColumns& columns) : Columns(columns) {
        for (const TColumn& c : columns) {
            Offsets.push_back(RowSize);
            RowSize += sizeof(SQLLEN) + size_t((c.Width + 7) / 8 * 8);
        }
    }
};

std::string InsertHead(const TColumns& columns) {
    std::string head = "insert into dest (";
    for (size_t c = 0; c < columns.size(); ++c)
        head += std::string(c ? "," : "") + columns[c].Name;
    return head + ") values ";
}

// Binds the parameters of `rows` rows to the rows of `buffer` from row `first` on.
void BindRows(SQLHSTMT stmt, const TRowLayout& layout, std::vector<char>& buffer, int first, int rows) {
    const TColumns& columns = layout.Columns;
    const int columnCount = int(columns.size());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columnCount; ++c) {
            char* at = buffer.data() + size_t(first + r) * layout.RowSize + layout.Offsets[size_t(c)];
            auto* indicator = reinterpret_cast<SQLLEN*>(at);
            Check(SQLBindParameter(stmt, SQLUSMALLINT(r * columnCount + c + 1), SQL_PARAM_INPUT, SQL_C_CHAR,
                                   columns[c].SqlType, columns[c].Size, columns[c].Digits, at + sizeof(SQLLEN),
                                   columns[c].Width, indicator),
                  SQL_HANDLE_STMT, stmt, "bind");
        }
}

// Prepares an insert of `rows` rows of parameters bound to the first `rows` rows of `buffer`.
SQLHSTMT PrepareRows(const TConnection& dest, const TRowLayout& layout, std::vector<char>& buffer, int rows) {
    const int columnCount = int(layout.Columns.size());
    std::string sql = InsertHead(layout.Columns);
    for (int r = 0; r < rows; ++r) {
        sql += r ? ",(" : "(";
        for (int c = 0; c < columnCount; ++c)
            sql += c ? ",?" : "?";
        sql += ")";
    }
    SQLHSTMT stmt = dest.NewStatement();
    Check(SQLPrepareA(stmt, reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS), SQL_HANDLE_STMT, stmt, "prepare");
    BindRows(stmt, layout, buffer, 0, rows);
    return stmt;
}

// Copies the rows of src with id <= limit into dest; returns the rows copied.
int Copy(const std::string& sourceConnection, const std::string& destConnection, TRoad road, int limit,
         int maxParameters, const TColumns& columns = kTenColumns) {
    const int columnCount = int(columns.size());
    TConnection source(sourceConnection);
    TConnection dest(destConnection);
    const TRowLayout layout(columns);
    const int statementRows =
        road == TRoad::OneByOne                                            ? 100
        : road == TRoad::LiteralRows || road == TRoad::ParameterArray ? 1000
                                                                      : std::min(1000, maxParameters / columnCount);
    std::vector<char> buffer(layout.RowSize * size_t(statementRows));
    SQLHSTMT read = source.NewStatement();
    SQLULEN fetched = 0;
    SQLSetStmtAttr(read, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(layout.RowSize), 0);
    SQLSetStmtAttr(read, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(statementRows)), 0);
    SQLSetStmtAttr(read, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
    for (int c = 0; c < columnCount; ++c) {
        char* at = buffer.data() + layout.Offsets[size_t(c)];
        Check(SQLBindCol(read, SQLUSMALLINT(c + 1), SQL_C_CHAR, at + sizeof(SQLLEN), columns[c].Width,
                         reinterpret_cast<SQLLEN*>(at)),
              SQL_HANDLE_STMT, read, "bind column");
    }
    std::string select = "select ";
    for (int c = 0; c < columnCount; ++c)
        select += std::string(c ? "," : "") + columns[c].Name;
    select += " from src where id <= " + std::to_string(limit);
    Check(SQLExecDirectA(read, reinterpret_cast<SQLCHAR*>(select.data()), SQL_NTS), SQL_HANDLE_STMT, read, "select");

    SQLHSTMT full = SQL_NULL_HSTMT;
    SQLHSTMT single = SQL_NULL_HSTMT;
    if (road == TRoad::PreparedRows)
        full = PrepareRows(dest, layout, buffer, statementRows);
    if (road == TRoad::OneByOne || road == TRoad::ParameterArray) {
        single = PrepareRows(dest, layout, buffer, 1);
        SQLSetConnectAttr(dest.Dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
    }
    if (road == TRoad::ParameterArray)
        SQLSetStmtAttr(single, SQL_ATTR_PARAM_BIND_TYPE, reinterpret_cast<SQLPOINTER>(layout.RowSize), 0);
    SQLHSTMT literal = dest.NewStatement();
    const std::string head = InsertHead(columns);
    std::string sql;
    int copied = 0;
    for (;;) {
        const SQLRETURN rc = SQLFetch(read);
        if (rc == SQL_NO_DATA)
            break;
        Check(rc, SQL_HANDLE_STMT, read, "fetch");
        const int rows = int(fetched);
        if (rows == 0)
            break;
        if (road == TRoad::PreparedRows) {
            SQLHSTMT stmt = rows == statementRows ? full : PrepareRows(dest, layout, buffer, rows);
            Check(SQLExecute(stmt), SQL_HANDLE_STMT, stmt, "execute");
            if (stmt != full)
                SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        } else if (road == TRoad::LiteralRows) {
            sql = head;
            for (int r = 0; r < rows; ++r) {
                sql += r ? ",(" : "(";
                for (int c = 0; c < columnCount; ++c) {
                    if (c)
                        sql += ',';
                    const char* at = buffer.data() + size_t(r) * layout.RowSize + layout.Offsets[size_t(c)];
                    const SQLLEN indicator = *reinterpret_cast<const SQLLEN*>(at);
                    if (indicator == SQL_NULL_DATA) {
                        sql += "null";
                        continue;
                    }
                    const char* text = at + sizeof(SQLLEN);
                    if (!*columns[c].Quote) {
                        sql += text;
                        continue;
                    }
                    sql += columns[c].Quote;
                    for (const char* p = text; *p; ++p) {
                        if (*p == '\'')
                            sql += '\'';
                        sql += *p;
                    }
                    sql += '\'';
                }
                sql += ')';
            }
            Check(SQLExecDirectA(literal, reinterpret_cast<SQLCHAR*>(sql.data()), SQLINTEGER(sql.size())),
                  SQL_HANDLE_STMT, literal, "execute");
            while (SQLMoreResults(literal) == SQL_SUCCESS) {
            }
            SQLFreeStmt(literal, SQL_CLOSE);
        } else if (road == TRoad::ParameterArray) {
            SQLSetStmtAttr(single, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(rows)), 0);
            Check(SQLExecute(single), SQL_HANDLE_STMT, single, "execute");
            Check(SQLEndTran(SQL_HANDLE_DBC, dest.Dbc, SQL_COMMIT), SQL_HANDLE_DBC, dest.Dbc, "commit");
        } else {
            // FreeTDS does not apply a parameter bind offset: each row is bound anew.
            for (int r = 0; r < rows; ++r) {
                BindRows(single, layout, buffer, r, 1);
                Check(SQLExecute(single), SQL_HANDLE_STMT, single, "execute");
            }
            Check(SQLEndTran(SQL_HANDLE_DBC, dest.Dbc, SQL_COMMIT), SQL_HANDLE_DBC, dest.Dbc, "commit");
        }
        copied += rows;
    }
    for (SQLHSTMT stmt : {read, full, single, literal})
        if (stmt != SQL_NULL_HSTMT)
            SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return copied;
}
// The columns of src as a plain program finds them: the driver's description of `select * from src`,
// texts quoted as N'...' (Unicode) or '...', dates, times and identifiers as '...', numbers bare.
TColumns DescribeColumns(const std::string& connectionString) {
    static std::vector<std::string> names; // the columns' names outlive the descriptions
    TConnection connection(connectionString);
    SQLHSTMT stmt = connection.NewStatement();
    Check(SQLPrepareA(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>("select * from src where 1=0")), SQL_NTS),
          SQL_HANDLE_STMT, stmt, "prepare");
    SQLSMALLINT count = 0;
    SQLNumResultCols(stmt, &count);
    TColumns columns;
    names.clear();
    names.reserve(size_t(count));
    for (SQLSMALLINT c = 1; c <= count; ++c) {
        SQLCHAR name[256] = {};
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT type = 0;
        SQLULEN size = 0;
        SQLSMALLINT digits = 0;
        SQLSMALLINT nullable = 0;
        Check(SQLDescribeColA(stmt, SQLUSMALLINT(c), name, sizeof name, &nameLength, &type, &size, &digits, &nullable),
              SQL_HANDLE_STMT, stmt, "describe");
        names.emplace_back(reinterpret_cast<char*>(name));
        TColumn column{nullptr, 48, type, size, digits, ""};
        switch (type) {
        case SQL_CHAR:
        case SQL_VARCHAR:
        case SQL_LONGVARCHAR:
            column.Quote = "'";
            column.Width = SQLLEN(std::min<SQLULEN>(size == 0 ? 8192 : size, 8192) * 4 + 1);
            break;
        case SQL_WCHAR:
        case SQL_WVARCHAR:
        case SQL_WLONGVARCHAR:
            column.Quote = "N'";
            column.Width = SQLLEN(std::min<SQLULEN>(size == 0 ? 8192 : size, 8192) * 4 + 1);
            break;
        case SQL_NUMERIC:
        case SQL_DECIMAL:
        case SQL_INTEGER:
        case SQL_SMALLINT:
        case SQL_TINYINT:
        case SQL_BIGINT:
        case SQL_BIT:
        case SQL_REAL:
        case SQL_FLOAT:
        case SQL_DOUBLE:
            break;
        default:
            column.Quote = "'";
            break;
        }
        columns.push_back(column);
    }
    for (size_t c = 0; c < columns.size(); ++c)
        columns[c].Name = names[c].c_str();
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return columns;
}
} // namespace plain

struct TDatabase {
    QString DBType;
    QString Schema;
    std::function<std::unique_ptr<TUniConnection>()> NewSource;
    std::function<std::unique_ptr<TUniConnection>()> NewDest;
    std::function<void(TUniConnection& dest, int rows)> Reference;
    std::function<void(TUniConnection& dest)> EmptyDest;
    // The plain ODBC reference programs: copies rows with id <= limit by a road.
    std::function<int(plain::TRoad road, int limit)> Plain;
    // The plain programs' roads that this database's goals compare with.
    std::vector<std::pair<plain::TRoad, const char*>> PlainRoads;
};

// Ratios are the run's rate divided by the reference's rate: 0.5 x is half as fast.
void Report(const char* label, const TRun& run, double referenceRate) {
    const double rate = run.Rows / run.Seconds;
    std::printf("  %-34s %8d rows %8.2f s %9.0f rows/s  %5.2f x reference  peak resident %ld kB  cpu %.2f s%s\n",
                label, run.Rows, run.Seconds, rate, rate / referenceRate, run.PeakKb, run.Cpu,
                run.Errors ? " (ERRORS)" : "");
}

void Goal(const char* text, double value, double goal, bool atMost = false) {
    const bool met = atMost ? value <= goal : value >= goal;
    std::printf("  goal: %-62s %6.2f (goal %s %.2f) %s\n", text, value, atMost ? "<=" : ">=", goal,
                met ? "met" : "NOT MET");
}

// `otherRoads`: also the batch roads the database does not choose and the one-by-one executor (the
// extra table shapes of SQL Server measure the batch executor against the plain programs only).
void RunAll(const TDatabase& db, int rows, int oneByOneRows, bool otherRoads = true) {
    auto source = db.NewSource();
    source->Connect();
    auto dest = db.NewDest();
    dest->Connect();

    QElapsedTimer timer;
    db.EmptyDest(*dest);
    timer.start();
    db.Reference(*dest, rows);
    const double referenceSeconds = timer.nsecsElapsed() / 1e9;
    const double referenceRate = rows / referenceSeconds;
    std::printf("  %-34s %8d rows %8.2f s %9.0f rows/s  (reference)\n", "INSERT INTO ... SELECT", rows,
                referenceSeconds, referenceRate);

    const auto copyWith = [&](const QString& mode, int limit,
                              std::optional<TDBHelper::TBatchInsertRoad> road = std::nullopt) {
        db.EmptyDest(*dest);
        auto table = DestStruct(*dest, db.DBType, db.Schema, QStringLiteral("dest"));
        if (db.DBType == QStringLiteral("Sqlite")) {
            TModeWriter<TSqliteWriter> writer;
            writer.Mode = mode;
            return Copy(*source, *dest, writer, *table, limit, road);
        }
        TModeWriter<TMsSqlWriter> writer;
        writer.Mode = mode;
        return Copy(*source, *dest, writer, *table, limit, road);
    };
    const auto plainRun = [&](plain::TRoad road, int limit) {
        db.EmptyDest(*dest);
        TRun run;
        ResetPeak();
        const double cpu = CpuSeconds();
        QElapsedTimer plainTimer;
        plainTimer.start();
        run.Rows = db.Plain(road, limit);
        run.Seconds = plainTimer.nsecsElapsed() / 1e9;
        run.Cpu = CpuSeconds() - cpu;
        run.PeakKb = StatusKb("VmHWM:");
        // The memory the driver held goes back to the system, so that the peaks of later copies are
        // their own.
        malloc_trim(0);
        return run;
    };
    if (qgetenv("BW_PROFILE_ONLY") == "plain") {
        for (const auto& [road, label] : db.PlainRoads)
            Report(label, plainRun(road, rows), referenceRate);
        return;
    }
    if (qEnvironmentVariableIsSet("BW_PROFILE_ONLY") && qgetenv("BW_PROFILE_ONLY") != "reader") {
        const TRun r = copyWith(QStringLiteral("batch_operate"), rows);
        Report("batch executor", r, referenceRate);
        return;
    }
    {
        // The reader alone: every value of every row as the converter asks for it, nothing written.
        TUniDBReader reader;
        reader.SetConnection(source.get());
        reader.SourceKind = QStringLiteral("Query");
        reader.Sql = QStringLiteral("select * from src");
        TRun run;
        const double cpu = CpuSeconds();
        QElapsedTimer readTimer;
        readTimer.start();
        reader.Open();
        qint64 characters = 0;
        for (; reader.HasNext(); reader.Next(), ++run.Rows)
            for (int i = 0; i < reader.GetFieldCount(); ++i)
                characters += reader.IsNull(i) ? 0 : reader.FilteredValue(i).size();
        reader.Close();
        run.Seconds = readTimer.nsecsElapsed() / 1e9;
        run.Cpu = CpuSeconds() - cpu;
        run.PeakKb = StatusKb("VmHWM:");
        Report("reader alone", run, referenceRate);
        Q_UNUSED(characters);
    }
    if (qEnvironmentVariableIsSet("BW_PROFILE_ONLY"))
        return;
    const TRun arrayTenth = copyWith(QStringLiteral("batch_operate"), rows / 10);
    const TRun arrayAll = copyWith(QStringLiteral("batch_operate"), rows);
    Report("batch executor (1/10)", arrayTenth, referenceRate);
    Report("batch executor", arrayAll, referenceRate);
    // The roads the database did not choose, for comparison.
    using TRoad = TDBHelper::TBatchInsertRoad;
    const std::pair<TRoad, const char*> roads[] = {{TRoad::ParameterArray, "  road: parameter arrays"},
                                                   {TRoad::PreparedRows, "  road: prepared multi-row"},
                                                   {TRoad::LiteralRows, "  road: literal multi-row"}};
    const TRoad chosen = TDBObjectFactory::NewDBHelper(db.DBType)->GetBatchInsertRoad();
    for (const auto& [road, label] : roads)
        if (otherRoads && road != chosen)
            Report(label, copyWith(QStringLiteral("batch_operate"), rows, road), referenceRate);
    TRun oneTenth;
    TRun oneAll;
    if (otherRoads) {
        oneTenth = copyWith(QStringLiteral("one_by_one"), oneByOneRows / 10);
        oneAll = copyWith(QStringLiteral("one_by_one"), oneByOneRows);
        Report("one-by-one executor (1/10)", oneTenth, referenceRate);
        Report("one-by-one executor", oneAll, referenceRate);
    }
    // The plain programs run after the measured copies: the SQLite driver holds a whole result in
    // memory, which would stay in the process's peak.
    double plainBestRate = 0;
    double plainBestCpu = 0;
    int plainBestRows = 1;
    double plainLiteralRate = 0;
    double plainOneByOneRate = 0;
    for (const auto& [road, label] : db.PlainRoads) {
        const bool oneByOne = road == plain::TRoad::OneByOne;
        if (oneByOne && !otherRoads)
            continue;
        const TRun run = plainRun(road, oneByOne ? oneByOneRows : rows);
        Report(label, run, referenceRate);
        if (oneByOne)
            plainOneByOneRate = run.Rows / run.Seconds;
        else if (run.Rows / run.Seconds > plainBestRate) {
            plainBestRate = run.Rows / run.Seconds;
            plainBestCpu = run.Cpu;
            plainBestRows = run.Rows;
        }
        if (road == plain::TRoad::LiteralRows)
            plainLiteralRate = run.Rows / run.Seconds;
    }
    std::printf("  peak resident size growth from 1/10 to all rows: batch %+ld kB, one-by-one %+ld kB\n",
                arrayAll.PeakKb - arrayTenth.PeakKb, oneAll.PeakKb - oneTenth.PeakKb);
    const double arrayRate = arrayAll.Rows / arrayAll.Seconds;
    Goal("peak memory, batch executor, all rows / 1/10 of the rows", double(arrayAll.PeakKb) / arrayTenth.PeakKb,
         1.10, true);
    if (db.DBType == QStringLiteral("MsSql")) {
        Goal("batch executor / plain ODBC literal multi-row program", arrayRate / plainLiteralRate, 1.0);
        Goal("batch executor / faster plain ODBC multi-row program", arrayRate / plainBestRate, 1.0);
        if (otherRoads)
            Goal("one-by-one executor / plain ODBC row by row", (oneAll.Rows / oneAll.Seconds) / plainOneByOneRate,
                 0.8);
    } else {
        // What any program reaches through the same ODBC driver, with SQLite's own attached copy beside it.
        std::printf("  plain ODBC parameter arrays / INSERT INTO ... SELECT: %.2f; batch executor / INSERT INTO "
                    "... SELECT: %.2f\n",
                    plainBestRate / referenceRate, arrayRate / referenceRate);
        Goal("batch executor / plain ODBC parameter arrays (same driver)", arrayRate / plainBestRate, 0.8);
        // Commits wait for the disk, which other work on the machine slows by turns: the processor time
        // of each copy says what the copy itself costs.
        std::printf("  processor time per row, plain ODBC parameter arrays / batch executor: %.2f\n",
                    (plainBestCpu / plainBestRows) / (arrayAll.Cpu / arrayAll.Rows));
    }
    if (db.DBType == QStringLiteral("Sqlite")) {
        // The same array copy with the source's declared types trusted: the reader then fetches in
        // blocks of 50 rows instead of reading every value whole, one row at a time.
        source->Disconnect();
        source->SpecificOptions.SetValue(QStringLiteral("TrustDeclaredTypes"), QStringLiteral("True"));
        source->Connect();
        Report("array, source in blocks", copyWith(QStringLiteral("batch_operate"), rows), referenceRate);
    }
}

// The rows of src: 10 columns of integers, a decimal, a float, dates and texts of several lengths.
QString GenerateSelect(int rows) {
    return QStringLiteral(
               "with recursive c(x) as (select 1 union all select x + 1 from c where x < %1) "
               "select x, x %% 100000, (x %% 1000000) + 0.25, x / 7.0, date('2000-01-01', '+' || (x %% 9000) "
               "|| ' days'), "
               "datetime('2000-01-01 00:00:00', '+' || x || ' seconds') || '.123', 'C' || (x %% 997), "
               "'name ' || x || ' äöü', substr(replace(hex(zeroblob(100)), '0', 'note '), 1, 20 + x %% 150), "
               "substr(replace(hex(zeroblob(400)), '0', 'lorem ipsum '), 1, 200 + x %% 800) from c")
        .arg(rows)
        .replace(QStringLiteral("%%"), QStringLiteral("%"));
}

const char* const kColumns =
    "id integer primary key, n integer, amount decimal(12,2), rate double, day date, "
    "stamp datetime, code varchar(10), name varchar(40), note varchar(200), body text";

TDatabase SqliteDatabase(const QString& folder, int rows) {
    const QString sourceFile = folder + QStringLiteral("/source.db");
    const QString destFile = folder + QStringLiteral("/dest.db");
    const auto open = [](const QString& file) {
        auto c = std::make_unique<TUniConnection>();
        c->ProviderName = QStringLiteral("SQLite");
        c->Database = file;
        c->SpecificOptions.SetValue(QStringLiteral("ForceCreateDatabase"), QStringLiteral("True"));
        return c;
    };
    {
        auto c = open(sourceFile);
        c->Connect();
        c->ExecSQL(QStringLiteral("create table src (%1)").arg(QLatin1String(kColumns)));
        c->ExecSQL(QStringLiteral("insert into src ") + GenerateSelect(rows));
        c->Disconnect();
    }
    TDatabase db;
    db.DBType = QStringLiteral("Sqlite");
    db.NewSource = [open, sourceFile] { return open(sourceFile); };
    db.NewDest = [open, destFile] { return open(destFile); };
    db.EmptyDest = [](TUniConnection& dest) {
        dest.ExecSQL(QStringLiteral("drop table if exists dest"));
        dest.ExecSQL(QStringLiteral("create table dest (%1)").arg(QLatin1String(kColumns)));
    };
    db.Plain = [sourceFile, destFile](plain::TRoad road, int limit) {
        const auto connection = [](const QString& file) {
            // The SQLite driver takes the file name as it stands (a temporary folder's name holds no ";").
            return (QStringLiteral("Driver=SQLite3;Database=") + file).toStdString();
        };
        return plain::Copy(connection(sourceFile), connection(destFile), road, limit, 32766);
    };
    db.PlainRoads = {{plain::TRoad::ParameterArray, "plain ODBC, parameter arrays"}};
    db.Reference = [sourceFile](TUniConnection& dest, int) {
        dest.ExecSQL(QStringLiteral("attach database '") +
                     QString(sourceFile).replace(QLatin1Char('\''), QStringLiteral("''")) +
                     QStringLiteral("' as s"));
        dest.ExecSQL(QStringLiteral("insert into dest select * from s.src"));
        dest.ExecSQL(QStringLiteral("detach database s"));
    };
    return db;
}

// The ODBC connection string of BRINDLEWICK_MSSQL with `database` as its database, for the plain
// reference programs.
std::string PlainConnectionString(const QString& database) {
    QMap<QString, QString> a = UOdbcUtil::ParseOdbcConnectionString(qEnvironmentVariable("BRINDLEWICK_MSSQL"));
    a.insert(QStringLiteral("DATABASE"), database);
    QStringList parts;
    // FreeTDS keeps the closing brace of a braced value ("{bw_admin}" logs on as "bw_admin}"): values
    // are braced only where they must be.
    for (auto it = a.begin(); it != a.end(); ++it) {
        const QString& v = it.value();
        const bool plainText = !v.contains(QLatin1Char(';')) && !v.contains(QLatin1Char('{')) &&
                               !v.contains(QLatin1Char('}')) && v == v.trimmed();
        parts << it.key() + QLatin1Char('=') + (plainText ? v : UOdbcUtil::QuoteValue(v));
    }
    return parts.join(QLatin1Char(';')).toStdString();
}

// A table shape of SQL Server: its columns, the statement that fills src with `rows` rows (%1), and
// the columns as the plain programs read and write them.
struct TMsSqlShape {
    const char* Label;
    const char* Columns;
    const char* Fill;
    plain::TColumns PlainColumns;
};

// The ten-column bench table.
const TMsSqlShape kTenColumnShape = {
    "10 columns",
    "id int primary key, n int, amount decimal(12,2), rate float, day date, "
    "stamp datetime2(7), code varchar(10), name nvarchar(40), note nvarchar(200), "
    "body nvarchar(max)",
    "with n(x) as (select top (%1) row_number() over (order by (select null)) from sys.all_objects a "
    "cross join sys.all_objects b cross join sys.all_objects c) "
    "insert into src select x, x % 100000, (x % 1000000) + 0.25, x / 7.0, "
    "dateadd(day, x % 9000, '2000-01-01'), dateadd(second, x % 100000000, '2000-01-01 00:00:00.123'), "
    "'C' + cast(x % 997 as varchar(10)), N'name ' + cast(x as nvarchar(20)) + N' äöü', "
    "left(replicate(N'note ', 40), 20 + x % 150), left(replicate(N'lorem ipsum ', 90), 200 + x % 800) "
    "from n",
    plain::kTenColumns};

// An orders table shaped like AdventureWorks' Sales.SalesOrderHeader: 25 columns (4 datetime, 4 money,
// 2 nvarchar, varchar, uniqueidentifier, bit, 2 tinyint, 10 int), NULLs in seven of them.
const TMsSqlShape kOrdersShape = {
    "orders (25 columns)",
    "id int primary key, RevisionNumber tinyint not null, OrderDate datetime not null, "
    "DueDate datetime not null, ShipDate datetime null, Status tinyint not null, OnlineOrderFlag bit not null, "
    "PurchaseOrderNumber nvarchar(25) null, AccountNumber varchar(15) null, CustomerID int not null, "
    "ContactID int not null, SalesPersonID int null, TerritoryID int null, BillToAddressID int not null, "
    "ShipToAddressID int not null, ShipMethodID int not null, CreditCardID int null, "
    "CurrencyRateID int null, SubTotal money not null, TaxAmt money not null, Freight money not null, "
    "TotalDue money not null, Comment nvarchar(128) null, rowguid uniqueidentifier not null, "
    "ModifiedDate datetime not null",
    "with n(x) as (select top (%1) row_number() over (order by (select null)) from sys.all_objects a "
    "cross join sys.all_objects b cross join sys.all_objects c) "
    "insert into src select x, x % 3, dateadd(day, x % 3000, cast('2011-05-31' as datetime)), "
    "dateadd(day, x % 3000 + 12, cast('2011-05-31' as datetime)), "
    "case when x % 10 = 0 then null else dateadd(minute, x % 100000, cast('2011-06-07 10:00:00.003' as datetime)) end, "
    "5, x % 2, case when x % 3 = 0 then null else N'PO' + cast(x * 7 as nvarchar(20)) end, "
    "'10-4020-' + right('000000' + cast(x % 30000 as varchar(10)), 6), 11000 + x % 19000, 100 + x % 20000, "
    "case when x % 4 = 0 then null else 274 + x % 17 end, case when x % 9 = 0 then null else x % 10 + 1 end, "
    "14000 + x % 15000, 14000 + x % 15000, x % 5 + 1, case when x % 7 = 0 then null else x % 19000 end, "
    "case when x % 8 = 0 then null else x % 12000 end, cast(x % 100000 as money) + 0.1234, "
    "cast(x % 9000 as money) * 0.08, cast(x % 900 as money) * 0.025, cast(x % 100000 as money) * 1.1, "
    "case when x % 5 = 0 then null else N'comment ' + cast(x as nvarchar(20)) + N' é' end, newid(), "
    "dateadd(millisecond, x % 86400000, cast('2011-06-07' as datetime)) from n",
    {{"id", 24, SQL_INTEGER, 10, 0, ""},
     {"RevisionNumber", 8, SQL_TINYINT, 3, 0, ""},
     {"OrderDate", 32, SQL_TYPE_TIMESTAMP, 23, 3, "'"},
     {"DueDate", 32, SQL_TYPE_TIMESTAMP, 23, 3, "'"},
     {"ShipDate", 32, SQL_TYPE_TIMESTAMP, 23, 3, "'"},
     {"Status", 8, SQL_TINYINT, 3, 0, ""},
     {"OnlineOrderFlag", 8, SQL_BIT, 1, 0, ""},
     {"PurchaseOrderNumber", 104, SQL_WVARCHAR, 25, 0, "N'"},
     {"AccountNumber", 24, SQL_VARCHAR, 15, 0, "'"},
     {"CustomerID", 24, SQL_INTEGER, 10, 0, ""},
     {"ContactID", 24, SQL_INTEGER, 10, 0, ""},
     {"SalesPersonID", 24, SQL_INTEGER, 10, 0, ""},
     {"TerritoryID", 24, SQL_INTEGER, 10, 0, ""},
     {"BillToAddressID", 24, SQL_INTEGER, 10, 0, ""},
     {"ShipToAddressID", 24, SQL_INTEGER, 10, 0, ""},
     {"ShipMethodID", 24, SQL_INTEGER, 10, 0, ""},
     {"CreditCardID", 24, SQL_INTEGER, 10, 0, ""},
     {"CurrencyRateID", 24, SQL_INTEGER, 10, 0, ""},
     {"SubTotal", 40, SQL_DECIMAL, 19, 4, ""},
     {"TaxAmt", 40, SQL_DECIMAL, 19, 4, ""},
     {"Freight", 40, SQL_DECIMAL, 19, 4, ""},
     {"TotalDue", 40, SQL_DECIMAL, 19, 4, ""},
     {"Comment", 520, SQL_WVARCHAR, 128, 0, "N'"},
     {"rowguid", 40, SQL_GUID, 36, 0, "'"},
     {"ModifiedDate", 32, SQL_TYPE_TIMESTAMP, 23, 3, "'"}}};

// Order lines shaped like AdventureWorks' Sales.SalesOrderDetail: 11 columns (int, smallint, money,
// numeric(38,6), nvarchar, uniqueidentifier, datetime), NULLs in one.
const TMsSqlShape kOrderLinesShape = {
    "order lines (11 columns)",
    "id int primary key, SalesOrderID int not null, CarrierTrackingNumber nvarchar(25) null, "
    "OrderQty smallint not null, ProductID int not null, SpecialOfferID int not null, UnitPrice money not null, "
    "UnitPriceDiscount money not null, LineTotal numeric(38,6) not null, rowguid uniqueidentifier not null, "
    "ModifiedDate datetime not null",
    "with n(x) as (select top (%1) row_number() over (order by (select null)) from sys.all_objects a "
    "cross join sys.all_objects b cross join sys.all_objects c) "
    "insert into src select x, 43659 + x / 4, "
    "case when x % 2 = 0 then null else N'4911-403C-' + cast(x % 100 as nvarchar(5)) end, x % 10 + 1, "
    "700 + x % 300, x % 16 + 1, cast(x % 3000 as money) + 0.99, case when x % 10 = 0 then 0.1 else 0 end, "
    "cast((x % 3000) * 1.5 as numeric(38,6)) + 0.123456, newid(), "
    "dateadd(day, x % 3000, cast('2011-05-31' as datetime)) from n",
    {{"id", 24, SQL_INTEGER, 10, 0, ""},
     {"SalesOrderID", 24, SQL_INTEGER, 10, 0, ""},
     {"CarrierTrackingNumber", 104, SQL_WVARCHAR, 25, 0, "N'"},
     {"OrderQty", 8, SQL_SMALLINT, 5, 0, ""},
     {"ProductID", 24, SQL_INTEGER, 10, 0, ""},
     {"SpecialOfferID", 24, SQL_INTEGER, 10, 0, ""},
     {"UnitPrice", 40, SQL_DECIMAL, 19, 4, ""},
     {"UnitPriceDiscount", 40, SQL_DECIMAL, 19, 4, ""},
     {"LineTotal", 48, SQL_DECIMAL, 38, 6, ""},
     {"rowguid", 40, SQL_GUID, 36, 0, "'"},
     {"ModifiedDate", 32, SQL_TYPE_TIMESTAMP, 23, 3, "'"}}};

// SQL Server: `database` (a fresh bw_bench_<random> on the server of BRINDLEWICK_MSSQL, dropped at the
// end by the caller) filled with `rows` rows of `shape`.
TDatabase MsSqlDatabase(const QString& database, int rows, const TMsSqlShape& shape) {
    const QString columns = QString::fromUtf8(shape.Columns);
    {
        auto c = MsSqlConnection(database);
        c->Connect();
        c->ExecSQL(QStringLiteral("if object_id('src') is not null drop table src"));
        c->ExecSQL(QStringLiteral("create table src (%1)").arg(columns));
        c->ExecSQL(QString::fromUtf8(shape.Fill).arg(rows));
        c->Disconnect();
    }
    TDatabase db;
    db.DBType = QStringLiteral("MsSql");
    db.Schema = QStringLiteral("dbo");
    db.NewSource = [database] { return MsSqlConnection(database); };
    db.NewDest = [database] { return MsSqlConnection(database); };
    db.EmptyDest = [columns](TUniConnection& dest) {
        dest.ExecSQL(QStringLiteral("if object_id('dest') is not null drop table dest"));
        dest.ExecSQL(QStringLiteral("create table dest (%1)").arg(columns));
    };
    db.Reference = [](TUniConnection& dest, int) {
        dest.ExecSQL(QStringLiteral("insert into dest select * from src"));
    };
    // SQL Server takes at most 2100 parameters in a request, of which the driver's own call to run a
    // prepared statement takes up to 3 (handle, parameter list, statement): "Too many parameters were
    // provided in this RPC request. The maximum is 2100" for 2100 of ours.
    const plain::TColumns plainColumns = shape.PlainColumns;
    db.Plain = [database, plainColumns](plain::TRoad road, int limit) {
        const std::string connection = PlainConnectionString(database);
        return plain::Copy(connection, connection, road, limit, 2100 - 3, plainColumns);
    };
    db.PlainRoads = {{plain::TRoad::PreparedRows, "plain ODBC, prepared multi-row"},
                     {plain::TRoad::LiteralRows, "plain ODBC, literal multi-row"},
                     {plain::TRoad::OneByOne, "plain ODBC, prepared row by row"}};
    return db;
}

// Drops the bench database; the server may refuse SINGLE_USER, which the drop then does without.
void DropDatabase(TUniConnection& master, const QString& database) {
    try {
        master.ExecSQL(QStringLiteral("alter database ") + database +
                       QStringLiteral(" set single_user with rollback immediate"));
    } catch (const Exception&) {
    }
    master.ExecSQL(QStringLiteral("drop database ") + database);
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    RegisterMsSqlDBClasses();
    RegisterMsSqlConvertClasses();
    RegisterSqliteDBClasses();
    RegisterSqliteConvertClasses();
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int oneByOneRows = argc > 2 ? std::atoi(argv[2]) : rows;
    const int msSqlRows = argc > 3 ? std::atoi(argv[3]) : 100000;
    const int msSqlOneByOneRows = argc > 4 ? std::atoi(argv[4]) : 10000;
    const int shapeRows = argc > 5 ? std::atoi(argv[5]) : 10000;
    // BwCopyBench --plain-literal DATABASE: the plain literal multi-row program alone, copying every row
    // of src into the empty table dest of DATABASE on the server of BRINDLEWICK_MSSQL (for the
    // end-to-end comparison of bench/BwSessionRun.sh).
    if (argc > 2 && std::string(argv[1]) == "--plain-literal") {
        try {
            const std::string connection = PlainConnectionString(QString::fromLocal8Bit(argv[2]));
            QElapsedTimer timer;
            timer.start();
            const int copied = plain::Copy(connection, connection, plain::TRoad::LiteralRows, 2147483647, 2100 - 3,
                                           plain::DescribeColumns(connection));
            std::printf("%d %.3f\n", copied, timer.nsecsElapsed() / 1e9);
            return 0;
        } catch (const std::exception& error) {
            std::fprintf(stderr, "error: %s\n", error.what());
            return 1;
        }
    }
    try {
        {
            QTemporaryDir folder;
            std::printf("SQLite to SQLite, %d rows x 10 columns\n", rows);
            RunAll(SqliteDatabase(folder.path(), rows), rows, oneByOneRows);
        }
        if (!qEnvironmentVariableIsEmpty("BRINDLEWICK_MSSQL")) {
            const QString database =
                QStringLiteral("bw_bench_%1").arg(QRandomGenerator::global()->generate(), 0, 16);
            auto master = MsSqlConnection(QStringLiteral("master"));
            master->Connect();
            master->ExecSQL(QStringLiteral("create database ") + database);
            std::printf("SQL Server to SQL Server, %d rows x 10 columns\n", msSqlRows);
            try {
                RunAll(MsSqlDatabase(database, msSqlRows, kTenColumnShape), msSqlRows, msSqlOneByOneRows);
                for (const TMsSqlShape* shape : {&kOrdersShape, &kOrderLinesShape}) {
                    std::printf("SQL Server to SQL Server, %d rows, %s\n", shapeRows, shape->Label);
                    RunAll(MsSqlDatabase(database, shapeRows, *shape), shapeRows, shapeRows, false);
                }
            } catch (...) {
                DropDatabase(*master, database);
                throw;
            }
            DropDatabase(*master, database);
        }
    } catch (const Exception& error) {
        std::fprintf(stderr, "error: %s\n", error.what());
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "error: %s\n", error.what());
        return 1;
    }
    return 0;
}
