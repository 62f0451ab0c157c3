#pragma once

// Class registrations of the database-specific classes, one function per database type and side:
// the database classes (provider, logon settings, dialect helper, catalogue, table creator; the logon
// forms, being windows, are registered by `TWindowedRun`) and
// the conversion classes (writer, date format parser), and the engine's session executor and log
// outputer, which the session model creates by name. Called once by `StartUnits`.
void RegisterMsSqlDBClasses();
void RegisterMsSqlConvertClasses();
void RegisterSqliteDBClasses();
void RegisterSqliteConvertClasses();
void RegisterEngineClasses();
