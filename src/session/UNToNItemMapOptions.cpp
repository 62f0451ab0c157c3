/*
 * Maps the included table pairs of a many-to-many session onto both sides of the copy. `Items` is
 * shared with the two column objects, which also follow the source and destination sets given
 * here. `PrepareRun` may fill `FRunOrder` (a reordering of included positions) and `FEmptied`.
 * `SelectItem`, `GetSourceItemName`, `RunDestName` and `RunDependencies` read positions through
 * `RunPosition`, and `GetOriginIndex` turns an included position into an `Items` position.
 * `LoadFromIni` and `PrepareRun` clear that state first; `TakeRunFrom` copies it from another map.
 */
#include "session/UNToNItemMapOptions.h"

#include "core/UExceptions.h"
#include "db/UDBObjectFactory.h"
#include "log/ULog.h"
#include "session/UConvertSessionObjectFactory.h"
#include "session/UConvertTypeOptions.h"
#include "session/UDBConvertObjectFactory.h"
#include "session/UDestBatchDBOptions.h"
#include "session/UDestOptions.h"
#include "session/UDestSchemaOptions.h"
#include "session/UDestSetContainOptions.h"
#include "session/UDestSetOptions.h"
#include "session/UItemMapDestColumnOptions.h"
#include "session/UItemMapSourceColumnOptions.h"
#include "session/UNItemDestSetOptions.h"
#include "session/UNItemSourceSetOptions.h"
#include "session/USchemaContainOptions.h"
#include "session/USessionDatabases.h"
#include "session/USourceOptions.h"
#include "session/USourceSetChoiceOptions.h"
#include "session/UTableItemMapDestColumnOptions.h"
#include "table/UTableStruct.h"
#include "writers/USqlCreator.h"
#include "writers/UUniDBWriter.h"

#include <QSet>
#include <algorithm>
#include <functional>

TNToNItemMapOptions::TNToNItemMapOptions(const TConvertTypeOptions& typeOptions,
                                         TConvertSessionObjectFactory& factory)
    : FSourceColumns(factory.NewItemMapSourceColumnOptions(typeOptions.SourceType)),
      FDestColumns(factory.NewItemMapDestColumnOptions(typeOptions.DestType)) {
    // Both column objects read and change the very list this map holds, so a pair added to `Items`
    // is seen by them without copying.
    FSourceColumns->Items = &Items;
    FDestColumns->Items = &Items;
}

TNToNItemMapOptions::~TNToNItemMapOptions() = default;

void TNToNItemMapOptions::SetSourceSet(TSourceSetOptions* sourceSet) {
    TItemMapOptions::SetSourceSet(sourceSet);
    FSourceColumns->SourceSet = sourceSet;
    FDestColumns->SourceSet = sourceSet;
}

void TNToNItemMapOptions::SetDestSet(TDestSetOptions* destSet) {
    TItemMapOptions::SetDestSet(destSet);
    FDestColumns->DestSet = destSet;
}

void TNToNItemMapOptions::SaveToIni(TIniFile& file, const QString& section) {
    FSourceColumns->SaveToIni(file, section);
    FDestColumns->SaveToIni(file, section);
}

void TNToNItemMapOptions::LoadFromIni(const TIniFile& file, const QString& section) {
    // A run order and emptied tables from an earlier run describe the old pairs; kept, they would
    // reorder or mark the newly loaded ones.
    FRunOrder.clear();
    FEmptied.clear();
    FSourceColumns->LoadFromIni(file, section);
    FDestColumns->LoadFromIni(file, section);
}

bool TNToNItemMapOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TNToNItemMapOptions*>(&other);
    // The source column object is not compared: only the pair list, in order, and the destination
    // column map decide.
    return o && Items == o->Items && FDestColumns->SameAs(*o->FDestColumns);
}

QString TNToNItemMapOptions::GetDescription() const {
    QStringList pairs;
    for (const TItemMapItem& item : Items)
        pairs << (item.Included ? QStringLiteral("+ ") : QStringLiteral("- ")) + item.SourceName +
                     QStringLiteral(" -> ") + item.DestName;
    return TDataConvertModel::GetDescription() + QStringLiteral("\r\n") + pairs.join(QStringLiteral("\r\n"));
}

int TNToNItemMapOptions::GetItemCount() const {
    int count = 0;
    for (const TItemMapItem& item : Items)
        count += item.Included ? 1 : 0;
    return count;
}

int TNToNItemMapOptions::GetOriginIndex(int index) const {
    int included = -1;
    // `included` counts the included pairs seen so far and is raised only for included ones.
    // Example: flags true, false, true and `index` 1: position 0 makes it 0, position 1 is
    // skipped, position 2 makes it 1, and 2 is returned.
    for (qsizetype i = 0; i < Items.size(); ++i)
        if (Items.at(i).Included && ++included == index)
            return int(i);
    // A negative index, or one at or beyond the included count, reaches here.
    throw Exception(QStringLiteral("TNToNItemMapOptions.GetOriginIndex(") + QString::number(index) +
                    QLatin1Char(')'));
}

int TNToNItemMapOptions::RunPosition(int index) const {
    // The stored order is used only while its size still equals the included count, so an order
    // made for another set of pairs falls back to the session's order, with the index unchanged.
    if (FRunOrder.size() == GetItemCount() && index >= 0 && index < FRunOrder.size())
        return FRunOrder.at(index);
    return index;
}

QString TNToNItemMapOptions::GetSourceItemName(int index) const {
    return Items.at(GetOriginIndex(RunPosition(index))).SourceName;
}

QString TNToNItemMapOptions::PlannedDestName(const TItemMapItem& item) const {
    QString name = item.DestName;
    // An empty destination, or one marked to be created, takes the source table's name;
    // `SelectItem` repeats this rule, so the two must change together.
    if (name.isEmpty() || item.IsToBeCreated())
        name = item.SourceName;
    if (auto* destSet = dynamic_cast<TNItemDestSetOptions*>(DestSet))
        name = destSet->Container()->MakeItemName(name);
    return name;
}

QString TNToNItemMapOptions::RunDestName(int index) const {
    return PlannedDestName(Items.at(GetOriginIndex(RunPosition(index))));
}

QList<QList<int>> TNToNItemMapOptions::RunDependencies(QString& problem) const {
    problem.clear();
    const int count = GetItemCount();
    QStringList sources;
    QStringList dests;
    for (int i = 0; i < count; ++i) {
        sources << GetSourceItemName(i);
        dests << RunDestName(i);
    }
    QList<TForeignKeyLink> links;
    bool linksKnown = true;
    try {
        auto* destSet = dynamic_cast<TNItemDestSetOptions*>(DestSet);
        auto* container = destSet ? dynamic_cast<TSchemaContainOptions*>(destSet->Container()) : nullptr;
        // This call is inside the try, so a target database that raises `Exception` is handled
        // like unreadable keys.
        TDBObjectFactory& target = USessionDatabases::RequireTargetDB();
        links = target.Dictionary()->GetForeignKeyLinks(container ? container->Schema()->DestSchema : QString());
    } catch (const Exception& error) {
        linksKnown = false;
        problem = error.Message();
    }
    const auto same = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    const auto linked = [&](const QString& a, const QString& b) {
        for (const TForeignKeyLink& link : links)
            if ((same(link.Child, a) && same(link.Parent, b)) || (same(link.Child, b) && same(link.Parent, a)))
                return true;
        return false;
    };
    QList<QList<int>> dependencies;
    for (int i = 0; i < count; ++i) {
        QList<int> before;
        for (int j = 0; j < i; ++j) {
            // Without keys, the pairs form a chain, each waiting for the previous one: three pairs
            // give [], [0], [1]. With keys, the same source or destination name (in any letter
            // case), or a key in either direction between the destination tables, makes j a
            // prerequisite of i.
            if (!linksKnown ? j == i - 1
                            : same(sources.at(i), sources.at(j)) || same(dests.at(i), dests.at(j)) ||
                                  linked(dests.at(i), dests.at(j)))
                before << j;
        }
        dependencies << before;
    }
    return dependencies;
}

void TNToNItemMapOptions::TakeRunFrom(const TNToNItemMapOptions& other) {
    Items = other.Items;
    FRunOrder = other.FRunOrder;
    FEmptied = other.FEmptied;
    // The column maps as they are in memory: a name with a comma does not come through a session file.
    auto* own = dynamic_cast<TTableItemMapDestColumnOptions*>(FDestColumns.get());
    auto* theirs = dynamic_cast<const TTableItemMapDestColumnOptions*>(other.FDestColumns.get());
    // The column maps are copied only when both maps are table column maps; otherwise this map
    // keeps its own.
    if (own && theirs)
        own->FieldsMaps = theirs->FieldsMaps;
}

QList<int> TNToNItemMapOptions::ParentsFirst(const QStringList& tables, const QList<TForeignKeyLink>& links) {
    const int n = int(tables.size());
    // parents[i]: the positions whose table the table at i refers to.
    std::vector<QSet<int>> parents(static_cast<size_t>(n));
    for (const TForeignKeyLink& link : links) {
        // A self reference puts no table before another, so it is dropped.
        if (link.Child.compare(link.Parent, Qt::CaseInsensitive) == 0)
            continue;
        // Names may repeat in `tables`, so every position with the child's name gets every
        // position with the parent's name as a parent.
        for (int c = 0; c < n; ++c) {
            if (tables.at(c).compare(link.Child, Qt::CaseInsensitive) != 0)
                continue;
            for (int p = 0; p < n; ++p)
                if (tables.at(p).compare(link.Parent, Qt::CaseInsensitive) == 0)
                    parents[size_t(c)].insert(p);
        }
    }
    // The groups of tables that refer to each other in a cycle (strongly connected components).
    std::vector<int> group(static_cast<size_t>(n), -1);
    std::vector<int> low(static_cast<size_t>(n), 0);
    std::vector<int> seen(static_cast<size_t>(n), -1);
    std::vector<bool> onStack(static_cast<size_t>(n), false);
    std::vector<int> stack;
    int counter = 0;
    int groups = 0;
    // This is Tarjan's algorithm over the child-to-parent edges. `seen` is the visit number, and
    // `low` is the smallest visit number reachable through the stack. A vertex whose `low` equals
    // its own number closes a group of everything above it on the stack. The recursion goes as
    // deep as the longest chain of references.
    const std::function<void(int)> visit = [&](int v) {
        seen[size_t(v)] = low[size_t(v)] = counter++;
        stack.push_back(v);
        onStack[size_t(v)] = true;
        for (int w : parents[size_t(v)]) {
            if (seen[size_t(w)] < 0) {
                visit(w);
                low[size_t(v)] = std::min(low[size_t(v)], low[size_t(w)]);
            } else if (onStack[size_t(w)]) {
                low[size_t(v)] = std::min(low[size_t(v)], seen[size_t(w)]);
            }
        }
        if (low[size_t(v)] == seen[size_t(v)]) {
            int w = -1;
            do {
                w = stack.back();
                stack.pop_back();
                onStack[size_t(w)] = false;
                group[size_t(w)] = groups;
            } while (w != v);
            ++groups;
        }
    };
    for (int v = 0; v < n; ++v)
        if (seen[size_t(v)] < 0)
            visit(v);
    // The groups in load order: a group is ready when every group it refers to is loaded; among the
    // ready ones, the one whose first table comes first in the session.
    std::vector<QList<int>> members(static_cast<size_t>(groups));
    // The members are filled in ascending position, so each group lists its tables in session
    // order, and `first()` is its earliest table.
    for (int v = 0; v < n; ++v)
        members[size_t(group[size_t(v)])] << v;
    std::vector<QSet<int>> groupParents(static_cast<size_t>(groups));
    for (int v = 0; v < n; ++v)
        for (int p : parents[size_t(v)])
            if (group[size_t(p)] != group[size_t(v)])
                groupParents[size_t(group[size_t(v)])].insert(group[size_t(p)]);
    std::vector<bool> loaded(static_cast<size_t>(groups), false);
    QList<int> order;
    for (int done = 0; done < groups; ++done) {
        int next = -1;
        for (int g = 0; g < groups; ++g) {
            if (loaded[size_t(g)])
                continue;
            bool ready = true;
            for (int p : groupParents[size_t(g)])
                ready = ready && loaded[size_t(p)];
            // The groups are the cycles collapsed, so the references between groups form no cycle,
            // and each round finds a ready group. Example: for tables orders, customers, with
            // orders referring to customers, customers' group is ready first, giving the order 1,
            // 0.
            if (ready && (next < 0 || members[size_t(g)].first() < members[size_t(next)].first()))
                next = g;
        }
        loaded[size_t(next)] = true;
        order << members[size_t(next)];
    }
    return order;
}

void TNToNItemMapOptions::PlannedDestTables(QStringList& created, QStringList& existing) const {
    created.clear();
    existing.clear();
    auto* destSet = dynamic_cast<TNItemDestSetOptions*>(DestSet);
    QSet<QString> seen;
    const int count = GetItemCount();
    // The included pairs are walked in session order, not run order.
    for (int i = 0; i < count; ++i) {
        const int origin = GetOriginIndex(i);
        if (origin < 0 || origin >= Items.size())
            continue;
        const QString name = PlannedDestName(Items.at(origin));
        // Two pairs writing into one table list it once, under the spelling of the first.
        if (name.isEmpty() || seen.contains(name.toLower()))
            continue;
        seen.insert(name.toLower());
        // Without an item destination set, no name is known to be new, so every name lands in
        // `existing`.
        if (destSet && destSet->Container()->IsNewTable(name))
            created << name;
        else
            existing << name;
    }
}

QStringList TNToNItemMapOptions::PrepareRun() {
    // The state is cleared first, so any early return below leaves the session's order and no
    // table marked as emptied.
    FRunOrder.clear();
    FEmptied.clear();
    auto* destSet = dynamic_cast<TNItemDestSetOptions*>(DestSet);
    auto* container = destSet ? dynamic_cast<TSchemaContainOptions*>(destSet->Container()) : nullptr;
    // Only a Replace load (in any letter case) into a schema container empties tables here; other
    // loads return no lines.
    if (!container || container->Batch()->LoadType.compare(QStringLiteral("Replace"), Qt::CaseInsensitive) != 0)
        return {};
    const int count = GetItemCount();
    if (count == 0)
        return {};
    QStringList tables;
    for (int i = 0; i < count; ++i)
        tables << PlannedDestName(Items.at(GetOriginIndex(i)));
    TDBObjectFactory& target = USessionDatabases::RequireTargetDB();
    const QString schema = container->Schema()->DestSchema;
    QList<TForeignKeyLink> links;
    try {
        links = target.Dictionary()->GetForeignKeyLinks(schema);
    } catch (const Exception& error) {
        // Without the keys each table is emptied and loaded in the session's order, as it always was.
        return {QStringLiteral("The foreign keys of the destination tables could not be read; the tables are "
                               "emptied and loaded in the session's order: ") +
                error.Message()};
    }
    const QList<int> order = ParentsFirst(tables, links);
    container->Refresh();
    QStringList lines;
    // One writer and one table structure serve every table; only the schema and table name change
    // from table to table.
    std::unique_ptr<TUniDBWriter> writer = USessionDatabases::RequireTargetConvertFactory().NewWriter();
    TTableStruct table;
    table.SetDBType(target.DBType());
    // The loop walks from the last table loaded to the first, so a child is emptied before the
    // parent it refers to. With order 1, 0 for orders and customers, orders is emptied first. A
    // name seen twice, or one the schema lacks, is skipped.
    for (auto it = order.crbegin(); it != order.crend(); ++it) {
        const QString& name = tables.at(*it);
        if (FEmptied.contains(name.toLower()) || container->IsNewTable(name))
            continue;
        table.SchemaName = schema;
        table.TableName = name;
        writer->SetTableStruct(&table);
        QString error;
        try {
            writer->EmptyTable();
        } catch (const Exception& e) {
            // The tables that still hold rows that may refer to it: not those emptied just before.
            QStringList referrers;
            for (const TForeignKeyLink& link : links) {
                const auto emptied = FEmptied.constFind(link.Child.toLower());
                // A child counts when it refers to this table, is not the table itself, is not
                // listed yet, and was either never emptied here or failed to be emptied.
                if (link.Parent.compare(name, Qt::CaseInsensitive) == 0 &&
                    link.Child.compare(name, Qt::CaseInsensitive) != 0 && !referrers.contains(link.Child) &&
                    (emptied == FEmptied.constEnd() || !emptied.value().isEmpty()))
                    referrers << link.Child;
            }
            const QString qualified = writer->Creator()->GetQualifiedTableName();
            error = referrers.isEmpty()
                        ? QStringLiteral("The table ") + qualified +
                              QStringLiteral(" could not be emptied; no row was written to it:\r\n") + e.Message()
                        : QStringLiteral("The table ") + qualified +
                              QStringLiteral(" could not be emptied because another table refers to it (") +
                              referrers.join(QStringLiteral(", ")) +
                              QStringLiteral("); no row was written to it:\r\n") + e.Message();
            lines << error;
            TLog::Global().Error(error);
        }
        // The entry is recorded even on failure: an empty string marks a table that was emptied,
        // and any other text is the reason `SelectItem` passes to the destination.
        FEmptied.insert(name.toLower(), error);
    }
    // The order is set only after every table was tried; the early returns above leave it empty.
    FRunOrder = order;
    return lines;
}

void TNToNItemMapOptions::SelectItem(int index) {
    TItemMapItem& item = Items[GetOriginIndex(RunPosition(index))];
    auto* sourceSet = dynamic_cast<TNItemSourceSetOptions*>(SourceSet);
    // The choice lists the tables of the source set, so the table's own position there is looked
    // up by name; it differs from the run position once pairs are excluded or reordered.
    const int position = sourceSet ? sourceSet->Choice()->IndexOfItem(item.SourceName) : index;
    SourceSet->SelectItem(position);
    QString name = item.DestName;
    if (name.isEmpty() || item.IsToBeCreated())
        name = item.SourceName;
    if (auto* destSet = dynamic_cast<TNItemDestSetOptions*>(DestSet))
        name = destSet->Container()->MakeItemName(name);
    // A destination table that could not be created fails the item with the creation's own statement
    // and message; nothing else runs for it, so no later statement hides the cause.
    name = FDestColumns->PrepareDestTable(name);
    // The prepared name is written back into the pair, so `GetDescription` and later selections
    // see it.
    item.DestName = name;
    DestSet->ApplySourceItem({name, SourceSet->Item() ? SourceSet->Item()->ItemLabel : QString()});
    if (TDestOptions* dest = DestSet->Item()) {
        dest->SetItem = true;
        const auto emptied = FEmptied.constFind(name.toLower());
        dest->EmptiedBeforeRun = emptied != FEmptied.constEnd();
        dest->EmptyError = dest->EmptiedBeforeRun ? emptied.value() : QString();
    }
    // The column map, keyed by the source table, is applied only after the destination set is
    // aimed at the table.
    FDestColumns->ApplyFieldsMap(item.SourceName);
}

QStringList TNToNItemMapOptions::FinishRun() {
    return FDestColumns->FinishRun();
}

QStringList TNToNItemMapOptions::TakeRunNotes() {
    return FDestColumns->TakeNotes();
}

void TNToNItemMapOptions::AfterConvertOne(int index) {
    (void)index;
    FDestColumns->FinishTable();
}
