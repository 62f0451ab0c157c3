/*
 * Supplies the base convert factory with this product's session kinds and class tables. One static
 * list of four kinds feeds both `InitExtensions` and `InitSessionFileSettings`. `InitTypeClasses`
 * walks a source table and a destination table of rows. It enters each class with the base
 * factory, then registers it with the class registry when `RegisterTypeClass` has an entry for its
 * base name. Column options for the many-to-many item map are made only for the "TableSet" type;
 * any other type throws.
 */
#include "session/URowfarerSessionObjectFactory.h"

#include "core/UExceptions.h"
#include "platform/URttiUtil.h"
#include "session/UQuerySourceOptions.h"
#include "session/USchemaChoiceOptions.h"
#include "session/USchemaContainOptions.h"
#include "session/UTableDestOptions.h"
#include "session/UTableItemMapDestColumnOptions.h"
#include "session/UTableItemMapSourceColumnOptions.h"
#include "session/UTableSourceOptions.h"

#include <functional>

namespace {
// The registrations of the table classes this build holds, by class base name. Each class of the
// tables below is registered here, as `TRttiUtil::Register<TClass>("UClass")`, once it exists; a
// class without an entry (the window layer's packages and controllers until it registers them)
// stays unknown to the class registry, so creating it fails with "Can not find class type: " and
// its qualified name.
void RegisterTypeClass(const QString& classBaseName) {
    // The table is a function-local static, so it is built on the first call and shared by every
    // later one. A name that is entered twice runs its registration each time:
    // "TableSourceOptions" comes once for "Table_Origin" and once for "Table", and
    // "QuerySourceOptions" likewise for "Query_Origin" and "Query".
    static const QHash<QString, std::function<void()>> registrations = {
        {QStringLiteral("TableSourceOptions"),
         [] { TRttiUtil::Register<TTableSourceOptions>(QStringLiteral("UTableSourceOptions")); }},
        {QStringLiteral("QuerySourceOptions"),
         [] { TRttiUtil::Register<TQuerySourceOptions>(QStringLiteral("UQuerySourceOptions")); }},
        {QStringLiteral("SchemaChoiceOptions"),
         [] { TRttiUtil::Register<TSchemaChoiceOptions>(QStringLiteral("USchemaChoiceOptions")); }},
        {QStringLiteral("TableDestOptions"),
         [] { TRttiUtil::Register<TTableDestOptions>(QStringLiteral("UTableDestOptions")); }},
        {QStringLiteral("SchemaContainOptions"),
         [] { TRttiUtil::Register<TSchemaContainOptions>(QStringLiteral("USchemaContainOptions")); }},
    };
    // A name without an entry finds nothing and the call does nothing. For example,
    // "TableSourceUIPackage" and every controller name fall through here.
    const auto registration = registrations.constFind(classBaseName);
    if (registration != registrations.constEnd())
        registration.value()();
}

} // namespace

TRowfarerSessionObjectFactory::TRowfarerSessionObjectFactory() {
    // `Construct` is called from this class's constructor body. Any virtual `Init...` method it
    // reaches therefore resolves to the overrides in this class.
    Construct();
}

const QList<TRowfarerSessionObjectFactory::TSessionKind>& TRowfarerSessionObjectFactory::SessionKinds() {
    // The list is a function-local static built once. The pointers that `SessionKind` returns into
    // it stay valid for the rest of the run. Each row holds, in order, the convert type, the
    // extension without its dot, the recent-files key and the dialog filter.
    static const QList<TSessionKind> kinds = {
        {QStringLiteral("TableToTable"), QStringLiteral("uld"), QStringLiteral("TableSessions"),
         QStringLiteral("Import From Table Session(*.uld)|*.uld")},
        {QStringLiteral("QueryToTable"), QStringLiteral("ulq"), QStringLiteral("QuerySessions"),
         QStringLiteral("Import From Query Session(*.ulq)|*.ulq")},
        {QStringLiteral("TableSetToTableSet"), QStringLiteral("ula"), QStringLiteral("AllSessions"),
         QStringLiteral("Batch Tables Import Session(*.ula)|*.ula")},
        {QStringLiteral("TableSetToTable"), QStringLiteral("uls"), QStringLiteral("SimilarTablesSessions"),
         QStringLiteral("Similar Tables To 1 Table Import Session(*.uls)|*.uls")},
    };
    return kinds;
}

const TRowfarerSessionObjectFactory::TSessionKind* TRowfarerSessionObjectFactory::SessionKind(
    const QString& convertType) {
    // This is a linear, case-sensitive search over the four kinds. For example, "tabletotable"
    // finds nothing and the method returns null.
    for (const TSessionKind& kind : SessionKinds())
        if (kind.ConvertType == convertType)
            return &kind;
    return nullptr;
}

void TRowfarerSessionObjectFactory::InitExtensions() {
    // The dot is added here because `Extension` is stored without one, so "uld" is entered as
    // ".uld".
    for (const TSessionKind& kind : SessionKinds())
        AddExtension(QLatin1Char('.') + kind.Extension, kind.ConvertType);
}

void TRowfarerSessionObjectFactory::InitSessionFileSettings() {
    // The braces fill `TSessionFileSetting` in field order: RegistryKey, FileFilter, DefaultExt,
    // SectionName. For example, "TableToTable" gives {"TableSessions", "Import From Table
    // Session(*.uld)|*.uld", "uld", "Load"}. The section name is "Load" for every kind.
    for (const TSessionKind& kind : SessionKinds())
        AddSessionFileSetting(kind.ConvertType,
                              {kind.RecentKey, kind.FileFilter, kind.Extension, QStringLiteral("Load")});
}

void TRowfarerSessionObjectFactory::EnterSourceClass(const QString& type, const QString& role,
                                                     const QString& classBaseName) {
    // The class is entered with the base factory first and registered second, whether or not a
    // registration exists for it.
    AddSourceClass(type, role, classBaseName);
    RegisterTypeClass(classBaseName);
}

void TRowfarerSessionObjectFactory::EnterDestClass(const QString& type, const QString& role,
                                                   const QString& classBaseName) {
    AddDestClass(type, role, classBaseName);
    RegisterTypeClass(classBaseName);
}

void TRowfarerSessionObjectFactory::InitTypeClasses() {
    // Plain `const char*` fields let the row tables be `constexpr`. They are wrapped in
    // `QLatin1String` only when each row is entered.
    struct TRow {
        const char* Type;
        const char* Role;
        const char* ClassBaseName;
    };
    // Each source type has a UIPackage, an Options and a Controller row. "Table" also has the
    // three set-choice roles. Only the Options rows name classes that `RegisterTypeClass` knows.
    static constexpr TRow sourceRows[] = {
        {"Table_Origin", "SourceUIPackage", "TableSourceUIPackage"},
        {"Table_Origin", "SourceOptions", "TableSourceOptions"},
        {"Table_Origin", "SourceController", "TableSourceController"},
        {"Query_Origin", "SourceUIPackage", "QuerySourceUIPackage"},
        {"Query_Origin", "SourceOptions", "QuerySourceOptions"},
        {"Query_Origin", "SourceController", "QuerySourceController"},
        {"Table", "SourceUIPackage", "ShowDataSourceUIPackage"},
        {"Table", "SourceOptions", "TableSourceOptions"},
        {"Table", "SourceController", "ShowDataSourceController"},
        {"Query", "SourceUIPackage", "ShowDataSourceUIPackage"},
        {"Query", "SourceOptions", "QuerySourceOptions"},
        {"Query", "SourceController", "ShowDataSourceController"},
        {"Table", "SourceSetChoiceUIPackage", "SchemaChoiceUIPackage"},
        {"Table", "SourceSetChoiceOptions", "SchemaChoiceOptions"},
        {"Table", "SourceSetChoiceController", "SchemaChoiceController"},
    };
    // Destination classes are entered only for the type "Table": the single-table roles first,
    // then the set-contain roles.
    static constexpr TRow destRows[] = {
        {"Table", "DestUIPackage", "TableDestUIPackage"},
        {"Table", "DestOptions", "TableDestOptions"},
        {"Table", "DestController", "TableDestController"},
        {"Table", "DestSetContainUIPackage", "SchemaContainUIPackage"},
        {"Table", "DestSetContainOptions", "SchemaContainOptions"},
        {"Table", "DestSetContainController", "SchemaContainController"},
    };
    // All source rows are entered before any destination row, each in table order.
    for (const TRow& row : sourceRows)
        EnterSourceClass(QLatin1String(row.Type), QLatin1String(row.Role), QLatin1String(row.ClassBaseName));
    for (const TRow& row : destRows)
        EnterDestClass(QLatin1String(row.Type), QLatin1String(row.Role), QLatin1String(row.ClassBaseName));
}

std::unique_ptr<TItemMapSourceColumnOptions>
TRowfarerSessionObjectFactory::NewItemMapSourceColumnOptions(const QString& sourceType) {
    // The match is exact. For example, "Table" or "tableset" both throw, ending the message with
    // the type as given.
    if (sourceType == QLatin1String("TableSet"))
        return std::make_unique<TTableItemMapSourceColumnOptions>();
    throw Exception(
        QStringLiteral("TRowfarerSessionObjectFactory.NewItemMapSourceColumnOptions Error SourceType: ") +
        sourceType);
}

std::unique_ptr<TItemMapDestColumnOptions>
TRowfarerSessionObjectFactory::NewItemMapDestColumnOptions(const QString& destType) {
    // The same rule as the source side applies: only "TableSet" yields the table variant, and
    // anything else throws with the type appended.
    if (destType == QLatin1String("TableSet"))
        return std::make_unique<TTableItemMapDestColumnOptions>();
    throw Exception(
        QStringLiteral("TRowfarerSessionObjectFactory.NewItemMapDestColumnOptions Error DestType: ") +
        destType);
}
