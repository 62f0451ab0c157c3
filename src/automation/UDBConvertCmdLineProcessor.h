#pragma once

#include "automation/UCmdLineProcessor.h"

class TDBConvertObjectFactory;
class TDBObjectFactory;

// The command line of the database copy: logs both databases on, then runs a session file, a
// workspace of session files or an SQL file.
class TDBConvertCmdLineProcessor : public TCmdLineProcessor {
    BW_CLASS(TDBConvertCmdLineProcessor)
public:
    void SetSourceDB(TDBObjectFactory* db) { SourceDB = db; }
    void SetTargetDB(TDBObjectFactory* db) { TargetDB = db; }
    void SetSourceConvertFactory(TDBConvertObjectFactory* factory) { SourceConvertFactory = factory; }
    void SetTargetConvertFactory(TDBConvertObjectFactory* factory) { TargetConvertFactory = factory; }

    QString WorkspaceFile;
    QString SessionFile;
    QString SqlFile;
    QString SqlTarget;
    TDBObjectFactory* SourceDB = nullptr;                     // not owned
    TDBObjectFactory* TargetDB = nullptr;                     // not owned
    TDBConvertObjectFactory* SourceConvertFactory = nullptr; // not owned
    TDBConvertObjectFactory* TargetConvertFactory = nullptr; // not owned

protected:
    bool Process() override;
};
