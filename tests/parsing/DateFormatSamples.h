#pragma once

// One sample per row of the date format table, shared by the detector, parser and fuzz tests.

// One row of the format table: its number, its name and a sample text that detects as it.
struct TFormatSample {
    int Number;
    const char* Name;
    const char* Sample;
    const char* IsoText; // the sample as the SQLite parser writes it
};

// Every row of the table is reachable: for each one a text exists that no earlier row claims. The
// samples of rows that share a shape with an earlier row show what it takes to get past that row
// (a day above 12, a first field above 31, a blank instead of an AM word).
inline const TFormatSample FormatSamples[] = {
    {1, "dd/mon/yyyy:hh24:mi:ss TZR", "15/Jan/2020:10:30:00 +0100", "2020-01-15 10:30:00"},
    {2, "mon dd yyyy hh:miAM", "Jan 15 2020 10:30AM", "2020-01-15 10:30:00"},
    {3, "mm/dd/yyyy", "01/15/2020", "2020-01-15"},
    {4, "yyyy.mm.dd", "2020.01.15", "2020-01-15"},
    {5, "dd/mm/yyyy", "15/01/2020", "2020-01-15"}, // a day above 12: "mm/dd/yyyy" comes first
    {6, "dd.mm.yyyy", "15.01.2020", "2020-01-15"},
    {7, "dd-mm-yyyy", "15-01-2020", "2020-01-15"},
    {8, "dd mon yyyy", "15 Jan 2020", "2020-01-15"},
    {9, "mon dd, yyyy", "Jan 15, 2020", "2020-01-15"},
    {10, "hh24:mi:ss", "10:30:00", "10:30:00"},
    {11, "mon dd yyyy hh:mi:ss:fffAM", "Jan 15 2020 10:30:00:123AM", "2020-01-15 10:30:00.123"},
    {12, "mm-dd-yyyy", "01-15-2020", "2020-01-15"}, // a day above 12: "dd-mm-yyyy" comes first
    {13, "yyyy/mm/dd", "2020/01/15", "2020-01-15"},
    {14, "yyyymmdd", "20200115", "2020-01-15"},
    {15, "yyyymmddhh24miss", "20200115103000", "2020-01-15 10:30:00"},
    {16, "dd mon yyyy hh24:mi:ss:fff", "15 Jan 2020 10:30:00:123", "2020-01-15 10:30:00.123"},
    {17, "hh24:mi:ss:fff", "10:30:00:123", "10:30:00.123"},
    {18, "hh24:mi:ss AM", "10:30:00 PM", "22:30:00"},
    {19, "yyyy-mm-dd hh24:mi:ss", "2020-01-15 10:30:00", "2020-01-15 10:30:00"},
    {20, "yyyy-mm-dd hh24:mi", "2020-01-15 10:30", "2020-01-15 10:30:00"},
    {21, "yyyymmdd hh24:mi:ss", "20200115 10:30:00", "2020-01-15 10:30:00"},
    {22, "yyyy-mm-dd hh24:mi:ss.f", "2020-01-15 10:30:00.1", "2020-01-15 10:30:00.1"},
    {23, "yyyy-mm-dd hh24:mi:ss.ff", "2020-01-15 10:30:00.12", "2020-01-15 10:30:00.12"},
    {24, "yyyy-mm-dd hh24:mi:ss.fff", "2020-01-15 10:30:00.123", "2020-01-15 10:30:00.123"},
    {25, "yyyy-mm-ddThh24:mi:ss.fff", "2020-01-15T10:30:00.123", "2020-01-15 10:30:00.123"},
    {26, "yyyy.mm.dd hh24:mi:ss.fff", "2020/01/15 10:30:00.123",
     "2020-01-15 10:30:00.123"}, // "-" would fall to row 24
    {27, "yyyy mm dd hh24:mi:ss", "2020 01 15 10:30:00", "2020-01-15 10:30:00"},
    {28, "mm/dd/yy", "01/15/20", "2020-01-15"},
    {29, "yy.mm.dd", "20.01.15", "2020-01-15"},
    {30, "dd/mm/yy", "15/01/20", "2020-01-15"}, // a first field above 12: "mm/dd/yy" comes first
    {31, "dd.mm.yy", "15.01.45", "2045-01-15"}, // a last field above 31: "yy.mm.dd" comes first
    {32, "dd-mm-yy", "15-01-20", "2020-01-15"},
    {33, "dd mon yy", "15 Jan 20", "2020-01-15"},
    {34, "mon dd, yy", "Jan 15, 20", "2020-01-15"},
    {35, "mm-dd-yy", "01-15-20", "2020-01-15"}, // a middle field above 12: "dd-mm-yy" comes first
    {36, "yy/mm/dd", "45/01/15", "2045-01-15"}, // a first field above 31: "dd/mm/yy" comes first
    {37, "yymmdd", "200115", "2020-01-15"},
    {38, "yyyymm", "202001", "2020-01-01"}, // "yymmdd" takes 2001 as a month and fails
    {39, "yyyy-mm", "2020-01", "2020-01-01"},
    {40, "mm/dd/yy hh:mi:ss AM", "01/15/20 10:30:00 PM", "2020-01-15 22:30:00"},
    {41, "yyyy-mm-dd", "2020-01-15", "2020-01-15"},
    {42, "dd/mm/yyyy hh24:mi:ss", "15/01/2020 10:30:00", "2020-01-15 10:30:00"},
    {43, "mm.dd.yyyy hh24.mi.ss", "01.15.2020 10.30.00", "2020-01-15 10:30:00"},
    {44, "yyyy/mm/dd hh24:mi", "2020/01/15 10:30", "2020-01-15 10:30:00"},
    {45, "dd/mm/yyyy hh24:mi", "15/01/2020 10:30", "2020-01-15 10:30:00"},
    {46, "dd-mon-yy", "15-Jan-20", "2020-01-15"},
    {47, "yyyy/mm/dd AM hh:mi:ss", "2020/01/15 PM 03:30:00", "2020-01-15 15:30:00"},
    {48, "yyyy-mm-dd AM hh:mi:ss", "2020-01-15 PM 03:30:00", "2020-01-15 15:30:00"},
    {49, "yyyy-mm-dd-hh24.mi.ss.ffffff", "2020-01-15-10.30.00.123456", "2020-01-15 10:30:00.123456"},
    {50, "yyyy-mm-dd hh24:mi:ss.ffffff", "2020-01-15 10:30:00.123456", "2020-01-15 10:30:00.123456"},
    {51, "yyyy-mm-dd hh24:mi:ss.fffffff", "2020-01-15 10:30:00.1234567", "2020-01-15 10:30:00.1234567"},
    {52, "yyyy-mm-dd hh24:mi:ss.fffffffff", "2020-01-15 10:30:00.123456789", "2020-01-15 10:30:00.123456789"},
    {53, "yyyy-mm-dd hh24:mi:ss.fffffff TZR", "2020-01-15 10:30:00.1234567 +01:00",
     "2020-01-15 10:30:00.1234567"},
    {54, "yyyy-mm-dd hh24:mi:ss.ffffffTZR", "2020-01-15 10:30:00.123456+01:00", "2020-01-15 10:30:00.123456"},
    {55, "dy, dd mon yyyy", "Wed, 15 Jan 2020", "2020-01-15"},
    {56, "dy, dd mon yyyy hh24:mi:ss TZR", "Wed, 15 Jan 2020 10:30:00 +0100", "2020-01-15 10:30:00"},
    {57, "dy mon dd yyyy hh24:mi:ss GMTTZR", "Wed Jan 15 2020 10:30:00 GMT+0100", "2020-01-15 10:30:00"},
    {58, "dy mon dd hh24:mi:ss TZR yyyy", "Wed Jan 15 10:30:00 +0100 2020", "2020-01-15 10:30:00"},
    {59, "ISODate", "ISODate(\"2020-01-15T10:30:00Z\")", "2020-01-15 10:30:00"},
    {60, "yyyy-mm-dd hh24:mi:ssTZR", "2020-01-15 10:30:00+01:00", "2020-01-15 10:30:00"},
    {61, "yyyy-mm-dd hh24:mi:ssZ", "2020-01-15 10:30:00Z", "2020-01-15 10:30:00"},
    {62, "yyyy-mm-ddThh24:mi:ssZ", "2020-01-15T10:30:00Z", "2020-01-15 10:30:00"},
    {63, "yyyy-mm-ddThh24:mi:ss.fffZ", "2020-01-15T10:30:00.123Z", "2020-01-15 10:30:00.123"},
    {64, "yyyy-mm-ddThh24:mi:ss.ffffffZ", "2020-01-15T10:30:00.123456Z", "2020-01-15 10:30:00.123456"},
    {65, "yyyy-mm-ddThh24:mi:ss.ffffff", "2020-01-15T10:30:00.123456", "2020-01-15 10:30:00.123456"},
    {66, "yyyy-mm-ddThh24:mi:ss", "2020-01-15T10:30:00", "2020-01-15 10:30:00"},
    {67, "yyyy-mm-ddThh24:mi:ssTZR", "2020-01-15T10:30:00+01:00", "2020-01-15 10:30:00"},
    {68, "yyyy-mm-ddThh24:mi:ss.fffTZR", "2020-01-15T10:30:00.123+01:00", "2020-01-15 10:30:00.123"},
    {69, "dd.mm.yyyy.", "15.01.2020.", "2020-01-15"},
    {70, "dd.mm.yyyy. hh24:mi:ss", "15.01.2020. 10:30:00", "2020-01-15 10:30:00"},
    {71, "dd.mm.yyyy hh24:mi:ss", "15.01.2020 10:30:00", "2020-01-15 10:30:00"},
    {72, "yyyy/mm/dd hh24:mi:ss", "2020/01/15 10:30:00", "2020-01-15 10:30:00"},
    {73, "mm/dd/yy hh24:mi:ss", "01/15/20 10:30:00",
     "2020-01-15 10:30:00"}, // no blank after the seconds, unlike row 40
    {74, "dd-mm-yy hh24:mi", "15-01-20 10:30", "2020-01-15 10:30:00"},
    {75, "mm/dd/yyyy hh:mi:ss AM", "01/15/2020 10:30:00 PM", "2020-01-15 22:30:00"},
    {76, "dd/mm/yyyy hh:mi:ss AM", "15/01/2020 10:30:00 PM", "2020-01-15 22:30:00"},
    {77, "mm/dd/yy hh:mi AM", "01/15/20 10:30 PM", "2020-01-15 22:30:00"},
    {78, "dd/mm/yyyy hh24.mi", "15/01/2020 10.30", "2020-01-15 10:30:00"},
    {79, "yyyy_mm_dd_hh24:mi:ss", "2020_01_15_10:30:00", "2020-01-15 10:30:00"},
    {80, "yyyy_mm_dd hh24:mi:ss", "2020_01_15 10:30:00", "2020-01-15 10:30:00"},
    {81, "yyyy_mm_dd hh24_mi_ss", "2020_01_15 10_30_00", "2020-01-15 10:30:00"},
    {82, "yyyy:mm:dd", "2020:01:15", "2020-01-15"},
    {83, "yyyy:mm:dd hh24:mi:ss", "2020:01:15 10:30:00", "2020-01-15 10:30:00"},
    {84, "yyyy:mm:dd hh24:mi:ssTZR", "2020:01:15 10:30:00+01:00", "2020-01-15 10:30:00"},
    {85, "yyyy-mm-dd hh24:mi:ss UTC", "2020-01-15 10:30:00 UTC", "2020-01-15 10:30:00"},
    {86, "Excel Time", "0.25", "06:00:00"},
    {87, "Excel Date", "43845", "2020-01-15"},
    {88, "Excel DateTime", "43845.5", "2020-01-15 12:00:00"},
};
