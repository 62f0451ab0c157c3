/*
 * Turns the driver's catalogue functions (SQLTables, SQLColumns, SQLStatistics) into a metadata
 * data set whose rows are held in memory. `Open` checks the connection and the kind, then
 * allocates a statement handle that is freed when it returns. It calls the catalogue function
 * through the UTF-8 or UTF-16 entry point the provider asks for and reads the answer through a
 * `TUniCursor`. Each row is filtered by exact name and mapped to `TOut` values, and columns and
 * index columns are then sorted by position. Finally the values are copied into a new result's row
 * store and handed to the data set with `SetResult`.
 */
#include "db/UUniMetaData.h"

#include "db/UOdbcUtil.h"
#include "db/UUniConnection.h"
#include "db/UUniCursor.h"
#include "db/UUniProvider.h"

#include <QHash>

#include <algorithm>
#include <functional>

namespace {
// Every text output column is declared as wide text of 128 characters; `Append` stores its cells
// as UTF-16.
TUniColumnInfo TextColumn(const char* name) {
    TUniColumnInfo c;
    c.Name = QString::fromLatin1(name);
    c.SqlType = SQL_WVARCHAR;
    c.ColumnSize = 128;
    c.DataType = ftWideString;
    c.Kind = TUniValueKind::Text;
    return c;
}

// The SQL type is SQL_INTEGER, but the value kind is Int64 to match the 8-byte cells that `Append`
// writes.
TUniColumnInfo IntColumn(const char* name) {
    TUniColumnInfo c;
    c.Name = QString::fromLatin1(name);
    c.SqlType = SQL_INTEGER;
    c.ColumnSize = 10;
    c.DataType = ftInteger;
    c.Kind = TUniValueKind::Int64;
    return c;
}

// One output value: text, a whole number, or NULL.
struct TOut {
    // `Kind` tells whether `S` or `I` holds the value; for Null, `Append` uses neither.
    enum { Null, Text, Int } Kind = Null;
    QString S;
    qint64 I = 0;
    // With `null` true the text is still kept in `S`, but every reader checks `Kind` first.
    static TOut Of(const QString& s, bool null = false) {
        TOut o;
        o.Kind = null ? Null : Text;
        o.S = s;
        return o;
    }
    static TOut Of(qint64 i) {
        TOut o;
        o.Kind = Int;
        o.I = i;
        return o;
    }
};

// Writes one row's cells in column order, so the row must have one value per result column. Ints
// go in as the 8 raw bytes of a qint64, and text as UTF-16 code units (two bytes each, so "ab"
// takes 4 bytes).
void Append(TUniRowStore& store, const QList<TOut>& row) {
    for (const TOut& v : row) {
        if (v.Kind == TOut::Null)
            store.AppendNull();
        else if (v.Kind == TOut::Int)
            store.AppendCell(&v.I, 8);
        else
            store.AppendCell(v.S.utf16(), v.S.size() * 2);
    }
}

// Matches exactly apart from case, with no wildcards: "Orders" matches "ORDERS" but not "Order_".
bool SameName(const QString& value, const QString& restriction) {
    return value.compare(restriction, Qt::CaseInsensitive) == 0;
}
} // namespace

// `Close` runs first, so a failed open leaves the data set closed rather than showing an earlier
// result.
void TUniMetaData::Open() {
    Close();
    TUniConnection* connection = Connection();
    if (!connection || !connection->Connected())
        throw EUniError(QStringLiteral("The connection is not open."));
    // The kind is trimmed and lower-cased, so "Tables" and " INDEXES " are both accepted; the
    // error message quotes the text as given.
    const QString kind = MetaDataKind.trimmed().toLower();
    if (kind != QStringLiteral("tables") && kind != QStringLiteral("columns") && kind != QStringLiteral("indexes") &&
        kind != QStringLiteral("indexcolumns"))
        throw EUniError(QStringLiteral("Unknown metadata kind: %1").arg(MetaDataKind));
    connection->ReleaseOpenResults(this);
    connection->SettleCommitMode();
    const TUniProvider* provider = connection->Provider();
    // `r` keeps the caller's restrictions for filtering, while `passed` is the copy the provider
    // may adjust before it reaches the driver. The schema argument comes from `passed`; the table
    // and type arguments come from `r`.
    QMap<QString, QString> r = Restrictions;
    QMap<QString, QString> passed = r;
    provider->AdjustMetaDataRestrictions(passed);
    const QString catalog = r.value(QStringLiteral("TABLE_CATALOG"));
    const QString schema = r.value(QStringLiteral("TABLE_SCHEMA"));
    const QString table = r.value(QStringLiteral("TABLE_NAME"));
    const QString tableType = r.value(QStringLiteral("TABLE_TYPE"));

    SQLHDBC dbc = static_cast<SQLHDBC>(connection->Handle());

    SQLHSTMT stmt = SQL_NULL_HSTMT;
    UOdbcUtil::Check(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt), SQL_HANDLE_DBC, dbc, QStringLiteral("SQLAllocHandle"));
    // The guard frees the statement handle on every exit from `Open`, including the throws from
    // `Check` and from the missing TABLE_NAME test.
    struct TFree {
        SQLHSTMT H;
        ~TFree() { SQLFreeHandle(SQL_HANDLE_STMT, H); }
    } freeStatement{stmt};

    // Arguments: NULL for a restriction that is not passed, the name otherwise, as UTF-16 or as UTF-8
    // bytes, as the provider's driver takes names. The names of SQLTables and SQLColumns are patterns
    // in which "_" and "%" are wildcards; they are passed unescaped and the rows are filtered by exact
    // name below, because not every server reads an escaped pattern (one answered an escaped "m\_a"
    // with no rows at all).
    const TTextCoding coding = provider->TextCoding();
    const bool utf8 = coding == TTextCoding::Utf8;
    const QString schemaText = passed.value(QStringLiteral("TABLE_SCHEMA"));
    const QString& tableText = table;
    std::vector<SQLWCHAR> schemaArg = UOdbcUtil::ToWide(schemaText);
    std::vector<SQLWCHAR> tableArg = UOdbcUtil::ToWide(tableText);
    QByteArray schemaBytes = schemaText.toUtf8();
    QByteArray tableBytes = tableText.toUtf8();
    // An empty or missing adjusted schema is passed as NULL with length 0, which means no schema
    // restriction.
    const bool withSchema = passed.contains(QStringLiteral("TABLE_SCHEMA")) && !passed.value(QStringLiteral("TABLE_SCHEMA")).isEmpty();
    const bool withTable = !table.isEmpty();
    // The pointers are null when there is no restriction; they point into the local vectors and
    // byte arrays, which live until `Open` returns.
    SQLWCHAR* schemaPtr = withSchema ? schemaArg.data() : nullptr;
    SQLWCHAR* tablePtr = withTable ? tableArg.data() : nullptr;
    SQLCHAR* schemaBytesPtr = withSchema ? reinterpret_cast<SQLCHAR*>(schemaBytes.data()) : nullptr;
    SQLCHAR* tableBytesPtr = withTable ? reinterpret_cast<SQLCHAR*>(tableBytes.data()) : nullptr;

    std::vector<TUniColumnInfo> columns;
    std::vector<QList<TOut>> rows;

    // Reads the driver's catalogue result through a cursor; `row` turns each row into output values.
    const auto readAll = [&](const std::function<void(const TUniResult&)>& row) {
        // Each call wraps the statement's pending answer in a result that owns the cursor, walks
        // it to `Eof`, and hands every row to `row`.
        auto cursor = std::make_unique<TUniCursor>(stmt, provider, 1);
        TUniResult result(cursor->Columns(), false);
        result.Cursor = std::move(cursor);
        for (result.Next(); !result.Eof; result.Next())
            row(result);
    };
    // A column the driver did not return, or a NULL value, gives a NULL output, so a driver with
    // fewer result columns does not raise.
    const auto text = [](const TUniResult& result, int column) -> TOut {
        if (column >= int(result.Fields.size()) || result.Fields[size_t(column)]->IsNull())
            return TOut::Of(QString(), true);
        return TOut::Of(result.Fields[size_t(column)]->AsString());
    };
    const auto number = [](const TUniResult& result, int column) -> TOut {
        if (column >= int(result.Fields.size()) || result.Fields[size_t(column)]->IsNull())
            return TOut::Of(QString(), true);
        return TOut::Of(result.Fields[size_t(column)]->AsLargeInt());
    };
    // A row is kept when each restriction is empty, the row's catalog or schema is NULL, or the
    // name matches. The schema also passes when the provider removed it from `passed`. For
    // example, a table restriction "m_a", passed as a pattern, also returns "mxa", which this
    // check drops.
    const auto keep = [&](const TOut& cat, const TOut& sch, const TOut& tab) {
        return (catalog.isEmpty() || cat.Kind == TOut::Null || SameName(cat.S, catalog)) &&
               (schema.isEmpty() || sch.Kind == TOut::Null || !passed.contains(QStringLiteral("TABLE_SCHEMA")) ||
                SameName(sch.S, schema)) &&
               (table.isEmpty() || SameName(tab.S, table));
    };

    // The catalog argument is always NULL. TABLE_TYPE is both passed to the driver and checked
    // again on each row.
    if (kind == QStringLiteral("tables")) {
        columns = {TextColumn("TABLE_CATALOG"), TextColumn("TABLE_SCHEMA"), TextColumn("TABLE_NAME"),
                   TextColumn("TABLE_TYPE")};
        std::vector<SQLWCHAR> typeArg = UOdbcUtil::ToWide(tableType);
        QByteArray typeBytes = tableType.toUtf8();
        const SQLRETURN rc =
            utf8 ? SQLTables(stmt, nullptr, 0, schemaBytesPtr, withSchema ? SQL_NTS : 0, tableBytesPtr,
                             withTable ? SQL_NTS : 0,
                             tableType.isEmpty() ? nullptr : reinterpret_cast<SQLCHAR*>(typeBytes.data()),
                             tableType.isEmpty() ? 0 : SQL_NTS)
                 : SQLTablesW(stmt, nullptr, 0, schemaPtr, withSchema ? SQL_NTS : 0, tablePtr, withTable ? SQL_NTS : 0,
                              tableType.isEmpty() ? nullptr : typeArg.data(), tableType.isEmpty() ? 0 : SQL_NTS);
        UOdbcUtil::Check(rc, SQL_HANDLE_STMT, stmt, QStringLiteral("SQLTables"), coding);
        readAll([&](const TUniResult& res) {
            const TOut cat = text(res, 0), sch = text(res, 1), tab = text(res, 2), typ = text(res, 3);
            if (!keep(cat, sch, tab) || (!tableType.isEmpty() && !SameName(typ.S, tableType)))
                return;
            rows.push_back({cat, sch, tab, typ});
        });
    } else if (kind == QStringLiteral("columns")) {
        columns = {TextColumn("TABLE_CATALOG"), TextColumn("TABLE_SCHEMA"), TextColumn("TABLE_NAME"),
                   TextColumn("COLUMN_NAME"),   IntColumn("POSITION"),      TextColumn("DATA_TYPE"),
                   IntColumn("DATA_LENGTH"),    IntColumn("DATA_PRECISION"), IntColumn("DATA_SCALE"),
                   IntColumn("NULLABLE"),       TextColumn("DEFAULT_VALUE")};
        // The column-name pattern is NULL, so every column of each matching table is returned.
        const SQLRETURN rc = utf8 ? SQLColumns(stmt, nullptr, 0, schemaBytesPtr, withSchema ? SQL_NTS : 0, tableBytesPtr,
                                               withTable ? SQL_NTS : 0, nullptr, 0)
                                  : SQLColumnsW(stmt, nullptr, 0, schemaPtr, withSchema ? SQL_NTS : 0, tablePtr,
                                                withTable ? SQL_NTS : 0, nullptr, 0);
        UOdbcUtil::Check(rc, SQL_HANDLE_STMT, stmt, QStringLiteral("SQLColumns"), coding);
        readAll([&](const TUniResult& res) {
            const TOut cat = text(res, 0), sch = text(res, 1), tab = text(res, 2);
            if (!keep(cat, sch, tab))
                return;
            // A NULL DATA_TYPE reads as 0, because `number` leaves `I` at 0 for NULL.
            int sqlType = int(number(res, 4).I);
            const QString reportedType = text(res, 5).S;
            QString typeName = reportedType;
            // A reported type such as "decimal(10,2)" is cut to "decimal" before the provider maps
            // the name.
            const qsizetype paren = typeName.indexOf(QLatin1Char('('));
            if (paren >= 0)
                typeName = typeName.left(paren);
            typeName = provider->MetaDataTypeName(typeName.trimmed());
            const TOut reportedSize = number(res, 6);
            const TOut reportedDigits = number(res, 8);
            // -1 stands for a NULL size or digit count; the provider may correct both from the
            // reported type text.
            qint64 size = reportedSize.Kind == TOut::Int ? reportedSize.I : -1;
            qint64 digits = reportedDigits.Kind == TOut::Int ? reportedDigits.I : -1;
            provider->AdjustMetaDataSize(reportedType, sqlType, size, digits);
            // Character, binary and XML types report only a length; every other type reports
            // precision and scale.
            const bool character = sqlType == SQL_CHAR || sqlType == SQL_VARCHAR || sqlType == SQL_LONGVARCHAR ||
                                   sqlType == SQL_WCHAR || sqlType == SQL_WVARCHAR || sqlType == SQL_WLONGVARCHAR ||
                                   sqlType == SQL_BINARY || sqlType == SQL_VARBINARY || sqlType == SQL_LONGVARBINARY ||
                                   sqlType == BW_SQL_SS_XML;
            TOut length = TOut::Of(QString(), true);
            TOut precision = TOut::Of(QString(), true);
            TOut scale = TOut::Of(QString(), true);
            if (character) {
                // Unlimited types ((n)varchar(max), varbinary(max), text, xml) have the length -1.
                length = TOut::Of(size <= 0 || size >= 0x3FFFFFFF ? qint64(-1) : size);
            } else {
                if (size >= 0)
                    precision = TOut::Of(size);
                if (digits >= 0)
                    scale = TOut::Of(digits);
            }
            // SQL_NO_NULLS is 0, so a NULL in NULLABLE also gives 0; SQL_NULLABLE and
            // SQL_NULLABLE_UNKNOWN give 1.
            const TOut nullable = TOut::Of(qint64(number(res, 10).I == SQL_NO_NULLS ? 0 : 1));
            TOut def = text(res, 12);
            // The provider decides whether the server's default text, or its absence, means there
            // is no default.
            def = provider->MetaDataDefaultIsNull(def.S, def.Kind == TOut::Null) ? TOut::Of(QString(), true) : def;
            // COLUMN_NAME comes from driver column 3 and POSITION from ORDINAL_POSITION, driver
            // column 16.
            rows.push_back({cat, sch, tab, text(res, 3), number(res, 16), TOut::Of(typeName), length, precision, scale,
                            nullable, def});
        });
    } else {
        const bool indexes = kind == QStringLiteral("indexes");
        if (indexes)
            columns = {TextColumn("TABLE_CATALOG"), TextColumn("TABLE_SCHEMA"), TextColumn("TABLE_NAME"),
                       TextColumn("INDEX_NAME"), IntColumn("UNIQUE")};
        else
            columns = {TextColumn("TABLE_CATALOG"), TextColumn("TABLE_SCHEMA"), TextColumn("TABLE_NAME"),
                       TextColumn("INDEX_NAME"),    TextColumn("COLUMN_NAME"),  IntColumn("COLUMN_POSITION"),
                       TextColumn("SORT_ORDER")};
        // Checked before the call, because this branch always passes the table name to
        // SQLStatistics.
        if (table.isEmpty())
            throw EUniError(QStringLiteral("The metadata kind %1 needs the restriction TABLE_NAME.").arg(MetaDataKind));
        // SQL_INDEX_ALL lists unique and non-unique indexes alike; SQL_QUICK lets the driver skip
        // recomputing statistics.
        const SQLRETURN rc =
            utf8 ? SQLStatistics(stmt, nullptr, 0, schemaBytesPtr, withSchema ? SQL_NTS : 0,
                                 reinterpret_cast<SQLCHAR*>(tableBytes.data()), SQL_NTS, SQL_INDEX_ALL, SQL_QUICK)
                 : SQLStatisticsW(stmt, nullptr, 0, schemaPtr, withSchema ? SQL_NTS : 0, tableArg.data(), SQL_NTS,
                                  SQL_INDEX_ALL, SQL_QUICK);
        UOdbcUtil::Check(rc, SQL_HANDLE_STMT, stmt, QStringLiteral("SQLStatistics"), coding);
        QStringList seen;
        readAll([&](const TUniResult& res) {
            const TOut cat = text(res, 0), sch = text(res, 1), tab = text(res, 2);
            const TOut name = text(res, 5);
            // SQL_TABLE_STAT rows describe the table itself rather than an index, and rows without
            // an index name are dropped as well.
            if (number(res, 6).I == SQL_TABLE_STAT || name.Kind == TOut::Null || !keep(cat, sch, tab))
                return;
            if (indexes) {
                // SQLStatistics gives one row per index column, so only the first row of each
                // index name is kept.
                if (seen.contains(name.S))
                    return;
                seen << name.S;
                // NON_UNIQUE 0 gives UNIQUE 1; a NULL NON_UNIQUE reads as 0 and so also gives 1.
                rows.push_back({cat, sch, tab, name, TOut::Of(qint64(number(res, 3).I == 0 ? 1 : 0))});
            } else {
                // ASC_OR_DESC is "A" or "D"; any other value, including NULL, gives a NULL
                // SORT_ORDER.
                const QString order = text(res, 9).S;
                const TOut sort = order == QStringLiteral("A")   ? TOut::Of(QStringLiteral("ASC"))
                                  : order == QStringLiteral("D") ? TOut::Of(QStringLiteral("DESC"))
                                                                 : TOut::Of(QString(), true);
                rows.push_back({cat, sch, tab, name, text(res, 8), number(res, 7), sort});
            }
        });
    }

    // Columns in their ordinal order within each table, index columns in their key order within each
    // index (indexes in the order the driver listed them): copies pair columns by position, so the
    // order must not depend on how a driver happens to return its rows.
    const auto sortWithinGroups = [&rows](const std::function<QString(const QList<TOut>&)>& group, int position) {
        // Ranks each group by its first appearance, since `value` keeps an earlier rank: groups A,
        // B, A give A=0 and B=1.
        QHash<QString, int> firstSeen;
        for (const auto& row : rows)
            firstSeen.insert(group(row), firstSeen.value(group(row), int(firstSeen.size())));
        // The stable sort keeps groups in first-seen order and orders rows by position within a
        // group; equal positions keep the driver's order, and a NULL position (0) sorts first.
        std::stable_sort(rows.begin(), rows.end(), [&](const QList<TOut>& a, const QList<TOut>& b) {
            const int ga = firstSeen.value(group(a)), gb = firstSeen.value(group(b));
            return ga != gb ? ga < gb : a[position].I < b[position].I;
        });
    };
    if (kind == QStringLiteral("columns"))
        sortWithinGroups([](const QList<TOut>& r) { return r[0].S + QChar(0) + r[1].S + QChar(0) + r[2].S; }, 4);
    else if (kind == QStringLiteral("indexcolumns"))
        sortWithinGroups([](const QList<TOut>& r) { return r[3].S; }, 5);

    auto result = std::make_unique<TUniResult>(columns, false);
    for (const auto& row : rows)
        Append(result->Store, row);
    // The result is marked as caching, with every row already counted as fetched, so the data set
    // reads only from memory after the statement handle is freed.
    result->Caching = true;
    result->RowsFetched = result->Store.Rows();
    SetResult(std::move(result));
}
