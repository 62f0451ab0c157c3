#include "wizard/URadioGroup.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>

TRadioGroup::TRadioGroup(QGroupBox* box) : QObject(box), FBox(box), FGroup(new QButtonGroup(this)) {
    // The group is a row of choices beside its label, not a framed box.
    box->setFlat(true);
    box->setStyleSheet(QStringLiteral("QGroupBox { border: 0px; margin: 0px; padding: 0px; }"));
    FButtons = box->findChildren<QRadioButton*>();
    for (int i = 0; i < FButtons.size(); ++i)
        FGroup->addButton(FButtons[i], i);
    connect(FGroup, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            Q_EMIT Changed();
    });
}

QStringList TRadioGroup::Items() const {
    QStringList items;
    for (QRadioButton* button : FButtons)
        items << button->text();
    return items;
}

int TRadioGroup::ItemIndex() const {
    return FGroup->checkedId();
}

void TRadioGroup::SetItemIndex(int index) {
    if (QRadioButton* button = FButtons.value(index))
        button->setChecked(true);
}

QString TRadioGroup::Text() const {
    const int index = ItemIndex();
    return index >= 0 ? FButtons[index]->text() : QString();
}

bool TRadioGroup::SelectText(const QString& text) {
    for (QRadioButton* button : FButtons)
        if (button->text() == text) {
            button->setChecked(true);
            return true;
        }
    return false;
}
