#pragma once

#include "session/UDataConvertModel.h"

// How many items each side of a session has. A pair whose destination alone is a set has no shape.
enum class TSessionShape { None, OneToOne, ManyToOne, ManyToMany };

// The kind of a session: a convert type such as "TableToTable" and the source and destination types
// it splits into. Every session holds one, first among its option objects.
class TConvertTypeOptions : public TDataConvertModel {
    BW_CLASS(TConvertTypeOptions)
public:
    TConvertTypeOptions() = default;
    TConvertTypeOptions(QString convertType, QString sourceType, QString destType,
                        QString sourceStoreType = {});

    // Type options made from a convert type alone: the source type is the text before its first
    // "To", the destination type the text after it ("TableSetToTable" gives "TableSet" and "Table").
    static TConvertTypeOptions FromConvertType(const QString& convertType);

    QString ConvertType;
    QString SourceType;
    QString DestType;
    QString SourceStoreType; // stays empty in this product

    // Copies the four texts; an empty source or destination type is filled from `ConvertType` as in
    // `FromConvertType`. Used when a session is duplicated.
    void CopyFrom(const TConvertTypeOptions& other);
    // Fills an empty source or destination type from `ConvertType`.
    void CompleteFromConvertType();

    // Writes and reads "ConvertType", "SourceType", "DestType", "SourceStoreType", in this order.
    void SaveToIni(TIniFile& file, const QString& section) override;
    void LoadFromIni(const TIniFile& file, const QString& section) override;
    // All four texts equal, compared exactly.
    bool SameAs(const TDataConvertModel& other) const override;
    QString GetDescription() const override;

    // "ConvertType: %s, SourceType: %s, DestType: %s, SourceStoreType: %s", as error messages show it.
    QString ToText() const;

    TSessionShape Shape() const;

    // Whether `type` is a set type: it contains "Set", compared with letter case.
    static bool IsSetType(const QString& type);
    // The text before "Set" of a set type ("TableSet" gives "Table"); other types unchanged.
    static QString SetBaseType(const QString& type);
    // The word for several items of a set type in messages: "tables" for "TableSet".
    static QString SetPluralWord(const QString& type);
    // The shape of a source and destination type pair.
    static TSessionShape ShapeOf(const QString& sourceType, const QString& destType);
};
