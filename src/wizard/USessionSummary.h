#pragma once

#include <QString>

class TConvertSession;
class TDBObjectFactory;

// The text of the summary page: what a session copies from where to where, and what it will do to
// the destination before the user starts it.
class TSessionSummary {
public:
    // The session's description ("From : " + the source + CR LF + "To : " + the destination); the
    // source and the destination database with server, database and schema (`DatabaseText`); the
    // load type in words (`LoadTypeText`); the tables the run creates; the SQL file when the rows go
    // into one; and, for a session of several items, one more line per included item with its source
    // table and, for a map of tables, its destination table.
    static QString Text(const TConvertSession& session);

    // The load type and what it does to the destination, for instance "Replace: empties 3 tables
    // first" or "Append: adds the rows; empties nothing".
    static QString LoadTypeText(const TConvertSession& session);

    // The tip of the button that starts the run: "Starts the copy. " + the load type text, and the
    // tables it creates or the SQL file it writes.
    static QString StartTip(const TConvertSession& session);

    // A database as the summary names it: "SQL Server host:port, database sales, schema dbo" or
    // "SQLite file /path/file.db"; the schema is left out when empty. "(not logged on)" without a
    // database object.
    static QString DatabaseText(const TDBObjectFactory* db, const QString& schema);
};
