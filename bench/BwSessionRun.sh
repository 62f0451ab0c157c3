#!/usr/bin/env bash
# End-to-end speed of a copy through the real program: the `brindlewick` binary runs a table session
# (TableToTable, Append) from the command line, and the wall time and the peak resident size of the
# process are printed with the rows per second.
#   SQLite to SQLite: ROWS rows (default 1000000), the table of BwCopyBench (10 columns).
#   SQL Server to SQL Server, when BRINDLEWICK_MSSQL holds an ODBC connection string to a server where a
#   database may be created: MSSQL_ROWS rows (default 100000) in a fresh database, dropped at the end,
#   of the same table, of an orders table shaped like AdventureWorks' SalesOrderHeader and of order
#   lines shaped like its SalesOrderDetail; after each
#   session the plain literal multi-row program of BwCopyBench copies the same rows, and the ratio of the
#   two is printed (build BwCopyBench too).
# Usage: bench/BwSessionRun.sh [ROWS [MSSQL_ROWS [REPEATS]]]   (build first: scripts/build brindlewick)
#   REPEATS (default 1): each SQL Server pair of runs (program, then the plain program) is repeated on
#   the same rows, each pair printing its own ratio, so that a loaded machine's swings can be seen.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BW_BUILD_DIR:-$root/build}"
bin="$build/src/brindlewick"
rows="${1:-1000000}"
mssql_rows="${2:-100000}"
repeats="${3:-1}"
[ -x "$bin" ] || { echo "no program at $bin: run scripts/build brindlewick" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The program's data and documents folders (config.ini, bad files) lie in the work folder.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
mkdir -p "$HOME" "$XDG_CONFIG_HOME/Brindlewick"

# Runs the program with the given arguments under GNU time; prints wall time, peak memory and rate.
measure() {
    local label="$1" count="$2"
    shift 2
    local log="$work/run.log" code=0
    /usr/bin/time -f '%e %M' -o "$work/time.txt" "$bin" "$@" "logfile=$log" >/dev/null 2>&1 || code=$?
    read -r seconds peak < "$work/time.txt"
    last_seconds="$seconds"
    if [ "$code" -ne 0 ] || grep -q "Failed\|Partly" "$log"; then
        echo "  $label: exit code $code; the log:" >&2
        cat "$log" >&2
        return 1
    fi
    awk -v l="$label" -v n="$count" -v s="$seconds" -v m="$peak" \
        'BEGIN { printf "  %-36s %9d rows %8.2f s %9.0f rows/s  peak resident %d kB\n", l, n, s, n / s, m }'
}

session() {
    printf '[Load]\r\nConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\nSourceTable=src\r\n'
    printf 'DestTable=dest\r\nLoadType=0\r\nErrorsToAllow=0\r\n'
}

columns="id integer primary key, n integer, amount decimal(12,2), rate double, day date, stamp datetime,
 code varchar(10), name varchar(40), note varchar(200), body text"
echo "SQLite to SQLite, table session through the program"
sqlite3 "$work/source.db" "create table src ($columns);
insert into src with recursive c(x) as (select 1 union all select x + 1 from c where x < $rows)
select x, x % 100000, (x % 1000000) + 0.25, x / 7.0, date('2000-01-01', '+' || (x % 9000) || ' days'),
 datetime('2000-01-01 00:00:00', '+' || x || ' seconds') || '.123', 'C' || (x % 997),
 'name ' || x || ' äöü', substr(replace(hex(zeroblob(100)), '0', 'note '), 1, 20 + x % 150),
 substr(replace(hex(zeroblob(400)), '0', 'lorem ipsum '), 1, 200 + x % 800) from c;"
for tenth in "$((rows / 10))" "$rows"; do
    rm -f "$work/dest.db"
    sqlite3 "$work/dest.db" "create table dest ($columns)"
    # The tenth is a table of its own; all rows are read from src itself (a copy of ten million rows
    # would take another ten gigabytes).
    table=src
    if [ "$tenth" -ne "$rows" ]; then
        table=part
        sqlite3 "$work/source.db" "drop table if exists part; create table part as select * from src where id <= $tenth"
    fi
    { session | sed "s/SourceTable=src/SourceTable=$table/"
      printf '\r\n[SourceDB]\r\nDBType=SQLite\r\nDatabase=%s\r\n' "$work/source.db"
      printf '\r\n[TargetDB]\r\nDBType=SQLite\r\nDatabase=%s\r\n' "$work/dest.db"; } > "$work/copy.uld"
    measure "SQLite table session" "$tenth" "session=$work/copy.uld"
    copied="$(sqlite3 "$work/dest.db" "select count(*) from dest")"
    [ "$copied" -eq "$tenth" ] || { echo "  only $copied of $tenth rows arrived" >&2; exit 1; }
done

[ -n "${BRINDLEWICK_MSSQL:-}" ] || exit 0
echo "SQL Server to SQL Server, table session through the program"
# The connection string's parts: the logon goes on the command line, the driver and its other
# attributes into config.ini.
# shellcheck source=support/BwMssqlLogon.sh
. "$(dirname "$0")/support/BwMssqlLogon.sh"
database="bw_session_bench_$$"
script "create database $database;" master
trap 'script "drop database $database;" master || true; rm -rf "$work"' EXIT
plain_bin="$build/bench/BwCopyBench"
# The plain literal multi-row program on the same rows (src into an emptied dest), for the ratio.
plain_literal() {
    local count="$1" label="$2" result seconds
    [ -x "$plain_bin" ] || { echo "  (no $plain_bin: build BwCopyBench for the plain program's ratio)"; return 0; }
    script "truncate table dest;" "$database"
    result="$("$plain_bin" --plain-literal "$database")"
    seconds="${result#* }"
    awk -v l="plain ODBC literal multi-row" -v n="$count" -v s="$seconds" -v p="$last_seconds" -v t="$label" \
        'BEGIN { printf "  %-36s %9d rows %8.2f s %9.0f rows/s\n  program / plain literal program (%s): %.2f\n", l, n, s, n / s, t, s / p }'
}

# shape name, columns, the select that makes the rows of src from n(x)
run_shape() {
    local name="$1" columns="$2" fill="$3" tenth
    echo "SQL Server to SQL Server, $name, table session through the program"
    for tenth in "$((mssql_rows / 10))" "$mssql_rows"; do
        script "if object_id('src') is not null drop table src;
if object_id('dest') is not null drop table dest;
create table src ($columns);
create table dest ($columns);
with n(x) as (select top ($tenth) row_number() over (order by (select null)) from sys.all_objects a
 cross join sys.all_objects b cross join sys.all_objects c)
insert into src $fill;" "$database"
        session > "$work/copy.uld"
        for run in $(seq "$repeats"); do
            [ "$run" -eq 1 ] || script "truncate table dest;" "$database"
            # shellcheck disable=SC2046
            measure "SQL Server table session" "$tenth" "session=$work/copy.uld" $(logon "$database")
            plain_literal "$tenth" "$name"
        done
    done
}

run_shape "10 columns" "id int primary key, n int, amount decimal(12,2), rate float, day date, stamp datetime2(7),
 code varchar(10), name nvarchar(40), note nvarchar(200), body nvarchar(max)" \
    "select x, x % 100000, (x % 1000000) + 0.25, x / 7.0, dateadd(day, x % 9000, '2000-01-01'),
 dateadd(second, x % 100000000, '2000-01-01 00:00:00.123'), 'C' + cast(x % 997 as varchar(10)),
 N'name ' + cast(x as nvarchar(20)) + N' äöü', left(replicate(N'note ', 40), 20 + x % 150),
 left(replicate(N'lorem ipsum ', 90), 200 + x % 800) from n"

# An orders table shaped like AdventureWorks' Sales.SalesOrderHeader (25 columns: 4 datetime, 4 money,
# 2 nvarchar, varchar, uniqueidentifier, bit, 2 tinyint, 10 int; NULLs), as in BwCopyBench.
run_shape "orders (25 columns)" "id int primary key, RevisionNumber tinyint not null, OrderDate datetime not null,
 DueDate datetime not null, ShipDate datetime null, Status tinyint not null, OnlineOrderFlag bit not null,
 PurchaseOrderNumber nvarchar(25) null, AccountNumber varchar(15) null, CustomerID int not null,
 ContactID int not null, SalesPersonID int null, TerritoryID int null, BillToAddressID int not null,
 ShipToAddressID int not null, ShipMethodID int not null, CreditCardID int null, CurrencyRateID int null,
 SubTotal money not null, TaxAmt money not null, Freight money not null, TotalDue money not null,
 Comment nvarchar(128) null, rowguid uniqueidentifier not null, ModifiedDate datetime not null" \
    "select x, x % 3, dateadd(day, x % 3000, cast('2011-05-31' as datetime)),
 dateadd(day, x % 3000 + 12, cast('2011-05-31' as datetime)),
 case when x % 10 = 0 then null else dateadd(minute, x % 100000, cast('2011-06-07 10:00:00.003' as datetime)) end,
 5, x % 2, case when x % 3 = 0 then null else N'PO' + cast(x * 7 as nvarchar(20)) end,
 '10-4020-' + right('000000' + cast(x % 30000 as varchar(10)), 6), 11000 + x % 19000, 100 + x % 20000,
 case when x % 4 = 0 then null else 274 + x % 17 end, case when x % 9 = 0 then null else x % 10 + 1 end,
 14000 + x % 15000, 14000 + x % 15000, x % 5 + 1, case when x % 7 = 0 then null else x % 19000 end,
 case when x % 8 = 0 then null else x % 12000 end, cast(x % 100000 as money) + 0.1234,
 cast(x % 9000 as money) * 0.08, cast(x % 900 as money) * 0.025, cast(x % 100000 as money) * 1.1,
 case when x % 5 = 0 then null else N'comment ' + cast(x as nvarchar(20)) + N' é' end, newid(),
 dateadd(millisecond, x % 86400000, cast('2011-06-07' as datetime)) from n"

# Order lines shaped like AdventureWorks' Sales.SalesOrderDetail (11 columns: int, smallint, money,
# numeric(38,6), nvarchar, uniqueidentifier, datetime; NULLs in one), as in BwCopyBench.
run_shape "order lines (11 columns)" "id int primary key, SalesOrderID int not null, CarrierTrackingNumber nvarchar(25) null,
 OrderQty smallint not null, ProductID int not null, SpecialOfferID int not null, UnitPrice money not null,
 UnitPriceDiscount money not null, LineTotal numeric(38,6) not null, rowguid uniqueidentifier not null,
 ModifiedDate datetime not null" \
    "select x, 43659 + x / 4, case when x % 2 = 0 then null else N'4911-403C-' + cast(x % 100 as nvarchar(5)) end,
 x % 10 + 1, 700 + x % 300, x % 16 + 1, cast(x % 3000 as money) + 0.99, case when x % 10 = 0 then 0.1 else 0 end,
 cast((x % 3000) * 1.5 as numeric(38,6)) + 0.123456, newid(), dateadd(day, x % 3000, cast('2011-05-31' as datetime)) from n"
