#pragma once

class TSessionObjectFactory;

// Process-wide conversion state. Not owned.
namespace UConvertGlobalStore {
// The session object factory of the application.
inline TSessionObjectFactory* SessionObjectFactory = nullptr;
} // namespace UConvertGlobalStore
