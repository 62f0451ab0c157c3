#pragma once

#include <QString>

class TConvertSession;

// The text of the summary page: what a session copies from where to where.
class TSessionSummary {
public:
    // The session's description ("From : " + the source + CR LF + "To : " + the destination); for a
    // session of several items, one more line per included item with its source table and, for a
    // map of tables, its destination table.
    static QString Text(const TConvertSession& session);
};
