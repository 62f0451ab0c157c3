#pragma once

#include "core/UObjects.h"

#include <QString>

// Runs statements that change a database's structure (CREATE TABLE, CREATE INDEX, DROP TABLE, user SQL
// files).
class TSqlExecutor : public TObject {
    BW_CLASS(TSqlExecutor)
public:
    // Runs `sql`, which may hold several statements; returns true or raises the database's error.
    virtual bool Execute(const QString& sql) = 0;
};
