#pragma once

#include "db/UDBHelper.h"

// SQL Server's dialect: square-bracket quoting, "select top", the if-exists upsert, typed parameters
// through convert().
class TMsSqlDBHelper : public TDBHelper {
    BW_CLASS(TMsSqlDBHelper)
public:
    // "[" + name + "]" with every "]" inside doubled ("x]y" gives "[x]]y]"), so that no name can end
    // its brackets early; a name that is already wholly bracketed ("[Order Details]") stays unchanged.
    QString QuoteName(const QString& name) const override;
    QString QuoteExactName(const QString& name) const override;
    int GetCommitInterval() const override { return 100; }
    // Multi-row statements of exact literals over a table of values: each column's convert(type, ...)
    // is written once a statement, not once a value. Measured against the local test server (copy
    // benchmark, 10 columns, 10,000 rows): about 4,100 rows/s against 2,400-3,600 for parameter arrays
    // (which the driver sends as one remote call per row), 600-3,000 for multi-row statements of typed
    // parameters, and 1,200 for literals with convert() around every value; a plain program sending
    // untyped literals reached 3,800-5,000 in the same runs.
    TBatchInsertRoad GetBatchInsertRoad() const override { return TBatchInsertRoad::LiteralRows; }
    bool CanInsertFromValuesTable() const override { return true; }
    // A request carries at most 2100 parameters, of which the driver's own call that runs a prepared
    // statement takes up to 3 (handle, parameter list, statement text): "Too many parameters were
    // provided in this RPC request. The maximum is 2100" for 2100 of the statement's own.
    int GetMaxStatementParameters() const override { return 2100 - 3; }
    // 'text' for plain ASCII text; N'text' when any character lies outside ASCII, since a literal
    // without N is read in the database's 8-bit code page and loses every character that the code
    // page does not hold.
    QString GetStringLiteral(const QString& text) const override;
    // "real", and "float(n)" for n from 1 to 24.
    bool IsSinglePrecisionType(const QString& typeText) const override;
    // 0x0AFF (upper-case digits); 0x for no bytes.
    QString GetBinaryLiteral(const QByteArray& bytes) const override;
    // One statement: if not exists (select 1 from T where K) CR LF TAB insert ... CR LF else CR LF TAB
    // update T set <the columns that are no key> where K; without such columns there is nothing to
    // update, and the statement ends after the insert.
    QStringList GetUpsertStatements(const QString& schema, const QString& table, const QStringList& keyFields,
                                    const QStringList& fieldNames, const QStringList& values) const override;
    // "convert(" + type + ",:" + name + ")".
    QString GetTypedParam(const QString& paramName, const QString& typeText) const override;
    QString GetTypedLobParam(const QString& paramName, const QString& typeText) const override;
    bool NeedStringToDateFunction() const override { return false; }
    // The spelling that every language and DATEFORMAT read alike for the column's type
    // (`UMsSqlDateText`); a text that is none of the date shapes the server reads stays as it is.
    QString NeutralDateText(const QString& text, TFieldType fieldType, const QString& typeText) const override;
    // No for the integer types, bit, decimal, numeric, money, smallmoney, float, real, the date and
    // time types and uniqueidentifier: their literals (digits, float literals with an exponent, the
    // neutral date spellings, quoted texts) convert implicitly to the same value as convert() gives.
    // Yes for every other type.
    bool LiteralNeedsTypedExpression(TFieldType fieldType, const QString& typeText) const override;
    // sql_variant columns: the base type, precision, scale and maximum length in bytes of each value
    // (SQL_VARIANT_PROPERTY), joined by "/".
    QString GetValueTypeExpression(const QString& quotedColumn, const QString& typeName) const override;
    // "int", "decimal(10,3)", "nvarchar(20)", "varbinary(16)", "datetime2(7)", ...: every type a
    // sql_variant value can have. Lengths beyond what a sql_variant value can hold (8000 bytes) are cut
    // to it.
    QString ValueTypeText(const QString& description) const override;
    // "convert(" + type + "," + the value's literal + ")": binary types take a binary literal of the
    // hexadecimal text, datetime and smalldatetime the text with style 121 (which every language and
    // DATEFORMAT reads alike), every other type a string literal.
    QString GetTypedValueLiteral(const QString& valueType, const QString& text) const override;
    bool KeepsValueTypes(const QString& typeText) const override;
    QString GetTestSql() const override { return QStringLiteral("select getdate()"); }
    // "select top " + count + the text after the first word "select" (any case); "select top " + count
    // alone for a statement without one.
    QString LimitRows(const QString& sql, int count) const override;
    QString GetBlobTypeText() const override { return QStringLiteral("IMAGE, VARBINARY(MAX)"); }
    QString GetClobTypeText() const override { return QStringLiteral("[N]TEXT, [N]VARCHAR(MAX)"); }
    QString GetNClobTypeText() const override { return QStringLiteral("NVARCHAR(MAX)"); }
};
