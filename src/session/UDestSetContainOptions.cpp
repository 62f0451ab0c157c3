#include "session/UDestSetContainOptions.h"

void TDestSetContainOptions::ApplySourceItem(TDestOptions& item, const TSourceItemName& source) {
    (void)item;
    (void)source;
}

bool TDestSetContainOptions::IsNewTable(const QString& name) const {
    (void)name;
    return false;
}

QString TDestSetContainOptions::MakeItemName(const QString& name) const {
    QString result = name;
    result.replace(QLatin1Char('\\'), QLatin1Char('_'));
    result.replace(QLatin1Char('/'), QLatin1Char('_'));
    return result;
}
