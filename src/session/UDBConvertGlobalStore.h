#pragma once

class TDBConvertObjectFactory;

// The conversion factories of the source and the target database. Not owned.
namespace UDBConvertGlobalStore {
inline TDBConvertObjectFactory* SourceConvertFactory = nullptr;
inline TDBConvertObjectFactory* TargetConvertFactory = nullptr;

// A thread's own factories, bound to its own connections (see `UDBGlobalStore::ThreadSourceDB`).
inline thread_local TDBConvertObjectFactory* ThreadSourceConvertFactory = nullptr;
inline thread_local TDBConvertObjectFactory* ThreadTargetConvertFactory = nullptr;

// The factories the calling thread works with: its own when it published them, else the run's.
inline TDBConvertObjectFactory* Source() {
    return ThreadSourceConvertFactory ? ThreadSourceConvertFactory : SourceConvertFactory;
}
inline TDBConvertObjectFactory* Target() {
    return ThreadTargetConvertFactory ? ThreadTargetConvertFactory : TargetConvertFactory;
}
} // namespace UDBConvertGlobalStore
