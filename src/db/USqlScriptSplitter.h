#pragma once

#include "db/UUniTypes.h"

#include <QList>
#include <QString>

// One statement of a script, with the 1-based line of the script where it begins.
struct TSqlScriptStatement {
    QString Text;
    int Line = 1;
};

// Splits a script into statements the way SQL Server's tools do: a line holding only "GO" (any case,
// optionally with a repeat count and a trailing comment) ends a batch, and a ";" ends a statement -
// except inside strings, quoted or bracketed names, comments, BEGIN ... END and CASE ... END bodies
// (BEGIN TRANSACTION and its kin open no body). With `RoutineRunsToBatchEnd` a CREATE or ALTER of a
// procedure, function, trigger or view runs to the end of its batch. A statement keeps its ";".
// Statements that hold only blanks and comments are dropped.
class TSqlScriptSplitter {
public:
    static QList<TSqlScriptStatement> Split(const QString& script, const TSqlScriptOptions& options = {});
};
