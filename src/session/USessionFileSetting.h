#pragma once

#include <QString>

// What a session kind needs to find and name its files: one per convert type.
struct TSessionFileSetting {
    // The subkey of the recently used files of this kind under the product's key of the per-user
    // store, for example "TableSessions".
    QString RegistryKey;
    // The open and save dialogs' filter: description, a vertical bar, pattern.
    QString FileFilter;
    // The extension without the dot, for example "uld".
    QString DefaultExt;
    // The section of the session file that holds the session's own keys.
    QString SectionName;

    bool IsEmpty() const {
        return RegistryKey.isEmpty() && FileFilter.isEmpty() && DefaultExt.isEmpty() && SectionName.isEmpty();
    }
    bool operator==(const TSessionFileSetting&) const = default;
};
