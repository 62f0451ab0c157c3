#pragma once

#include "session/UConvertSessionObjectFactory.h"

// This product's session factory: the four session kinds (table, query, tables to tables, similar
// tables to one table), their files and the classes of their sources and destinations.
class TRowfarerSessionObjectFactory : public TConvertSessionObjectFactory {
    BW_CLASS(TRowfarerSessionObjectFactory)
public:
    TRowfarerSessionObjectFactory();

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
