#pragma once

#include <QString>
#include <QStringList>

class TRegionalSettings;

// Turns the local words of a date text (short month names, AM/PM designators) into the English
// ones the target server reads. The local words are taken from the regional settings in force when
// the translator is created; later changes of the settings are not seen. All tests and
// replacements are case-sensitive, except the English abbreviations in `MonthsToNumbers`, which
// work on the lower-cased text. Empty local words (a locale without AM/PM designators) are ignored.
class TDateLocaleTranslator {
public:
    // Reads the words from `TRegionalSettings::Current()`.
    TDateLocaleTranslator();
    explicit TDateLocaleTranslator(const TRegionalSettings& settings);

    // True when `text` contains the local AM word or the local PM word.
    bool ContainsLocalAmPm(const QString& text) const;
    // `text` with the first local AM word made "AM", then the first local PM word made "PM".
    QString TranslateAmPm(const QString& text) const;
    // True when `text` contains any of the twelve local short month names.
    bool ContainsLocalMonth(const QString& text) const;
    // `text` with, month by month, the first occurrence of the local short name made the English
    // abbreviation ("jan" ... "dec").
    QString TranslateMonths(const QString& text) const;
    // `TranslateMonths`, then the whole text lower-cased and, month by month, the first occurrence
    // of the English abbreviation made the month number without a leading zero ("1" ... "12").
    QString MonthsToNumbers(const QString& text) const;

    const QString& LocalAm() const { return FLocalAm; }
    const QString& LocalPm() const { return FLocalPm; }
    const QStringList& LocalMonths() const { return FLocalMonths; }
    // "jan", "feb", ..., "dec".
    static const QStringList& EnglishMonths();

private:
    QString FLocalAm;
    QString FLocalPm;
    QStringList FLocalMonths; // twelve entries, January first
};
