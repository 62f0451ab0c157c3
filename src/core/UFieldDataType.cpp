/*
 * Maps field data types to and from their log names through one table indexed by the enum's
 * ordinal, and sorts types into the fixed groups and the finer binding classes with switch
 * statements. Both lookups rely on position i of the table naming ordinal i.
 */
#include "core/UFieldDataType.h"

#include <array>

namespace {
// Sized ftSingle + 1 so that its length follows the last ordinal; entry i is the name of ordinal
// i, so a name put out of order would shift every later name.
constexpr std::array<const char*, ftSingle + 1> kNames = {
    "ftUnknown",     "ftString",     "ftSmallint",       "ftInteger",     "ftWord",        "ftBoolean",
    "ftFloat",       "ftCurrency",   "ftBCD",            "ftDate",        "ftTime",        "ftDateTime",
    "ftBytes",       "ftVarBytes",   "ftAutoInc",        "ftBlob",        "ftMemo",        "ftGraphic",
    "ftFmtMemo",     "ftParadoxOle", "ftDBaseOle",       "ftTypedBinary", "ftCursor",      "ftFixedChar",
    "ftWideString",  "ftLargeint",   "ftADT",            "ftArray",       "ftReference",   "ftDataSet",
    "ftOraBlob",     "ftOraClob",    "ftVariant",        "ftInterface",   "ftIDispatch",   "ftGuid",
    "ftTimeStamp",   "ftFMTBcd",     "ftFixedWideChar",  "ftWideMemo",    "ftOraTimeStamp", "ftOraInterval",
    "ftLongWord",    "ftShortint",   "ftByte",           "ftExtended",    "ftConnection",  "ftParams",
    "ftStream",      "ftTimeStampOffset", "ftObject",    "ftSingle"};
} // namespace

QString FieldTypeName(TFieldType type) {
    // A value cast from an out-of-range integer, such as 60 or -1, falls back to entry 0,
    // "ftUnknown", instead of reading past the table.
    const int index = static_cast<int>(type);
    if (index < 0 || index >= static_cast<int>(kNames.size()))
        return QString::fromLatin1(kNames[0]);
    return QString::fromLatin1(kNames[static_cast<size_t>(index)]);
}

TFieldType FieldTypeFromName(const QString& name, bool* ok) {
    // Linear search by exact, case-sensitive text: "ftwidestring" matches nothing, so ok is false
    // and ftUnknown comes back, while "ftUnknown" itself matches at index 0 with ok true, which is
    // how a caller tells the two apart.
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (name == QLatin1String(kNames[i])) {
            if (ok)
                *ok = true;
            return static_cast<TFieldType>(i);
        }
    }
    if (ok)
        *ok = false;
    return ftUnknown;
}

bool IsDateTimeFieldType(TFieldType type) {
    switch (type) {
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
    case ftTimeStampOffset:
        return true;
    default:
        return false;
    }
}

bool IsNumberFieldType(TFieldType type) {
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftAutoInc:
    case ftLargeint:
    case ftShortint:
        return true;
    default:
        return false;
    }
}

bool IsLargeObjectFieldType(TFieldType type) {
    switch (type) {
    case ftVarBytes:
    case ftBlob:
    case ftGraphic:
    case ftOraBlob:
    case ftMemo:
    case ftFmtMemo:
    case ftOraClob:
    case ftWideMemo:
        return true;
    default:
        return false;
    }
}

// Unlike the number group, ftByte and ftLongWord count here, so such a column is bound as a whole
// number without being a number under the system's rules.
bool IsIntegerFieldType(TFieldType type) {
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
    case ftShortint:
    case ftByte:
    case ftLongWord:
        return true;
    default:
        return false;
    }
}

bool IsBinaryFieldType(TFieldType type) {
    switch (type) {
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftGraphic:
    case ftTypedBinary:
    case ftOraBlob:
        return true;
    default:
        return false;
    }
}

// ftBCD and ftCurrency are also in the number group; ftFMTBcd counts as exact only here.
bool IsExactNumericFieldType(TFieldType type) { return type == ftBCD || type == ftFMTBcd || type == ftCurrency; }
