#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QButtonGroup;
class QGroupBox;
class QRadioButton;

// A group box of radio buttons seen as one choice among texts, the radio buttons in the order the
// form lists them. The pages' "Save To" and "Import Type" choices.
class TRadioGroup : public QObject {
    Q_OBJECT
public:
    explicit TRadioGroup(QGroupBox* box);

    QGroupBox* Box() const { return FBox; }
    QStringList Items() const;
    // The index of the checked button; -1 when none is checked.
    int ItemIndex() const;
    void SetItemIndex(int index);
    // The text of the checked button; empty when none is checked.
    QString Text() const;
    // Checks the button with exactly `text`; false (nothing changed) when there is none.
    bool SelectText(const QString& text);
    QRadioButton* Button(int index) const { return FButtons.value(index); }

Q_SIGNALS:
    // A button became checked (by the user or by the program).
    void Changed();

private:
    QGroupBox* FBox;
    QButtonGroup* FGroup;
    QList<QRadioButton*> FButtons;
};
