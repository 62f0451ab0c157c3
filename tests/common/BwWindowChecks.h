#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QStringList>
#include <QWidget>

// The buttons of `window` a person sees that show no words (only an icon, or "...") and have no tip
// either, by name: such a button tells nothing of what it does. A grid's top-left corner, which selects
// everything as in every grid, is not counted.
inline QStringList ButtonsWithoutTips(const QWidget* window) {
    QStringList names;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        const QString text = button->text().remove(QLatin1Char('&')).trimmed();
        const bool wordless = text.isEmpty() || text == QLatin1String("...");
        const bool gridCorner = qobject_cast<QAbstractItemView*>(button->parentWidget()) != nullptr;
        if (wordless && !gridCorner && button->isVisibleTo(window) && button->toolTip().isEmpty())
            names << (button->objectName().isEmpty() ? QStringLiteral("(a button without name)") : button->objectName());
    }
    return names;
}
