#pragma once

#include <QLocale>

// The two regional settings the parsing tests run under: a point-decimal region (with English
// month names and AM/PM words) and a comma-decimal region (with German month names).
inline QLocale PointDecimalLocale() {
    return QLocale(QLocale::English, QLocale::UnitedStates);
}
inline QLocale CommaDecimalLocale() {
    return QLocale(QLocale::German, QLocale::Germany);
}
