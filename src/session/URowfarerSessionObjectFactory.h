#pragma once

#include "session/UConvertSessionObjectFactory.h"

// This product's session factory: the four session kinds (table, query, tables to tables, similar
// tables to one table), their files and the classes of their sources and destinations.
class TRowfarerSessionObjectFactory : public TConvertSessionObjectFactory {
    BW_CLASS(TRowfarerSessionObjectFactory)
public:
    TRowfarerSessionObjectFactory();

    // One session kind of the product: its convert type, the extension of its files (without the
    // dot), the key of its recently used files and the filter of the session dialogs.
    struct TSessionKind {
        QString ConvertType;
        QString Extension;
        QString RecentKey;
        QString FileFilter;
    };
    // The four kinds, in the order of the menus: "TableToTable" (".uld"), "QueryToTable" (".ulq"),
    // "TableSetToTableSet" (".ula"), "TableSetToTable" (".uls").
    static const QList<TSessionKind>& SessionKinds();
    // The kind of a convert type; null for an unknown type.
    static const TSessionKind* SessionKind(const QString& convertType);

    // The column options of the many-to-many item map: the table variants for "TableSet". Any
    // other type raises "TRowfarerSessionObjectFactory.NewItemMapSourceColumnOptions Error
    // SourceType: " (destination: "...NewItemMapDestColumnOptions Error DestType: ") + the type.
    std::unique_ptr<TItemMapSourceColumnOptions> NewItemMapSourceColumnOptions(const QString& sourceType) override;
    std::unique_ptr<TItemMapDestColumnOptions> NewItemMapDestColumnOptions(const QString& destType) override;

    // The field map of this product has no "NULLIF" column.
    bool ShowNullIfColumn() const override { return false; }

protected:
    void InitExtensions() override;
    void InitSessionFileSettings() override;
    void InitFormClasses() override {}
    // Enters the class tables and registers each class that this build holds with the class
    // registry as it is entered.
    void InitTypeClasses() override;

private:
    void EnterSourceClass(const QString& type, const QString& role, const QString& classBaseName);
    void EnterDestClass(const QString& type, const QString& role, const QString& classBaseName);
};
