#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <utility>

// The step list on the left of every wizard page: one entry per page of the chain, each a caption
// (the step's name) with its comment below, the current step in bold, white text on a dark panel.
class TWizardStepPanel : public QWidget {
    Q_OBJECT
public:
    explicit TWizardStepPanel(QWidget* parent = nullptr);

    // Pairs of step name and step comment, in page order.
    using TSteps = QList<std::pair<QString, QString>>;
    void SetSteps(const TSteps& steps);
    const TSteps& Steps() const { return FSteps; }
    // The step shown as current; -1 for none.
    void SetCurrentStep(int index);
    int CurrentStep() const { return FCurrent; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TSteps FSteps;
    int FCurrent = -1;
};
