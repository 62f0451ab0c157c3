#include "session/UFieldsMapStringTranslator.h"

#include "session/UDestOptions.h"
#include "session/USessionValueText.h"
#include "session/USourceOptions.h"

QString TFieldsMapStringTranslator::ToText(const TSourceOptions& source, const TDestOptions& dest) {
    QStringList entries;
    entries.reserve(source.AllColumnNames.size());
    for (qsizetype i = 0; i < source.AllColumnNames.size(); ++i) {
        const qsizetype at = source.Columns.indexOf(int(i));
        const bool included = at >= 0 && at < dest.DestFields.size();
        const QString destName = included ? dest.DestFields.at(at) : QString();
        entries << USessionValueText::JoinParts({USessionValueText::CompositeBoolText(included),
                                                 source.AllColumnNames.at(i), destName,
                                                 included ? dest.Formats.Value(destName) : QString(),
                                                 USessionValueText::CompositeBoolText(false)});
    }
    return USessionValueText::JoinList(entries);
}

void TFieldsMapStringTranslator::Apply(const QString& text, TSourceOptions& source, TDestOptions& dest) {
    source.Columns.clear();
    source.SelectedColumnNames.clear();
    dest.ClearColumns();
    const QStringList entries = USessionValueText::SplitList(text);
    for (qsizetype position = 0; position < entries.size(); ++position) {
        const QStringList parts = USessionValueText::SplitParts(entries.at(position));
        if (parts.size() < 3 || !USessionValueText::ReadBoolText(parts.at(0)))
            continue;
        source.Columns << int(position);
        source.SelectedColumnNames << parts.at(1);
        dest.AddColumn({parts.at(2), parts.size() >= 4 ? parts.at(3) : QString(), QString()}, true);
    }
}
