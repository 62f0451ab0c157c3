#include "session/UFieldsMapStringTranslator.h"

#include "session/UDestOptions.h"
#include "session/USessionValueText.h"
#include "session/USourceOptions.h"

QString TFieldsMapStringTranslator::JoinEntries(const QList<TEntry>& entries) {
    QStringList texts;
    texts.reserve(entries.size());
    for (const TEntry& entry : entries)
        texts << USessionValueText::JoinParts({USessionValueText::CompositeBoolText(entry.Included),
                                               entry.SourceName, entry.DestName, entry.Format,
                                               USessionValueText::CompositeBoolText(false)});
    return USessionValueText::JoinList(texts);
}

QList<TFieldsMapStringTranslator::TEntry> TFieldsMapStringTranslator::SplitEntries(const QString& text) {
    QList<TEntry> entries;
    for (const QString& entryText : USessionValueText::SplitList(text)) {
        const QStringList parts = USessionValueText::SplitParts(entryText);
        entries.append({USessionValueText::ReadBoolText(parts.value(0)), parts.value(1), parts.value(2),
                        parts.value(3), parts.size()});
    }
    return entries;
}

QString TFieldsMapStringTranslator::ToText(const TSourceOptions& source, const TDestOptions& dest) {
    QList<TEntry> entries;
    entries.reserve(source.AllColumnNames.size());
    for (qsizetype i = 0; i < source.AllColumnNames.size(); ++i) {
        const qsizetype at = source.Columns.indexOf(int(i));
        const bool included = at >= 0 && at < dest.DestFields.size();
        const QString destName = included ? dest.DestFields.at(at) : QString();
        entries.append({included, source.AllColumnNames.at(i), destName,
                        included ? dest.Formats.Value(destName) : QString()});
    }
    return JoinEntries(entries);
}

void TFieldsMapStringTranslator::Apply(const QString& text, TSourceOptions& source, TDestOptions& dest) {
    source.Columns.clear();
    source.SelectedColumnNames.clear();
    dest.ClearColumns();
    const QList<TEntry> entries = SplitEntries(text);
    for (qsizetype position = 0; position < entries.size(); ++position) {
        const TEntry& entry = entries.at(position);
        if (entry.PartCount < 3 || !entry.Included)
            continue;
        source.Columns << int(position);
        source.SelectedColumnNames << entry.SourceName;
        dest.AddColumn({entry.DestName, entry.Format, QString()}, true);
    }
}
