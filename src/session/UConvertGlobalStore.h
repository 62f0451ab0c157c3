#pragma once

class TSessionObjectFactory;
class TConvertTypeOptions;

// Process-wide conversion state. Not owned.
namespace UConvertGlobalStore {
// The session object factory of the application.
inline TSessionObjectFactory* SessionObjectFactory = nullptr;
// The type options of the session being built or run.
inline TConvertTypeOptions* CurrentConvertType = nullptr;
// Database readers turn date and time columns into fixed ISO-style text.
inline bool IsoDateTimeText = false;
} // namespace UConvertGlobalStore
