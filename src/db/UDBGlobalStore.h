#pragma once

class TDBObjectFactory;

// The source and target database objects of the run, set once by the application's construction
// and read everywhere else. Not owned.
namespace UDBGlobalStore {
inline TDBObjectFactory* SourceDB = nullptr;
inline TDBObjectFactory* TargetDB = nullptr;

// A thread that copies items of a run with connections of its own (a run of several tables at once)
// publishes its databases here for itself alone; every other thread keeps seeing the run's.
inline thread_local TDBObjectFactory* ThreadSourceDB = nullptr;
inline thread_local TDBObjectFactory* ThreadTargetDB = nullptr;

// The databases the calling thread works with: its own when it published them, else the run's.
inline TDBObjectFactory* Source() {
    return ThreadSourceDB ? ThreadSourceDB : SourceDB;
}
inline TDBObjectFactory* Target() {
    return ThreadTargetDB ? ThreadTargetDB : TargetDB;
}
} // namespace UDBGlobalStore
