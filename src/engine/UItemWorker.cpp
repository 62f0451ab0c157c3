#include "engine/UItemWorker.h"

#include "core/UExceptions.h"
#include "db/UConnectionSettings.h"
#include "db/UDBGlobalStore.h"
#include "db/UDBObjectFactory.h"
#include "db/UUniConnection.h"
#include "engine/UGridDataConverter.h"
#include "session/UConvertSession.h"
#include "session/UDBConvertGlobalStore.h"
#include "session/UDBConvertObjectFactory.h"
#include "session/UTaskSession.h"

std::unique_ptr<TDBObjectFactory> TItemWorker::LogonLike(TDBObjectFactory& model) {
    TUniConnection* from = model.Connection();
    if (!from || !from->Connected())
        throw Exception(QStringLiteral("The ") + model.DBType() +
                        QStringLiteral(" database of the run is not connected; no further connection can log on like it."));
    auto db = std::make_unique<TDBObjectFactory>(model.DBType());
    CopyConnectionSettings(*from, *db->Connection());
    db->Connection()->LoginPrompt = false;
    db->Connection()->Connect();
    return db;
}

TItemWorker::TItemWorker(const TConvertSession& session) {
    std::unique_ptr<TTaskSession> copy = session.NewOfSameType();
    auto* convert = dynamic_cast<TConvertSession*>(copy.get());
    if (!convert)
        throw Exception(QStringLiteral("TItemWorker: the session cannot be copied."));
    FSession.reset(convert);
    copy.release();
    FConverter = std::make_unique<TGridDataConverter>();
    FConverter->SetConvertItem(FSession->Item());
}

void TItemWorker::Open(TDBObjectFactory& sourceDB, TDBObjectFactory& targetDB, const TConvertSession& session,
                       const QString& writtenFile, bool logOn) {
    if (!logOn) {
        FSourceDB = &sourceDB;
        FTargetDB = &targetDB;
    } else {
        FOwnSourceDB = LogonLike(sourceDB);
        FSourceDB = FOwnSourceDB.get();
        if (&targetDB == &sourceDB) {
            FTargetDB = FSourceDB;
        } else {
            FOwnTargetDB = LogonLike(targetDB);
            FTargetDB = FOwnTargetDB.get();
        }
    }
    FSourceConvert = std::make_unique<TDBConvertObjectFactory>();
    FSourceConvert->SetConnection(FSourceDB->Connection());
    FTargetConvert = std::make_unique<TDBConvertObjectFactory>();
    FTargetConvert->SetConnection(FTargetDB->Connection());
    // The copy's options read the catalogues of the pair they will work with.
    TScope scope(*this);
    FSession->LoadRunFrom(session, writtenFile);
    FOpen = true;
}

TItemWorker::~TItemWorker() {
    // The session's options may hold readers and writers on the pair's connections: they go first.
    FConverter.reset();
    FSession.reset();
}

TItemWorker::TScope::TScope(TItemWorker& worker)
    : FSource(UDBGlobalStore::ThreadSourceDB), FTarget(UDBGlobalStore::ThreadTargetDB),
      FSourceConvert(UDBConvertGlobalStore::ThreadSourceConvertFactory),
      FTargetConvert(UDBConvertGlobalStore::ThreadTargetConvertFactory) {
    UDBGlobalStore::ThreadSourceDB = worker.FSourceDB;
    UDBGlobalStore::ThreadTargetDB = worker.FTargetDB;
    UDBConvertGlobalStore::ThreadSourceConvertFactory = worker.FSourceConvert.get();
    UDBConvertGlobalStore::ThreadTargetConvertFactory = worker.FTargetConvert.get();
}

TItemWorker::TScope::~TScope() {
    UDBGlobalStore::ThreadSourceDB = FSource;
    UDBGlobalStore::ThreadTargetDB = FTarget;
    UDBConvertGlobalStore::ThreadSourceConvertFactory = FSourceConvert;
    UDBConvertGlobalStore::ThreadTargetConvertFactory = FTargetConvert;
}
