# Sourced by the bench scripts that run the program against SQL Server. Reads the parts of
# BRINDLEWICK_MSSQL: the logon goes on the program's command line (`logon DATABASE`), the driver and
# its other attributes into the config.ini of the private home ($XDG_CONFIG_HOME/Brindlewick). Needs
# $bin (the program) and $work (a scratch folder); `script SQL DATABASE` runs statements through the
# program's SQL-file road and shows the end of its log when they fail.
server="" port="" user="" password="" driver="" extra=()
IFS=';' read -ra parts <<< "$BRINDLEWICK_MSSQL"
for part in "${parts[@]}"; do
    key="${part%%=*}" value="${part#*=}"
    case "${key^^}" in
        SERVER | ADDRESS) server="$value" ;;
        PORT) port="$value" ;;
        UID) user="$value" ;;
        PWD) password="$value" ;;
        DRIVER) driver="$value" ;;
        DATABASE | "") ;;
        *) extra+=("$part") ;;
    esac
done
server="${server#tcp:}"
if [[ "$server" == *,* ]]; then port="${server#*,}" server="${server%%,*}"; fi
attributes="$(IFS=';'; echo "${extra[*]}")"
mkdir -p "$XDG_CONFIG_HOME/Brindlewick"
printf '[ODBC]\r\nSqlServerDriver=%s\r\nSqlServerAttributes=%s\r\n' "$driver" "$attributes" \
    > "$XDG_CONFIG_HOME/Brindlewick/config.ini"
logon() {
    echo "mssql_server=$server" "mssql_port=${port:-1433}" "mssql_database=$1" "mssql_username=$user" \
        "mssql_password=$password" "mssql_auth=server"
}
script() {
    printf '%s\n' "$1" > "$work/script.sql"
    local code=0
    # shellcheck disable=SC2046
    "$bin" $(logon "$2") "dest_sql=$work/script.sql" "logfile=$work/script.log" >/dev/null 2>&1 || code=$?
    [ "$code" -eq 0 ] || { echo "  the script failed (exit code $code):" >&2; tail -n 20 "$work/script.log" >&2; return 1; }
}
