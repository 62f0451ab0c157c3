#include "db/USQLiteUniProvider.h"

#include "db/UOdbcUtil.h"
#include "db/UUniConnection.h"
#include "db/UUniError.h"
#include "db/UUniQuery.h"
#include "log/ULog.h"
#include "platform/UConfigSettings.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <charconv>
#include <cmath>

QString TSQLiteUniProvider::DriverName() {
    const QString configured = TConfigSettings::Current().SqliteDriver.trimmed();
    return configured.isEmpty() ? QStringLiteral("SQLite3") : configured;
}

void TSQLiteUniProvider::BeforeConnect(TUniConnection& connection) {
    FTrustDeclaredTypes = connection.SpecificOptions.IsTrue(QStringLiteral("TrustDeclaredTypes"));
    const QString path = connection.Database.trimmed();
    if (path.isEmpty())
        throw EUniError(QStringLiteral("No SQLite database file is given."));
    const QFileInfo file(path);
    if (!file.exists() && !connection.SpecificOptions.IsTrue(QStringLiteral("ForceCreateDatabase")))
        throw EUniError(QStringLiteral("The SQLite database file \"%1\" does not exist.").arg(file.absoluteFilePath()));
    if (file.exists() && !file.isFile())
        throw EUniError(QStringLiteral("\"%1\" is not an SQLite database file.").arg(file.absoluteFilePath()));
}

QString TSQLiteUniProvider::FileUri(const QString& path) {
    QString absolute = QFileInfo(path.trimmed()).absoluteFilePath();
    if (!absolute.startsWith(QLatin1Char('/')))
        absolute.prepend(QLatin1Char('/')); // "C:/x.db" becomes "/C:/x.db"
    QString uri = QStringLiteral("file:");
    for (const char byte : absolute.toUtf8()) {
        const uchar b = uchar(byte);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '-' || b == '.' ||
            b == '_' || b == '~' || b == '/' || b == ':')
            uri += QLatin1Char(char(b));
        else
            uri += QStringLiteral("%%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    }
    return uri;
}

QString TSQLiteUniProvider::ConnectionString(const TUniConnection& c) const {
    // The driver reads attribute values up to the next ";" and knows no braces: the file is named by an
    // SQLite URI, in which every character but letters, digits and "-._~/:" is percent-encoded, so that
    // no file name can end the attribute. Whether a missing file may be created was decided before
    // connecting (the driver's NoCreat check does not understand URIs).
    // Timeout: how long (ms) a statement waits for a lock that another connection holds; without it
    // the driver waits 100 s per statement.
    return QStringLiteral("Driver=") + UOdbcUtil::QuoteValue(DriverName()) + QStringLiteral(";Database=") +
           FileUri(c.Database) +
           // StepAPI=1: rows are stepped through, not read into memory at once. LongNames=1 with
           // ShortNames=1: result columns are named as SQLite names them ("unit.price", "x.y" of an
           // alias); with LongNames=0 the driver keeps only what follows the last "." of every name, so
           // a column "unit.price" would be reported as "price".
           QStringLiteral(";StepAPI=1;NoCreat=0;LongNames=1;ShortNames=1;Timeout=%1;")
               .arg(qint64(TConfigSettings::Current().EffectiveLockTimeout(DefaultLockTimeoutSeconds)) * 1000);
}

QString TSQLiteUniProvider::ExactRowStatement(const QString& sql, const std::vector<TUniColumnInfo>& columns) const {
    if (columns.empty())
        return {};
    // The statement goes inside a common table expression, where the driver refuses any ";" ("only one
    // SQL statement allowed"): trailing ones are left out, and a statement with others (in a string, a
    // comment or a second statement) runs as it is.
    QString inner = sql;
    qsizetype end = inner.size();
    while (end > 0 && (inner.at(end - 1).isSpace() || inner.at(end - 1) == QLatin1Char(';')))
        --end;
    inner.truncate(end);
    if (inner.contains(QLatin1Char(';')))
        return {};
    // The statement's columns are renamed by position in a common table expression, so that names the
    // statement repeats or leaves to SQLite do not matter; binary columns pass as they are.
    QStringList names;
    QStringList values;
    for (size_t i = 0; i < columns.size(); ++i) {
        const QString c = QStringLiteral("bw_c%1").arg(i + 1);
        names << c;
        const TUniColumnInfo& column = columns[i];
        if (column.Kind == TUniValueKind::Binary) {
            values << c;
            continue;
        }
        if (FExactReals && column.Kind == TUniValueKind::Text && column.Long) {
            // A REAL goes over as the marker character U+0001, a "-" when it is negative, the integer m,
            // "p" and the exponent e of |x| = m * 2^e, all computed exactly (scaling by a power of two
            // changes no bit); `ExactValueText` makes the shortest exact text of it. m = |x| * 2^k with
            // k = 60 - floor(log2(|x|)) is a whole number below 2^62 for every finite x, subnormal ones
            // included, even when log2 is one off near a power of two; 2^k is applied in two halves so
            // that no factor leaves the range of a double. Zero and the infinities go as SQLite writes
            // them. A text that begins with the marker gets one more in front.
            const QString k = QStringLiteral("(60-cast(floor(log2(abs(%1))) as integer))").arg(c);
            values << QStringLiteral("case typeof(%1) when 'real' then case when %1=0 or abs(%1)>1.7976931348623157e308 "
                                     "then printf('%.15g',%1) else char(1)||iif(%1<0,'-','')||"
                                     "cast(abs(%1)*pow(2,%2/2)*pow(2,%2-%2/2) as integer)||'p'||(-%2) end "
                                     "when 'text' then iif(unicode(%1)=1,char(1)||%1,%1) else %1 end")
                          .arg(c, k);
            continue;
        }
        // Columns read in blocks through the driver's own conversion (declared types trusted) get the
        // shortest of 15, 16 and 17 digits that reads back as the same double. SQLite's printf gives at
        // most 16 significant digits unless the "!" flag is set, which also keeps a ".0" on whole
        // numbers: it is used for the 17 digits alone. Its 17 digits may be off in the last place for the
        // largest and smallest values.
        const auto digits = [&c](int n) {
            return QStringLiteral("printf('%%1.%2g',%3)").arg(n == 17 ? QStringLiteral("!") : QString()).arg(n).arg(c);
        };
        values << QStringLiteral("case typeof(%1) when 'real' then case when cast(%2 as real)=%1 then %2 "
                                 "when cast(%3 as real)=%1 then %3 else %4 end else %1 end")
                      .arg(c, digits(15), digits(16), digits(17));
    }
    // The statement ends on a line of its own: it may end with a line comment.
    return QStringLiteral("with bw_rows(") + names.join(QLatin1Char(',')) + QStringLiteral(") as (\n") + inner +
           QStringLiteral("\n) select ") + values.join(QLatin1Char(',')) + QStringLiteral(" from bw_rows");
}

bool TSQLiteUniProvider::ExactValueText(const QByteArray& utf8, QString& text) const {
    if (utf8.isEmpty() || utf8.at(0) != '\x01')
        return false;
    if (utf8.size() > 1 && utf8.at(1) == '\x01') {
        text = QString::fromUtf8(utf8.constData() + 1, utf8.size() - 1);
        return true;
    }
    const char* at = utf8.constData() + 1;
    const char* last = utf8.constData() + utf8.size();
    const bool negative = at < last && *at == '-';
    if (negative)
        ++at;
    quint64 mantissa = 0;
    int exponent = 0;
    const auto m = std::from_chars(at, last, mantissa);
    const bool ok = m.ec == std::errc() && m.ptr < last && *m.ptr == 'p' &&
                    std::from_chars(m.ptr + 1, last, exponent).ptr == last && mantissa < (quint64(1) << 62);
    if (!ok)
        throw EUniError(QStringLiteral("A REAL value came back from SQLite in a form that cannot be read: ") +
                            QString::fromUtf8(utf8.mid(1, 80)),
                        QStringLiteral("HY000"));
    // Both steps are exact: the mantissa has at most 53 significant bits, and the result is the double
    // SQLite holds.
    const double value = std::ldexp(double(mantissa), exponent);
    text = DoubleToText(negative ? -value : value);
    return true;
}

void TSQLiteUniProvider::AfterConnect(TUniConnection& connection) const {
    // SQLite builds without the mathematical functions ("no such function: log2") read REAL values as
    // the shortest of SQLite's 15, 16 and 17 digit texts that reads back as the same double.
    FExactReals = false;
    try {
        TUniQuery probe;
        probe.SetConnection(&connection);
        probe.SetSQL(QStringLiteral("select pow(2,1)+log2(2)+floor(0.5)"));
        probe.Open();
        FExactReals = true;
    } catch (const EUniError& error) {
        TLog::Global().Debug(QStringLiteral("TSQLiteUniProvider: REAL values are read through SQLite's own text: ") +
                             error.Message());
    }
}

bool TSQLiteUniProvider::IsLockTimeout(int nativeError, const QString& message) const {
    return nativeError == 5 || nativeError == 6 || message.contains(QStringLiteral("database is locked")) ||
           message.contains(QStringLiteral("database table is locked"));
}

bool TSQLiteUniProvider::IsDatabaseFailure(const QString& sqlState, int nativeError, const QString& message) const {
    Q_UNUSED(sqlState);
    switch (nativeError) {
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 13:
    case 14:
    case 26:
        return true;
    default:
        break;
    }
    static const char* const kMessages[] = {"attempt to write a readonly database", "database or disk is full",
                                            "disk I/O error",                        "database disk image is malformed",
                                            "unable to open database file",          "file is not a database",
                                            "out of memory",                          "no such table"};
    for (const char* text : kMessages)
        if (message.contains(QLatin1String(text), Qt::CaseInsensitive))
            return true;
    return false;
}

bool TSQLiteUniProvider::MultipleActiveStatements(const TUniConnection& connection) const {
    Q_UNUSED(connection);
    return true;
}

void TSQLiteUniProvider::DescribeColumn(TUniColumnInfo& c) const {
    StandardColumnMapping(c);
    const QString type = c.TypeName.toLower();
    // SQLite keeps all text as Unicode.
    if (c.DataType == ftString)
        c.DataType = ftWideString;
    else if (c.DataType == ftFixedChar)
        c.DataType = ftFixedWideChar;
    else if (c.DataType == ftMemo)
        c.DataType = ftWideMemo;
    // The driver reports declared decimals as varchar.
    if ((c.SqlType == SQL_VARCHAR || c.SqlType == SQL_WVARCHAR) &&
        (type.startsWith(QStringLiteral("decimal")) || type.startsWith(QStringLiteral("numeric")) ||
         type.contains(QStringLiteral("money"))))
        c.DataType = ftFMTBcd;
    if (type.startsWith(QStringLiteral("uniqueidentifier")))
        c.DataType = ftGuid;
    if (c.DataType == ftDateTime)
        c.DataType = ftTimeStamp; // stored text may carry any fraction
    if (c.SqlType == SQL_BINARY && !type.contains(QLatin1Char('(')))
        c.DataType = ftBlob;

    if (FTrustDeclaredTypes) {
        // Declared sizes are limits. The driver reports a size of 255 for BLOB columns, which declare
        // none: those are read whole.
        if (c.SqlType == SQL_BINARY)
            c.Long = true;
        if (c.Kind == TUniValueKind::Single)
            c.Kind = TUniValueKind::Double; // SQLite has no 4-byte floats
        if (IsDateTimeValueKind(c.Kind))
            c.Kind = TUniValueKind::Text; // SQLite keeps dates and times as the text they were given
        return;
    }
    if (c.Kind != TUniValueKind::Binary)
        c.Kind = TUniValueKind::Text;
    c.Long = true;
}

QString TSQLiteUniProvider::SavepointSql(const QString& name) const { return QStringLiteral("SAVEPOINT ") + name; }

QString TSQLiteUniProvider::RollbackToSavepointSql(const QString& name) const {
    return QStringLiteral("ROLLBACK TO ") + name;
}

QString TSQLiteUniProvider::ReleaseSavepointSql(const QString& name) const { return QStringLiteral("RELEASE ") + name; }

bool TSQLiteUniProvider::ServerTransactionActive(TUniConnection& connection) const {
    try {
        connection.ExecSQL(QStringLiteral("BEGIN"));
    } catch (const EUniError& error) {
        // "cannot start a transaction within a transaction (1)": the transaction is open.
        if (error.Message().contains(QStringLiteral("cannot start a transaction within a transaction")))
            return true;
        throw;
    }
    return false;
}

void TSQLiteUniProvider::AdjustMetaDataRestrictions(QMap<QString, QString>& restrictions) const {
    restrictions.remove(QStringLiteral("TABLE_CATALOG"));
    restrictions.remove(QStringLiteral("TABLE_SCHEMA"));
}

void TSQLiteUniProvider::AdjustMetaDataSize(const QString& typeName, int& sqlType, qint64& size, qint64& digits) const {
    const QString type = typeName.trimmed().toLower();
    if (type.startsWith(QStringLiteral("decimal")) || type.startsWith(QStringLiteral("numeric")))
        sqlType = SQL_DECIMAL; // reported as varchar
    static const QRegularExpression declared(QStringLiteral("\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\)"));
    const QRegularExpressionMatch m = declared.match(typeName);
    if (!m.hasMatch()) {
        size = -1;
        digits = -1;
        return;
    }
    size = m.captured(1).toLongLong();
    digits = m.captured(2).isEmpty() ? 0 : m.captured(2).toLongLong();
}
