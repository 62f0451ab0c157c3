/*
 * Keeps one destination item's column lists and its date-format matcher. It also runs the fixed
 * order of preparation steps before a run.
 */
#include "session/UDestOptions.h"

#include "parsing/UDateFormatMatcher.h"

TDestOptions::TDestOptions() : FDateFormatMatcher(std::make_unique<TDateFormatMatcher>()) {}

TDestOptions::~TDestOptions() = default;

void TDestOptions::SetNTo1Position(bool first, bool last) {
    // The item is marked as many-to-one even when it is neither first nor last, as a middle item
    // is.
    NTo1Item = true;
    NTo1First = first;
    NTo1Last = last;
}

void TDestOptions::AddColumn(const TDestColumn& column, bool dateTest) {
    DestFields << column.Name;
    // With `dateTest`, a format is kept only for a column that `AcceptsFormat` admits. Without it,
    // any non-empty format is kept.
    if (!column.Format.isEmpty() && (!dateTest || AcceptsFormat(column.Name)))
        Formats.SetValue(column.Name, column.Format);
    if (!column.NullIf.isEmpty())
        NullIfs.SetValue(column.Name, column.NullIf);
}

void TDestOptions::ClearColumns() {
    DestFields.clear();
    Formats.Clear();
    NullIfs.Clear();
}

void TDestOptions::PrepareConvert(const QStringList& sourceColumns) {
    // Derived state is refreshed first, then columns are chosen. This order lets the writer be
    // prepared against the final column list.
    Refresh();
    MatchSourceColumns(sourceColumns);
    PrepareWriter();
}

bool TDestOptions::AcceptsFormat(const QString& name) const {
    return FDateFormatMatcher->IsDateField(name);
}

void TDestOptions::SetDateFormatMatcher(std::unique_ptr<TDateFormatMatcher> matcher) {
    // Assigning the new matcher frees the previous one.
    FDateFormatMatcher = std::move(matcher);
}
