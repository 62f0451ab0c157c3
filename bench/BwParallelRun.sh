#!/usr/bin/env bash
# Many tables at once through the real program: a many-tables session (TableSetToTableSet, Replace) of
# 24 tables shaped like AdventureWorks' (an orders header of 25 columns, order lines, products,
# customers, addresses, a history and a transaction table, a table of 10 mixed columns, and 16 small
# lookup tables), copied from the schema "src" into the schema "dst" of one fresh database on the SQL
# Server of BRINDLEWICK_MSSQL (an ODBC connection string; the database is dropped at the end).
# In one run:
#   - Parallel=1 and Parallel=4 over ROWS rows (default 100000, spread over the tables), the wall time
#     of each and their ratio (goal: Parallel=4 at least 1.5 x as fast);
#   - after every copy, every destination table is compared with its source (EXCEPT both ways, row
#     counts): the run stops when one value differs (the source holds only values its column types can
#     hold on SQL Server: a datetime made by adding milliseconds may keep them unrounded on a server
#     that only speaks T-SQL, and no copy can bring back what the column type rounds);
#   - the peak resident size of Parallel=4 for all rows and for a tenth of them (goal: within 10 %).
# The machine's load swings the figures: the two settings alternate REPEAT times (default 2) and the
# ratio is that of their summed times.
# Usage: bench/BwParallelRun.sh [ROWS [PAIRS [REPEAT]]]   (build first: scripts/build brindlewick)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BW_BUILD_DIR:-$root/build}"
bin="$build/src/brindlewick"
rows="${1:-100000}"
pairs="${2:-4}"
repeat="${3:-2}"
[ -x "$bin" ] || { echo "no program at $bin: run scripts/build brindlewick" >&2; exit 1; }
[ -n "${BRINDLEWICK_MSSQL:-}" ] || { echo "BRINDLEWICK_MSSQL is not set" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
mkdir -p "$HOME" "$XDG_CONFIG_HOME/Brindlewick"

# shellcheck source=support/BwMssqlLogon.sh
. "$(dirname "$0")/support/BwMssqlLogon.sh"
database="bw_parallel_bench_$$"
script "create database $database;" master
# BW_BENCH_KEEP=1 keeps the database (to look at a difference).
if [ -z "${BW_BENCH_KEEP:-}" ]; then
    trap 'script "drop database $database;" master || true; rm -rf "$work"' EXIT
fi
script "create schema src;" "$database"
script "create schema dst;" "$database"

# name|columns|the select that makes the rows from n(x)|share of ROWS in thousandths (or -N: N rows)
tables=()
tables+=("orders|id int primary key, RevisionNumber tinyint not null, OrderDate datetime not null,
 DueDate datetime not null, ShipDate datetime null, Status tinyint not null, OnlineOrderFlag bit not null,
 PurchaseOrderNumber nvarchar(25) null, AccountNumber varchar(15) null, CustomerID int not null,
 ContactID int not null, SalesPersonID int null, TerritoryID int null, BillToAddressID int not null,
 ShipToAddressID int not null, ShipMethodID int not null, CreditCardID int null, CurrencyRateID int null,
 SubTotal money not null, TaxAmt money not null, Freight money not null, TotalDue money not null,
 Comment nvarchar(128) null, rowguid uniqueidentifier not null, ModifiedDate datetime not null|select x, x % 3,
 dateadd(day, x % 3000, cast('2011-05-31' as datetime)), dateadd(day, x % 3000 + 12, cast('2011-05-31' as datetime)),
 case when x % 10 = 0 then null else dateadd(minute, x % 100000, cast('2011-06-07 10:00:00.003' as datetime)) end,
 5, x % 2, case when x % 3 = 0 then null else N'PO' + cast(x * 7 as nvarchar(20)) end,
 '10-4020-' + right('000000' + cast(x % 30000 as varchar(10)), 6), 11000 + x % 19000, 100 + x % 20000,
 case when x % 4 = 0 then null else 274 + x % 17 end, case when x % 9 = 0 then null else x % 10 + 1 end,
 14000 + x % 15000, 14000 + x % 15000, x % 5 + 1, case when x % 7 = 0 then null else x % 19000 end,
 case when x % 8 = 0 then null else x % 12000 end, cast(x % 100000 as money) + 0.1234,
 cast(x % 9000 as money) * 0.08, cast(x % 900 as money) * 0.025, cast(x % 100000 as money) * 1.1,
 case when x % 5 = 0 then null else N'comment ' + cast(x as nvarchar(20)) + N' é' end, newid(),
 dateadd(second, x % 86400, cast('2011-06-07' as datetime)) from n|200")
tables+=("order_lines|SalesOrderID int not null, SalesOrderDetailID int primary key, CarrierTrackingNumber nvarchar(25) null,
 OrderQty smallint not null, ProductID int not null, SpecialOfferID int not null, UnitPrice money not null,
 UnitPriceDiscount money not null, LineTotal numeric(38,6) not null, rowguid uniqueidentifier not null,
 ModifiedDate datetime not null|select x / 3 + 1, x, case when x % 6 = 0 then null else
 cast(x % 9999 as nvarchar(10)) + N'-4B3F-AE' end, x % 30 + 1, 700 + x % 300, x % 16 + 1,
 cast(x % 3500 as money) + 0.9950, case when x % 11 = 0 then 0.05 else 0 end,
 cast((x % 3500) * (x % 30 + 1) as numeric(38,6)) + 0.123456, newid(),
 dateadd(second, x % 10000000, cast('2011-05-31 00:00:00.000' as datetime)) from n|300")
tables+=("mixed10|id int primary key, n int, amount decimal(12,2), rate float, day date, stamp datetime2(7),
 code varchar(10), name nvarchar(40), note nvarchar(200), body nvarchar(max)|select x, x % 100000,
 (x % 1000000) + 0.25, x / 7.0, dateadd(day, x % 9000, '2000-01-01'),
 dateadd(second, x % 100000000, '2000-01-01 00:00:00.123'), 'C' + cast(x % 997 as varchar(10)),
 N'name ' + cast(x as nvarchar(20)) + N' äöü', left(replicate(N'note ', 40), 20 + x % 150),
 left(replicate(N'lorem ipsum ', 90), 200 + x % 800) from n|100")
tables+=("customers|id int primary key, FirstName nvarchar(50) not null, LastName nvarchar(50) not null,
 Email varchar(80) null, Phone varchar(25) null, BirthDate date null, Created datetime2(3) not null|select x,
 N'First' + cast(x % 977 as nvarchar(10)), N'Last' + cast(x % 1999 as nvarchar(10)),
 case when x % 13 = 0 then null else 'c' + cast(x as varchar(10)) + '@example.com' end,
 case when x % 5 = 0 then null else '555-' + right('0000' + cast(x % 10000 as varchar(10)), 4) end,
 case when x % 17 = 0 then null else dateadd(day, x % 20000, '1940-01-01') end,
 dateadd(millisecond, x * 37, cast('2012-01-01' as datetime2(3))) from n|80")
tables+=("products|id int primary key, Name nvarchar(50) not null, ProductNumber nvarchar(25) not null,
 Color nvarchar(15) null, StandardCost money not null, ListPrice money not null, Size nvarchar(5) null,
 Weight decimal(8,2) null, SellStartDate datetime not null, SellEndDate datetime null, Discontinued bit not null,
 rowguid uniqueidentifier not null|select x, N'Product ' + cast(x as nvarchar(10)), N'PN-' + cast(x * 13 as nvarchar(12)),
 case x % 4 when 0 then null when 1 then N'Black' when 2 then N'Red' else N'Silver' end,
 cast(x % 2000 as money) * 0.6123, cast(x % 2000 as money) * 1.25, case when x % 3 = 0 then null else N'M' end,
 case when x % 2 = 0 then null else (x % 1500) / 7.0 end, dateadd(day, x % 700, '2005-07-01'),
 case when x % 5 = 0 then dateadd(day, x % 700 + 400, '2005-07-01') end, x % 2, newid() from n|20")
tables+=("addresses|id int primary key, AddressLine1 nvarchar(60) not null, AddressLine2 nvarchar(60) null,
 City nvarchar(30) not null, StateProvinceID int not null, PostalCode nvarchar(15) not null,
 ModifiedDate datetime not null|select x, cast(x % 9999 as nvarchar(10)) + N' Rue de la Paix',
 case when x % 8 = 0 then N'Apt ' + cast(x % 300 as nvarchar(10)) end, N'City ' + cast(x % 571 as nvarchar(10)),
 x % 181 + 1, right('00000' + cast(x % 99999 as nvarchar(10)), 5), dateadd(hour, x % 50000, '2008-01-01') from n|80")
tables+=("cost_history|id bigint primary key, ProductID int not null, StartDate date not null, EndDate date null,
 StandardCost money not null, ModifiedDate datetime not null|select cast(x as bigint) * 1000003, x % 504,
 dateadd(day, x % 900, '2011-05-31'), case when x % 3 = 0 then null else dateadd(day, x % 900 + 365, '2011-05-31') end,
 cast(x % 3000 as money) / 3, dateadd(day, x % 900, '2011-05-31') from n|50")
tables+=("transactions|id int primary key, ProductID int not null, ReferenceOrderID int not null,
 TransactionType nchar(1) not null, Quantity int not null, ActualCost money not null,
 TransactionDate datetime not null|select x, x % 504, x / 4, case x % 3 when 0 then N'W' when 1 then N'S' else N'P' end,
 x % 50 + 1, cast(x % 5000 as money) * 0.37, dateadd(minute, x, '2013-07-31') from n|100")
for i in $(seq 1 16); do
    tables+=("lookup$i|id int primary key, Name nvarchar(50) not null, Code varchar(10) null,
 ModifiedDate datetime not null|select x, N'Name $i ' + cast(x as nvarchar(10)), case when x % 4 = 0 then null
 else 'L$i-' + cast(x as varchar(10)) end, dateadd(day, x, '2002-06-01') from n|-$(( (i * 31) % 480 + 20 ))")
done

names=()
for entry in "${tables[@]}"; do names+=("${entry%%|*}"); done
selected="$(IFS=','; echo "${names[*]}")"
maps="$(for n in "${names[@]}"; do printf -- '-1;%s;%s|' "$n" "$n"; done)"
maps="${maps%|}"

# The source tables for `total` rows (a tenth, or all of them), and empty destination tables.
fill() {
    local total="$1" sql="" entry name columns select share count
    for entry in "${tables[@]}"; do
        IFS='|' read -r name columns select share <<< "${entry//$'\n'/ }"
        if [ "$share" -lt 0 ]; then count=$(( -share )); else count=$(( total * share / 1000 )); fi
        sql+="if object_id('src.$name') is not null drop table src.$name;
if object_id('dst.$name') is not null drop table dst.$name;
create table src.$name ($columns);
create table dst.$name ($columns);
with n(x) as (select top ($count) row_number() over (order by (select null)) from sys.all_objects a
 cross join sys.all_objects b cross join sys.all_objects c)
insert into src.$name $select;
"
    done
    script "$sql" "$database"
}

# Stops the bench when a destination table differs from its source in one value or one row.
check() {
    local sql="" name
    for name in "${names[@]}"; do
        sql+="if exists (select * from src.$name except select * from dst.$name)
 or exists (select * from dst.$name except select * from src.$name)
 or (select count(*) from src.$name) <> (select count(*) from dst.$name)
 raiserror('dst.$name differs from src.$name', 16, 1);
"
    done
    script "$sql" "$database" || { echo "  values differ after $1" >&2; exit 1; }
}

session() {
    printf '[Load]\r\nConvertType=TableSetToTableSet\r\nSourceType=TableSet\r\nDestType=TableSet\r\n'
    printf 'SourceSchema=src\r\nDestSchema=dst\r\nSelectedItems=%s\r\nLoadType=Replace\r\n' "$selected"
    printf 'TableMaps=%s\r\nMapColumns=0\r\nErrorsToAllow=0\r\nParallel=%s\r\n' "$maps" "$1"
}

# Busy and total processor ticks of the whole machine so far (/proc/stat): the server shares it.
ticks() {
    awk '/^cpu / { busy = $2 + $3 + $4 + $7 + $8 + $9; print busy, busy + $5 + $6 }' /proc/stat
}

# Runs the session with `parallel` pairs; sets seconds and peak (kB).
measure() {
    local label="$1" parallel="$2" total="$3" log="$work/run.log" code=0
    script "$(for n in "${names[@]}"; do echo "truncate table dst.$n;"; done)" "$database"
    session "$parallel" > "$work/set.ula"
    local before after seconds_user seconds_system
    before="$(ticks)"
    # shellcheck disable=SC2046
    /usr/bin/time -f '%e %M %U %S' -o "$work/time.txt" "$bin" "session=$work/set.ula" $(logon "$database") \
        "logfile=$log" >/dev/null 2>&1 || code=$?
    after="$(ticks)"
    read -r seconds peak seconds_user seconds_system < "$work/time.txt"
    if [ "$code" -ne 0 ] || ! grep -q "Succeeded ${#names[@]} tables" "$log"; then
        echo "  $label: exit code $code; the log:" >&2
        tail -n 40 "$log" >&2
        exit 1
    fi
    # BW_BENCH_LOGS=folder keeps each run's log there.
    [ -z "${BW_BENCH_LOGS:-}" ] || cp "$log" "$BW_BENCH_LOGS/parallel$parallel-$total-$(date +%H%M%S).log"
    check "$label"
    # The machine's busy share while the program ran (cores x share = cores in use; the program's own
    # processor time is part of it, the server's the rest).
    awk -v l="$label" -v n="$total" -v s="$seconds" -v m="$peak" -v u="$seconds_user" -v y="$seconds_system" \
        -v b="$before" -v a="$after" -v c="$(nproc)" 'BEGIN {
        split(b, x, " "); split(a, z, " "); busy = (z[2] > x[2]) ? (z[1] - x[1]) / (z[2] - x[2]) : 0
        printf "  %-34s %8d rows %8.2f s %8.0f rows/s  peak resident %d kB  values exact\n", l, n, s, n / s, m
        printf "  %-34s program %.1f s of processor, machine %.2f of %d cores busy\n", "", u + y, busy * c, c }'
}

tenth=$(( rows / 10 ))
echo "SQL Server, ${#names[@]} tables (TableSetToTableSet, Replace), $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
fill "$tenth"
measure "Parallel=$pairs, a tenth of the rows" "$pairs" "$tenth"
peak_tenth="$peak"
fill "$rows"
# The two alternate, so that a change of the machine's load falls on both alike.
one=0 many=0 peak_all=0
for r in $(seq 1 "$repeat"); do
    measure "Parallel=1, all rows" 1 "$rows"
    one="$(awk -v a="$one" -v b="$seconds" 'BEGIN { print a + b }')"
    measure "Parallel=$pairs, all rows" "$pairs" "$rows"
    many="$(awk -v a="$many" -v b="$seconds" 'BEGIN { print a + b }')"
    [ "$peak" -gt "$peak_all" ] && peak_all="$peak"
done
awk -v a="$one" -v b="$many" -v p="$pairs" -v t="$peak_tenth" -v m="$peak_all" -v r="$repeat" 'BEGIN {
    printf "  Parallel=%d / Parallel=1 speed over %d runs each: %.2f (goal >= 1.5)\n", p, r, a / b
    printf "  peak resident, all rows / a tenth (Parallel=%d): %.2f (goal <= 1.10)\n", p, m / t }'
echo "  load average afterwards $(cut -d' ' -f1-3 /proc/loadavg)"
