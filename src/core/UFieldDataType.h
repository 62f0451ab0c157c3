#pragma once

#include <QString>

// The data type of a result-set column or a parameter, as the access layer reports it and as table
// structures store it. The ordinal values are fixed: they are written into logs and compared by
// every layer, so members are never renumbered. Most members are used; the others exist so that
// every ordinal has its name in logs.
enum TFieldType : int {
    ftUnknown = 0,
    ftString = 1,
    ftSmallint = 2,
    ftInteger = 3,
    ftWord = 4,
    ftBoolean = 5,
    ftFloat = 6,
    ftCurrency = 7,
    ftBCD = 8,
    ftDate = 9,
    ftTime = 10,
    ftDateTime = 11,
    ftBytes = 12,
    ftVarBytes = 13,
    ftAutoInc = 14,
    ftBlob = 15,
    ftMemo = 16,
    ftGraphic = 17,
    ftFmtMemo = 18,
    ftParadoxOle = 19,
    ftDBaseOle = 20,
    ftTypedBinary = 21,
    ftCursor = 22,
    ftFixedChar = 23,
    ftWideString = 24,
    ftLargeint = 25,
    ftADT = 26,
    ftArray = 27,
    ftReference = 28,
    ftDataSet = 29,
    ftOraBlob = 30,
    ftOraClob = 31,
    ftVariant = 32,
    ftInterface = 33,
    ftIDispatch = 34,
    ftGuid = 35,
    ftTimeStamp = 36,
    ftFMTBcd = 37,
    ftFixedWideChar = 38,
    ftWideMemo = 39,
    ftOraTimeStamp = 40,
    ftOraInterval = 41,
    ftLongWord = 42,
    ftShortint = 43,
    ftByte = 44,
    ftExtended = 45,
    ftConnection = 46,
    ftParams = 47,
    ftStream = 48,
    ftTimeStampOffset = 49,
    ftObject = 50,
    ftSingle = 51,
};

// The name of a field data type as logs show it ("ftWideString"); "ftUnknown" for a value outside the
// enumeration.
QString FieldTypeName(TFieldType type);
// The member named `name` (exact spelling); `ok` tells whether there is one.
TFieldType FieldTypeFromName(const QString& name, bool* ok = nullptr);

// The three fixed groups of field data types used throughout the system.
// Date-time group: ftDate, ftTime, ftDateTime, ftTimeStamp, ftTimeStampOffset.
bool IsDateTimeFieldType(TFieldType type);
// Number group: ftSmallint, ftInteger, ftWord, ftFloat, ftCurrency, ftBCD, ftAutoInc, ftLargeint,
// ftShortint. ftFMTBcd, ftLongWord, ftByte, ftExtended and ftSingle are deliberately not in it.
bool IsNumberFieldType(TFieldType type);
// Large-object group: ftVarBytes, ftBlob, ftGraphic, ftOraBlob (binary) and ftMemo, ftFmtMemo,
// ftOraClob, ftWideMemo (character).
bool IsLargeObjectFieldType(TFieldType type);

// Finer classes used by the access layer to choose how values are bound and read. They are not groups
// of the system's rules above; callers that need those use the three functions above.
// Whole numbers: ftSmallint, ftInteger, ftWord, ftAutoInc, ftLargeint, ftShortint, ftByte, ftLongWord.
bool IsIntegerFieldType(TFieldType type);
// Binary values: ftBytes, ftVarBytes, ftBlob, ftGraphic, ftTypedBinary, ftOraBlob.
bool IsBinaryFieldType(TFieldType type);
// Exact decimal numbers kept as text: ftBCD, ftFMTBcd, ftCurrency.
bool IsExactNumericFieldType(TFieldType type);
