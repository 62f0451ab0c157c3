/*
 * Splits a convert type such as "TableSetToTable" into its source and destination types, stores
 * the four type texts under fixed keys, and classifies a type pair into a session shape. The shape
 * depends only on whether each type contains "Set", and a convert type fills in only the types
 * that are still empty.
 */
#include "session/UConvertTypeOptions.h"

#include "platform/UIniFile.h"

namespace {
// The first occurrence splits the convert type, so "TableToTable" gives "Table" and "Table".
const QString kTo = QStringLiteral("To");
const QString kSet = QStringLiteral("Set");
} // namespace

TConvertTypeOptions::TConvertTypeOptions(QString convertType, QString sourceType, QString destType,
                                         QString sourceStoreType)
    : ConvertType(std::move(convertType)), SourceType(std::move(sourceType)), DestType(std::move(destType)),
      SourceStoreType(std::move(sourceStoreType)) {}

TConvertTypeOptions TConvertTypeOptions::FromConvertType(const QString& convertType) {
    TConvertTypeOptions options;
    options.ConvertType = convertType;
    options.CompleteFromConvertType();
    return options;
}

void TConvertTypeOptions::CompleteFromConvertType() {
    // Worked example: in "TableSetToTable", `to` is 8, `left(8)` is "TableSet" and `mid(10)` is
    // "Table". Without "To", nothing is filled and empty types stay empty.
    const qsizetype to = ConvertType.indexOf(kTo);
    if (to < 0)
        return;
    if (SourceType.isEmpty())
        SourceType = ConvertType.left(to);
    if (DestType.isEmpty())
        DestType = ConvertType.mid(to + kTo.size());
}

void TConvertTypeOptions::CopyFrom(const TConvertTypeOptions& other) {
    ConvertType = other.ConvertType;
    SourceType = other.SourceType;
    DestType = other.DestType;
    SourceStoreType = other.SourceStoreType;
    // Runs after the copy, so a copy of options whose type keys were empty still gets its types
    // from the convert type.
    CompleteFromConvertType();
}

void TConvertTypeOptions::SaveToIni(TIniFile& file, const QString& section) {
    file.WriteString(section, QStringLiteral("ConvertType"), ConvertType);
    file.WriteString(section, QStringLiteral("SourceType"), SourceType);
    file.WriteString(section, QStringLiteral("DestType"), DestType);
    file.WriteString(section, QStringLiteral("SourceStoreType"), SourceStoreType);
}

void TConvertTypeOptions::LoadFromIni(const TIniFile& file, const QString& section) {
    // Unlike `CopyFrom`, loading does not call `CompleteFromConvertType`: the texts stay exactly
    // as read, including empty ones.
    ConvertType = file.ReadString(section, QStringLiteral("ConvertType"));
    SourceType = file.ReadString(section, QStringLiteral("SourceType"));
    DestType = file.ReadString(section, QStringLiteral("DestType"));
    SourceStoreType = file.ReadString(section, QStringLiteral("SourceStoreType"));
}

bool TConvertTypeOptions::SameAs(const TDataConvertModel& other) const {
    // The cast makes an object of another class compare unequal instead of being read as type
    // options.
    const auto* o = dynamic_cast<const TConvertTypeOptions*>(&other);
    return o && ConvertType == o->ConvertType && SourceType == o->SourceType && DestType == o->DestType &&
           SourceStoreType == o->SourceStoreType;
}

QString TConvertTypeOptions::GetDescription() const {
    return TDataConvertModel::GetDescription() + QStringLiteral("\r\n") + ToText();
}

QString TConvertTypeOptions::ToText() const {
    return QStringLiteral("ConvertType: %1, SourceType: %2, DestType: %3, SourceStoreType: %4")
        .arg(ConvertType, SourceType, DestType, SourceStoreType);
}

TSessionShape TConvertTypeOptions::Shape() const {
    return ShapeOf(SourceType, DestType);
}

bool TConvertTypeOptions::IsSetType(const QString& type) {
    // The match is case-sensitive, so "tableset" is not a set type.
    return type.contains(kSet);
}

QString TConvertTypeOptions::SetBaseType(const QString& type) {
    const qsizetype at = type.indexOf(kSet);
    // For "TableSet", `at` is 5 and the result is "Table". A type without "Set" comes back
    // unchanged.
    return at < 0 ? type : type.left(at);
}

QString TConvertTypeOptions::SetPluralWord(const QString& type) {
    if (type == QLatin1String("TableSet"))
        return QStringLiteral("tables");
    return SetBaseType(type).toLower() + QLatin1Char('s');
}

TSessionShape TConvertTypeOptions::ShapeOf(const QString& sourceType, const QString& destType) {
    const bool sourceSet = IsSetType(sourceType);
    const bool destSet = IsSetType(destType);
    if (!sourceSet && !destSet)
        return TSessionShape::OneToOne;
    if (sourceSet && !destSet)
        return TSessionShape::ManyToOne;
    if (sourceSet && destSet)
        return TSessionShape::ManyToMany;
    // Reached only when the destination alone is a set, for example "Table" paired with
    // "TableSet".
    return TSessionShape::None;
}
