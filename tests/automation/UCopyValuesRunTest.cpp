#include "common/BwDatabaseFixture.h"

#include "core/UAppConstants.h"
#include "db/UDBLogon.h"
#include "db/UDBLogonOption.h"
#include "db/UDBObjectFactory.h"
#include "db/UUniConnection.h"
#include "platform/UConfigSettings.h"
#include "platform/UIniFile.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

namespace {
// One value of the source table: its column, the column's type on each database (no type: the case
// does not apply there), the value as an SQL literal, and the value as the destination must hold it
// (as `QueryRows` shows it; none: as the source shows it, with the same type of its own).
struct TValueCase {
    const char* Column;
    const char* SqliteType;
    const char* MsSqlType;
    const char* Literal;
    const char* Expected;
};

// Texts that look like NULL are data; only the session's own NULL text of a column (t_mapped: "none")
// and a real NULL make NULL. Names with dots, blanks and quotes reach every statement whole. Doubles
// keep every bit at the ends of their range.
const TValueCase kValueCases[] = {
    {"t_null", "varchar(20)", "varchar(20)", "'null'", "null"},
    {"t_paren", "nvarchar(20)", "nvarchar(20)", "'(null)'", "(null)"},
    {"t_upper", "text", "varchar(max)", "'NULL'", "NULL"},
    {"t_none", "varchar(20)", "varchar(20)", "null", "<null>"},
    {"t_mapped", "varchar(20)", "varchar(20)", "'none'", "<null>"},
    {"unit.price", "real", "float", "2.5", "2.5"},
    {"it's \"a\".b", "varchar(20)", "nvarchar(20)", "'dotted'", "dotted"},
    {"d_max", "real", "float", "1.7976931348623157e308", "1.7976931348623157e+308"},
    {"d_neg", "real", "float", "-2.2250738585072014e-308", "-2.2250738585072014e-308"},
    {"d_third", "real", "float", "1.0e0/3", "0.3333333333333333"},
    // SQL Server's float has no subnormal numbers.
    {"d_tiny", "real", nullptr, "4.9406564584124654e-324", "5e-324"},
    // sql_variant values keep their own types.
    {"v_int", nullptr, "sql_variant", "cast(42 as int)", nullptr},
    {"v_bigint", nullptr, "sql_variant", "cast(-9223372036854775808 as bigint)", nullptr},
    {"v_dec", nullptr, "sql_variant", "cast(12.345 as decimal(10,3))", nullptr},
    {"v_nvarchar", nullptr, "sql_variant", "cast(N'h\u00e9llo \U0001F600' as nvarchar(20))", nullptr},
    {"v_varchar", nullptr, "sql_variant", "cast('null' as varchar(10))", nullptr},
    {"v_datetime", nullptr, "sql_variant", "cast('2024-05-06T07:08:09.123' as datetime)", nullptr},
    {"v_float", nullptr, "sql_variant", "cast(1.7976931348623157e308 as float)", nullptr},
    {"v_binary", nullptr, "sql_variant", "cast(0x0AFF as varbinary(10))", nullptr},
    {"v_money", nullptr, "sql_variant", "cast(12.34 as money)", nullptr},
    {"v_guid", nullptr, "sql_variant", "cast('6F9619FF-8B86-D011-B42D-00C04FC964FF' as uniqueidentifier)",
     nullptr},
};
} // namespace

// Runs the real program on session files that copy a table of odd values between two databases of
// the same type (two SQLite files, or tables of one SQL Server database) and checks what arrived.
class CopyValuesRunTest : public TDatabaseTest {
protected:
    struct TRun {
        int ExitCode = -1;
        QString Log;
    };

    void SetUp() override {
        TDatabaseTest::SetUp();
        if (::testing::Test::IsSkipped())
            return;
        FEnv = QProcessEnvironment::systemEnvironment();
        FEnv.insert(QStringLiteral("HOME"), FHome.Path());
        FEnv.insert(QStringLiteral("XDG_CONFIG_HOME"), FHome.File(QStringLiteral(".config")));
        FEnv.insert(QStringLiteral("XDG_DATA_HOME"), FHome.File(QStringLiteral(".local")));
        FEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        const QString dataFolder = FHome.File(QStringLiteral(".config/") + UAppConstants::ProductName);
        QDir().mkpath(dataFolder);
        const TConfigSettings& settings = TConfigSettings::Current();
        TIniFile config(dataFolder + QStringLiteral("/config.ini"));
        config.WriteString(QStringLiteral("ODBC"), QStringLiteral("SqlServerDriver"),
                           settings.SqlServerDriver);
        config.WriteString(QStringLiteral("ODBC"), QStringLiteral("SqlServerAttributes"),
                           settings.SqlServerAttributes);
        config.WriteString(QStringLiteral("ODBC"), QStringLiteral("SqliteDriver"), settings.SqliteDriver);
        if (IsSqlite()) {
            FTarget = std::make_unique<TUniConnection>();
            FTarget->ProviderName = QString::fromLatin1(kSqliteProvider);
            FTarget->Database = Folder().File(QStringLiteral("target.db"));
            FTarget->SpecificOptions.SetValue(QStringLiteral("ForceCreateDatabase"), QStringLiteral("True"));
            FTarget->Connect();
        }
    }

    void TearDown() override {
        if (FTarget)
            FTarget->Disconnect();
        FTarget.reset();
        TDatabaseTest::TearDown();
    }

    TUniConnection& Target() { return FTarget ? *FTarget : Conn(); }
    QStringList TargetRows(const QString& sql) { return QueryRows(Target(), sql); }
    QString Quote(const QString& name) const {
        return IsSqlite()
                   ? QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                         QLatin1Char('"')
                   : QLatin1Char('[') + name + QLatin1Char(']');
    }
    // The cases that apply to this database.
    QList<TValueCase> Cases() const {
        QList<TValueCase> cases;
        for (const TValueCase& c : kValueCases)
            if (IsSqlite() ? c.SqliteType != nullptr : c.MsSqlType != nullptr)
                cases << c;
        return cases;
    }

    // A session file: "[Load]" with `lines`, then the logon sections of both databases.
    QString WriteSession(const QString& name, const QStringList& lines) {
        const QString path = Folder().File(name);
        QByteArray text = "[Load]\r\n";
        for (const QString& line : lines)
            text += line.toUtf8() + "\r\n";
        WriteFileBytes(path, text);
        const QString type = IsSqlite() ? QStringLiteral("Sqlite") : QStringLiteral("MsSql");
        for (const auto& [section, connection] :
             {std::pair<QString, TUniConnection*>{QStringLiteral("SourceDB"), &Conn()},
              std::pair<QString, TUniConnection*>{QStringLiteral("TargetDB"), &Target()}}) {
            TDBObjectFactory db(type);
            TDBLogonOption* option = db.Logon()->LogonOption();
            option->ReadDBConnection(connection);
            option->SaveToIni(path, section);
        }
        return path;
    }

    TRun Run(const QString& session) {
        const QString log = Folder().File(QStringLiteral("run%1.log").arg(++FRuns));
        QProcess process;
        process.setProcessEnvironment(FEnv);
        process.start(QStringLiteral(BW_BINARY_PATH),
                      {QStringLiteral("session=") + session, QStringLiteral("logfile=") + log});
        EXPECT_TRUE(process.waitForFinished(300000));
        TRun run;
        run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.Log = QString::fromUtf8(ReadFileBytes(log));
        return run;
    }

    QString BadFile(const QString& table) const {
        return FHome.File(QStringLiteral("Documents/") + UAppConstants::ProductName + QLatin1Char('/') +
                          table + QStringLiteral("_bad.csv"));
    }

    TTempFolder FHome;
    QProcessEnvironment FEnv;
    std::unique_ptr<TUniConnection> FTarget;
    int FRuns = 0;
};

// One table of odd values copied table to table, to an SQL file, and read back by a query of a
// megabyte: every value arrives as the source holds it.
TEST_P(CopyValuesRunTest, ValuesArriveAsTheSourceHoldsThem) {
    const QList<TValueCase> cases = Cases();
    QStringList columns{QStringLiteral("id int primary key")};
    QStringList destColumns = columns;
    QStringList names{QStringLiteral("id")};
    QStringList row1{QStringLiteral("1")};
    QStringList row2{QStringLiteral("2")};
    QStringList row3{QStringLiteral("3")};
    QStringList destFields{QStringLiteral("id;;;")};
    for (const TValueCase& c : cases) {
        const QString name = QString::fromUtf8(c.Column);
        const QString type = QString::fromLatin1(IsSqlite() ? c.SqliteType : c.MsSqlType);
        columns << Quote(name) + QLatin1Char(' ') + type;
        // The destination refuses a price of 100 or more: row 3 goes to the bad file.
        destColumns << Quote(name) + QLatin1Char(' ') + type +
                           (name == QLatin1String("unit.price")
                                ? QStringLiteral(" check (%1 < 100)").arg(Quote(name))
                                : QString());
        names << Quote(name);
        row1 << QString::fromUtf8(c.Literal);
        row2 << QStringLiteral("null");
        row3 << (name == QLatin1String("unit.price") ? QStringLiteral("150") : QString::fromUtf8(c.Literal));
        destFields << name + (name == QLatin1String("t_mapped") ? QStringLiteral(";;;none")
                                                                : QStringLiteral(";;;"));
    }
    Exec(QStringLiteral("create table vals (%1)").arg(columns.join(QStringLiteral(", "))));
    for (const QStringList& row : {row1, row2, row3})
        Exec(QStringLiteral("insert into vals (%1) values (%2)")
                 .arg(names.join(QLatin1Char(',')), row.join(QLatin1Char(','))));
    Target().ExecSQL(
        QStringLiteral("create table vals_copy (%1)").arg(destColumns.join(QStringLiteral(", "))));

    const QStringList table = {QStringLiteral("ConvertType=TableToTable"),
                               QStringLiteral("SourceType=Table"),
                               QStringLiteral("DestType=Table"),
                               QStringLiteral("SourceTable=vals"),
                               QStringLiteral("DestTable=vals_copy"),
                               QStringLiteral("LoadType=0"),
                               QStringLiteral("DestFields=") + destFields.join(QLatin1Char('|'))};
    const TRun run = Run(WriteSession(QStringLiteral("vals.uld"), table));
    // The refused row makes the run fail its exit code; the other two are written.
    EXPECT_EQ(run.ExitCode, 4) << run.Log.toStdString();
    EXPECT_EQ(TargetRows(QStringLiteral("select id from vals_copy order by id")), (QStringList{"1", "2"}));
    for (const TValueCase& c : cases) {
        const QString column = Quote(QString::fromUtf8(c.Column));
        const QString values = QStringLiteral("select %1 from %2 where id < 3 order by id").arg(column);
        if (c.Expected) {
            EXPECT_EQ(TargetRows(values.arg(QStringLiteral("vals_copy"))),
                      (QStringList{QString::fromUtf8(c.Expected), QStringLiteral("<null>")}))
                << c.Column;
            continue;
        }
        EXPECT_EQ(TargetRows(values.arg(QStringLiteral("vals_copy"))),
                  QueryRows(Conn(), values.arg(QStringLiteral("vals"))))
            << c.Column;
        const QString types =
            QStringLiteral("select cast(sql_variant_property(%1,'BaseType') as varchar(30)), "
                           "cast(sql_variant_property(%1,'Precision') as int), "
                           "cast(sql_variant_property(%1,'Scale') as int) from %2 where id = 1")
                .arg(column);
        EXPECT_EQ(TargetRows(types.arg(QStringLiteral("vals_copy"))),
                  QueryRows(Conn(), types.arg(QStringLiteral("vals"))))
            << c.Column;
    }
    EXPECT_FALSE(run.Log.contains(QStringLiteral("keeps the type of each value"))) << run.Log.toStdString();
    // The refused row's own values are in the bad file.
    const QString bad = QString::fromUtf8(ReadFileBytes(BadFile(QStringLiteral("vals"))));
    EXPECT_TRUE(bad.contains(QStringLiteral("150"))) << bad.toStdString();
    EXPECT_TRUE(bad.contains(QStringLiteral("dotted"))) << bad.toStdString();
    EXPECT_TRUE(bad.contains(QStringLiteral("1.7976931348623157e+308"))) << bad.toStdString();

    // The same rows as an SQL file: the texts stay texts, NULL and the mapped NULL text are NULL.
    const QString sqlFile = Folder().File(QStringLiteral("vals.sql"));
    const TRun toFile = Run(WriteSession(QStringLiteral("file.uld"),
                                         QStringList(table) << QStringLiteral("SaveTo=SQL File")
                                                            << QStringLiteral("SaveToSqlFile=") + sqlFile
                                                            << QStringLiteral("SqlToSqlEncoding=UTF-8")));
    EXPECT_EQ(toFile.ExitCode, 0) << toFile.Log.toStdString();
    const QString sql = QString::fromUtf8(ReadFileBytes(sqlFile));
    for (const char* literal : {"'null'", "'(null)'", "'NULL'", "'dotted'", "1.7976931348623157e+308"})
        EXPECT_TRUE(sql.contains(QLatin1String(literal))) << literal << "\n" << sql.toStdString();
    if (!IsSqlite()) {
        EXPECT_TRUE(sql.contains(QLatin1String("convert(int,'42')"))) << sql.toStdString();
    }
    EXPECT_FALSE(sql.contains(QLatin1String("'none'"))) << sql.toStdString();
    EXPECT_TRUE(sql.contains(Quote(QStringLiteral("unit.price")))) << sql.toStdString();

    // A query of a megabyte and more is read whole from its session file: cut, its comment would
    // never end (or its condition would be lost).
    Target().ExecSQL(QStringLiteral("create table q (id int, t_null varchar(20))"));
    const QString query = QStringLiteral("select id, t_null from vals /* ") +
                          QString(1024 * 1024, QLatin1Char('x')) + QStringLiteral(" */ where id = 1");
    const TRun longQuery =
        Run(WriteSession(QStringLiteral("long.ulq"),
                         {QStringLiteral("ConvertType=QueryToTable"), QStringLiteral("SourceType=Query"),
                          QStringLiteral("DestType=Table"), QStringLiteral("Sql=") + query,
                          QStringLiteral("DestTable=q"), QStringLiteral("LoadType=0")}));
    EXPECT_EQ(longQuery.ExitCode, 0) << longQuery.Log.left(4000).toStdString();
    EXPECT_EQ(TargetRows(QStringLiteral("select id, t_null from q")), QStringList{"1|null"});
}

BW_DATABASE_TEST_SUITE(CopyValuesRunTest);
