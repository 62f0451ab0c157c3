#pragma once

#include "engine/UBatchOutputer.h"

#include <QList>
#include <QStringList>
#include <functional>

// One row of the execute page's item grid.
struct TGridBatchRow {
    QString Source;
    QString Destination;
    // A destination cell of list type offers these texts; selecting a text adds it when missing.
    bool DestinationIsList = false;
    QStringList DestinationChoices;
    QString Result;
    QString Rows;
};

// The item grid of the execute page for a run of several tables, kept as plain rows that the page
// mirrors (it installs `OnRowChanged`). Each item's outcome, row count and destination go into the
// row whose source is the item.
class TGridBatchOutputer : public TBatchOutputer {
    BW_CLASS(TGridBatchOutputer)
public:
    // The colour of an outcome cell's text.
    enum class TOutcomeColor { Red, Purple, Green, Olive };

    QList<TGridBatchRow> Rows;
    // The row the current item writes to; -1 when no row matches.
    int CurrentRow = -1;
    // Called with the index of a row whose cells changed.
    std::function<void(int row)> OnRowChanged;

    // The current row becomes the first row whose source equals `sourceItem`, else the first one
    // equal to it without regard to letter case.
    void BeginItem(const QString& sourceItem) override;
    void SetOutcome(const QString& word) override;
    void SetRows(qint32 rows) override;
    void SetDestination(const QString& destItem) override;
    // Empties the outcome and row cells of every row.
    void Start() override;
    void SetItemCount(qint32) override {}
    void Finish(qint32) override {}
    void ShowMessage(const QString&) override {}

    // "Failed" red, "Partly" purple, "Success" green, any other word olive.
    static TOutcomeColor OutcomeColor(const QString& word);

private:
    void Changed(int row);
};
