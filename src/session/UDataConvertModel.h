#pragma once

#include "core/UObjects.h"

#include <QString>

class TIniFile;

// The base of every option object of a session (type options, source and destination options, item
// map, rows selection, miscellaneous options). Each object writes and reads its own keys in the
// session file's main section, compares itself with another object of its class and describes
// itself for the debug log when a session starts.
class TDataConvertModel : public TObject {
    BW_CLASS(TDataConvertModel)
public:
    // Writes this object's keys into `section` of `file`, key by key; keys it does not own are left
    // as they are. Not const: an object may settle a default before writing it.
    virtual void SaveToIni(TIniFile& file, const QString& section) = 0;
    // Reads this object's keys from `section` of `file`; a missing key gives the key's default.
    virtual void LoadFromIni(const TIniFile& file, const QString& section) = 0;
    // Whether `other` holds the same settings; false for an object of another class.
    virtual bool SameAs(const TDataConvertModel& other) const = 0;
    // Rebuilds what the object derives from the databases; called after loading. Nothing here.
    virtual void Refresh() {}
    // "DataConvertModel class " + the class name; subclasses append their settings.
    virtual QString GetDescription() const;
};
