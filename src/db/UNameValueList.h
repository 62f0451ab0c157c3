#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <utility>
#include <vector>

// An ordered list of name=value pairs with a hashed lookup by name that ignores letter case, as the
// table descriptions keep their per-column and per-index texts (column = type text, index = column
// list). A name occurs at most once: `SetValue` replaces the value of an existing name, in its place.
class TNameValueList {
public:
    TNameValueList() = default;
    // The pairs of `lines` in the form "name=value" (split at the first "="; a line without one is a
    // name with an empty value).
    static TNameValueList FromLines(const QStringList& lines);
    // The pairs of a fixed table written in the code (Latin-1 texts), in order.
    using TLatin1Pairs = std::initializer_list<std::pair<const char*, const char*>>;
    static TNameValueList FromPairs(TLatin1Pairs pairs);

    qsizetype Count() const { return qsizetype(FItems.size()); }
    bool IsEmpty() const { return FItems.empty(); }
    const QString& Name(qsizetype index) const { return FItems[size_t(index)].first; }
    const QString& ValueFromIndex(qsizetype index) const { return FItems[size_t(index)].second; }

    // The position of `name` (any letter case), or -1.
    qsizetype IndexOfName(const QString& name) const;
    bool Contains(const QString& name) const { return IndexOfName(name) >= 0; }
    // The value of `name` (any letter case); empty when the list has no such name.
    QString Value(const QString& name) const;
    // Sets the value of `name`: replaces the value of the existing name (keeping its spelling and
    // position) or appends the pair.
    void SetValue(const QString& name, const QString& value);
    // Removes `name`; nothing happens when it is missing.
    void Remove(const QString& name);
    void Clear();

    QStringList Names() const;
    // "name=value" per pair, in order.
    QStringList Lines() const;
    // `Lines` joined by CR LF, as logs show the list.
    QString Text() const;

    bool operator==(const TNameValueList& other) const { return FItems == other.FItems; }

private:
    void Reindex();

    std::vector<std::pair<QString, QString>> FItems;
    QHash<QString, qsizetype> FIndex; // lower-cased name -> position
};

// The tolerant reading of the boolean texts of table descriptions: "-1", "1", any other number that
// is not zero, and "true" (any case) are true; "0", "false", empty and anything unrecognised are false.
bool ReadBoolText(const QString& text);
// "-1" or "0".
QString BoolText(bool value);
