/*
 * Translates the local words of date texts into English, using the month and AM/PM words captured
 * by the constructor. English short names fill in when the regional list is not exactly twelve
 * long. Every replacement touches only the first occurrence of each word, and `MonthsToNumbers`
 * builds on `TranslateMonths`.
 */
#include "parsing/UDateLocaleTranslator.h"

#include "parsing/UTextUtil.h"
#include "platform/URegionalSettings.h"

namespace {
// The month names used where the regional settings hold none.
const QStringList& DefaultShortMonths() {
    static const QStringList names = {QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"),
                                      QStringLiteral("Apr"), QStringLiteral("May"), QStringLiteral("Jun"),
                                      QStringLiteral("Jul"), QStringLiteral("Aug"), QStringLiteral("Sep"),
                                      QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
    return names;
}
} // namespace

TDateLocaleTranslator::TDateLocaleTranslator() : TDateLocaleTranslator(TRegionalSettings::Current()) {}

TDateLocaleTranslator::TDateLocaleTranslator(const TRegionalSettings& settings)
    : FLocalAm(settings.TimeAMString), FLocalPm(settings.TimePMString) {
    // Any list other than twelve names falls back, so index i always pairs with English month i.
    FLocalMonths = settings.ShortMonthNames.size() == 12 ? settings.ShortMonthNames : DefaultShortMonths();
}

const QStringList& TDateLocaleTranslator::EnglishMonths() {
    static const QStringList names = {QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mar"),
                                      QStringLiteral("apr"), QStringLiteral("may"), QStringLiteral("jun"),
                                      QStringLiteral("jul"), QStringLiteral("aug"), QStringLiteral("sep"),
                                      QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dec")};
    return names;
}

bool TDateLocaleTranslator::ContainsLocalAmPm(const QString& text) const {
    // Empty words are skipped because `QString::contains` finds an empty string in any text, which
    // would report every value as holding local AM/PM.
    return (!FLocalAm.isEmpty() && text.contains(FLocalAm)) ||
           (!FLocalPm.isEmpty() && text.contains(FLocalPm));
}

QString TDateLocaleTranslator::TranslateAmPm(const QString& text) const {
    QString result = UTextUtil::ReplaceFirst(text, FLocalAm, QStringLiteral("AM"));
    return UTextUtil::ReplaceFirst(result, FLocalPm, QStringLiteral("PM"));
}

bool TDateLocaleTranslator::ContainsLocalMonth(const QString& text) const {
    for (const QString& name : FLocalMonths) {
        if (!name.isEmpty() && text.contains(name))
            return true;
    }
    return false;
}

QString TDateLocaleTranslator::TranslateMonths(const QString& text) const {
    QString result = text;
    const QStringList& english = EnglishMonths();
    // Relies on both lists having twelve entries in January-first order; a name that occurs twice
    // is replaced only once.
    for (qsizetype i = 0; i < FLocalMonths.size(); ++i)
        result = UTextUtil::ReplaceFirst(result, FLocalMonths.at(i), english.at(i));
    return result;
}

QString TDateLocaleTranslator::MonthsToNumbers(const QString& text) const {
    // Lower-casing after translation lets the lower-case English names match whatever case the
    // text had: "15 JAN 2024" becomes "15 jan 2024", then "15 1 2024".
    QString result = TranslateMonths(text).toLower();
    const QStringList& english = EnglishMonths();
    for (qsizetype i = 0; i < english.size(); ++i)
        result = UTextUtil::ReplaceFirst(result, english.at(i), QString::number(i + 1));
    return result;
}
