#include "wizard/USessionSummary.h"

#include "engine/UConvertSession.h"
#include "session/UConvertTypeOptions.h"
#include "session/UNToNItemMapOptions.h"

QString TSessionSummary::Text(const TConvertSession& session) {
    QString text = session.GetDescription(0);
    const TConvertTypeOptions* type = session.TypeOptions();
    if (!type || type->Shape() == TSessionShape::OneToOne)
        return text;
    const int count = session.ItemCount();
    QString word = TConvertTypeOptions::SetPluralWord(type->SourceType);
    if (!word.isEmpty())
        word[0] = word[0].toUpper();
    text += QStringLiteral("\r\n\r\n") + word + QStringLiteral(": ") + QString::number(count);
    const auto* map = dynamic_cast<const TNToNItemMapOptions*>(session.ItemMap());
    for (int i = 0; i < count; ++i) {
        text += QStringLiteral("\r\n    ") + session.SourceItemName(i);
        if (map) {
            const int origin = map->GetOriginIndex(i);
            if (origin >= 0 && origin < map->Items.size())
                text += QStringLiteral(" -> ") + map->Items[origin].DestName;
        }
    }
    return text;
}
