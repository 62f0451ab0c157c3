#pragma once

class TDBObjectFactory;

// The source and target database objects of the run, set once by the application's construction
// and read everywhere else. Not owned.
namespace UDBGlobalStore {
inline TDBObjectFactory* SourceDB = nullptr;
inline TDBObjectFactory* TargetDB = nullptr;
} // namespace UDBGlobalStore
