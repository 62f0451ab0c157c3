#pragma once

#include "db/UDBDictionary.h"
#include "session/UItemMapOptions.h"
#include "session/UItemMapItem.h"

#include <QHash>
#include <QList>
#include <memory>

class TConvertSessionObjectFactory;
class TConvertTypeOptions;
class TItemMapDestColumnOptions;
class TItemMapSourceColumnOptions;

// The item map of a many-to-many session: the list of table pairs (source table, destination table,
// included or not) and, per source table, the column map between the pair. Selecting an item aims
// both sides at its pair and creates a destination table the target schema lacks.
class TNToNItemMapOptions : public TItemMapOptions {
    BW_CLASS(TNToNItemMapOptions)
public:
    // The column objects are made by `factory` for the source and destination types of `typeOptions`.
    TNToNItemMapOptions(const TConvertTypeOptions& typeOptions, TConvertSessionObjectFactory& factory);
    ~TNToNItemMapOptions() override;

    QList<TItemMapItem> Items;
    TItemMapSourceColumnOptions* SourceColumns() const { return FSourceColumns.get(); }
    TItemMapDestColumnOptions* DestColumns() const { return FDestColumns.get(); }

    void SetSourceSet(TSourceSetOptions* sourceSet) override;
    void SetDestSet(TDestSetOptions* destSet) override;

    // The source column's keys, then the destination column's.
    void SaveToIni(TIniFile& file, const QString& section) override;
    void LoadFromIni(const TIniFile& file, const QString& section) override;
    // The same pairs, in order, and the same column maps.
    bool SameAs(const TDataConvertModel& other) const override;
    QString GetDescription() const override;

    // The number of included pairs.
    int GetItemCount() const override;
    // The `index`-th included pair of the run (`PrepareRun` may have ordered them): the source set
    // selects its source table; a destination "To Be
    // Created" (or none) becomes the source table's name, made a valid name by the destination set;
    // the destination table is prepared (created when missing; an error is logged at error level on
    // "Global" and the name kept); the destination set is aimed at it and the column map applied.
    // A failed creation raises its error when the destination copies no rows ("Struct Only").
    // An index beyond the included pairs raises "TNToNItemMapOptions.GetOriginIndex(" + index + ")".
    void SelectItem(int index) override;
    // The destination column's completion of the table.
    void AfterConvertOne(int index) override;
    // The source table of the `index`-th included pair of the run.
    QString GetSourceItemName(int index) const override;
    // For a Replace load of the set: every destination table that exists is emptied now, each after
    // the tables that refer to it (the foreign keys the target catalogue reports), and the run then
    // loads the pairs the other way round, each table after the tables it refers to; tables in a cycle
    // keep the session's order. A table that could not be emptied is loaded with no row; the returned
    // lines say so, naming the tables that refer to it. Other load types keep the session's order and
    // empty nothing here.
    QStringList PrepareRun() override;
    // The destination column's completion of the run.
    QStringList FinishRun() override;
    // The destination column's notes.
    QStringList TakeRunNotes() override;

    // The position in `Items` of the `index`-th included pair.
    int GetOriginIndex(int index) const;
    // The destination table the `index`-th included pair of the run will use.
    QString RunDestName(int index) const;
    // For each included pair of the run, in run order, the earlier pairs of the run that must be done
    // before it begins when several pairs are copied at once, so that the outcome is the one a run of one
    // pair after the other gives: those with the same source table (one bad file) or the same
    // destination table, and those whose destination table refers to its destination table by a
    // foreign key, or the other way round (a child after its parent, tables in a cycle in the run's
    // order). When the foreign keys cannot be read, each pair waits for the one before it, and
    // `problem` says why.
    QList<QList<int>> RunDependencies(QString& problem) const;
    // Takes the pairs, the column maps and what `PrepareRun` decided (order, emptied tables) from
    // `other`, the map of the session this one copies: its items are then selected as `other`'s would
    // be.
    void TakeRunFrom(const TNToNItemMapOptions& other);
    // The destination tables of the included pairs as a run names them, in session order and each
    // once (letter case ignored): into `created` those the destination schema lacks, which the run
    // creates, into `existing` the others.
    void PlannedDestTables(QStringList& created, QStringList& existing) const;
    // The order in which to load the tables `tables` (in session order; a name may occur twice) so
    // that each comes after the tables it refers to by `links` (names compared without letter case;
    // a table's reference to itself does not count): positions among `tables`. Tables that refer to
    // each other in a cycle keep their order among themselves and come where their first one stands.
    static QList<int> ParentsFirst(const QStringList& tables, const QList<TForeignKeyLink>& links);

private:
    // The position among the included pairs of the run's `index`-th pair.
    int RunPosition(int index) const;
    // The destination table name the `index`-th included pair will use.
    QString PlannedDestName(const TItemMapItem& item) const;

    // The run's order of the included pairs; empty: the session's order.
    QList<int> FRunOrder;
    // The tables emptied by `PrepareRun` (lower-case name) and, for each, why it could not be emptied
    // (empty when it was).
    QHash<QString, QString> FEmptied;
    std::unique_ptr<TItemMapSourceColumnOptions> FSourceColumns;
    std::unique_ptr<TItemMapDestColumnOptions> FDestColumns;
};
