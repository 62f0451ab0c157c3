#include "db/UNameValueList.h"

#include <cmath>

TNameValueList TNameValueList::FromLines(const QStringList& lines) {
    TNameValueList list;
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            list.SetValue(line, QString());
        else
            list.SetValue(line.left(eq), line.mid(eq + 1));
    }
    return list;
}

TNameValueList TNameValueList::FromPairs(TLatin1Pairs pairs) {
    TNameValueList list;
    for (const auto& [name, value] : pairs)
        list.SetValue(QString::fromLatin1(name), QString::fromLatin1(value));
    return list;
}

qsizetype TNameValueList::IndexOfName(const QString& name) const {
    return FIndex.value(name.toLower(), -1);
}

QString TNameValueList::Value(const QString& name) const {
    const qsizetype index = IndexOfName(name);
    return index < 0 ? QString() : FItems[size_t(index)].second;
}

void TNameValueList::SetValue(const QString& name, const QString& value) {
    const qsizetype index = IndexOfName(name);
    if (index >= 0) {
        FItems[size_t(index)].second = value;
        return;
    }
    FIndex.insert(name.toLower(), qsizetype(FItems.size()));
    FItems.emplace_back(name, value);
}

void TNameValueList::Remove(const QString& name) {
    const qsizetype index = IndexOfName(name);
    if (index < 0)
        return;
    FItems.erase(FItems.begin() + index);
    Reindex();
}

void TNameValueList::Clear() {
    FItems.clear();
    FIndex.clear();
}

QStringList TNameValueList::Names() const {
    QStringList names;
    names.reserve(Count());
    for (const auto& item : FItems)
        names << item.first;
    return names;
}

QStringList TNameValueList::Lines() const {
    QStringList lines;
    lines.reserve(Count());
    for (const auto& item : FItems)
        lines << item.first + QLatin1Char('=') + item.second;
    return lines;
}

QString TNameValueList::Text() const {
    return Lines().join(QStringLiteral("\r\n"));
}

void TNameValueList::Reindex() {
    FIndex.clear();
    for (size_t i = 0; i < FItems.size(); ++i)
        FIndex.insert(FItems[i].first.toLower(), qsizetype(i));
}

bool ReadBoolText(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    const double number = t.toDouble(&ok);
    return ok && !std::isnan(number) && number != 0;
}

QString BoolText(bool value) {
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}
