#pragma once

#include <QString>

// One pair of a many-to-many item map: a source table, its destination table, and whether the pair is
// copied. The destination "To Be Created" (any letter case) stands for a table to be created under
// the source table's name.
struct TItemMapItem {
    bool Included = true;
    QString SourceName;
    QString DestName;

    static inline const QString ToBeCreated = QStringLiteral("To Be Created");

    bool IsToBeCreated() const { return DestName.compare(ToBeCreated, Qt::CaseInsensitive) == 0; }
    bool operator==(const TItemMapItem& other) const {
        return Included == other.Included && SourceName == other.SourceName && DestName == other.DestName;
    }
};
