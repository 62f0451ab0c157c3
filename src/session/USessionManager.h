#pragma once

#include "app/UObjects.h"

class TLogonBatchFileCreator;

// The application's session manager: saves sessions, with the batch-file creator at hand.
class TSessionManager : public TObject {
    BW_CLASS(TSessionManager)
public:
    explicit TSessionManager(TLogonBatchFileCreator* batchFileCreator) : FBatchFileCreator(batchFileCreator) {}

    TLogonBatchFileCreator* BatchFileCreator() const { return FBatchFileCreator; }

private:
    TLogonBatchFileCreator* FBatchFileCreator; // not owned
};
