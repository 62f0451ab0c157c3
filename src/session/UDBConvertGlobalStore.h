#pragma once

class TDBConvertObjectFactory;

// The conversion factories of the source and the target database. Not owned.
namespace UDBConvertGlobalStore {
inline TDBConvertObjectFactory* SourceConvertFactory = nullptr;
inline TDBConvertObjectFactory* TargetConvertFactory = nullptr;
} // namespace UDBConvertGlobalStore
