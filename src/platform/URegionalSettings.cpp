#include "platform/URegionalSettings.h"

#include "log/UFileLogAppender.h"

namespace {
const TRegionalSettings* gOverride = nullptr;

// The log writes its times with the time separator of the settings in force, an override included.
[[maybe_unused]] const bool gLogTimeSeparatorInstalled =
    (SetLogTimeSeparatorSource([] { return TRegionalSettings::Current().TimeSeparator; }), true);

// The time format of a locale is a pattern such as "HH:mm" or "h.mm AP"; the separator is the first
// character after the hour letters that is not a letter.
QChar TimeSeparatorOf(const QLocale& locale) {
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    const qsizetype hour = format.indexOf(QLatin1Char('h'), 0, Qt::CaseInsensitive);
    for (qsizetype i = hour < 0 ? 0 : hour; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (!c.isLetter() && !c.isSpace() && c != QLatin1Char('\''))
            return c;
    }
    return QLatin1Char(':');
}

QChar DateSeparatorOf(const QLocale& locale) {
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    for (const QChar c : format) {
        if (!c.isLetter() && !c.isSpace() && c != QLatin1Char('\''))
            return c;
    }
    return QLatin1Char('/');
}
} // namespace

TRegionalSettings TRegionalSettings::FromLocale(const QLocale& locale) {
    TRegionalSettings s;
    const QString decimal = locale.decimalPoint();
    if (!decimal.isEmpty())
        s.DecimalSeparator = decimal.at(0);
    const QString group = locale.groupSeparator();
    if (!group.isEmpty())
        s.ThousandSeparator = group.at(0);
    s.TimeSeparator = TimeSeparatorOf(locale);
    s.DateSeparator = DateSeparatorOf(locale);
    if (!locale.amText().isEmpty())
        s.TimeAMString = locale.amText();
    if (!locale.pmText().isEmpty())
        s.TimePMString = locale.pmText();
    for (int month = 1; month <= 12; ++month) {
        s.ShortMonthNames << locale.monthName(month, QLocale::ShortFormat);
        s.LongMonthNames << locale.monthName(month, QLocale::LongFormat);
    }
    s.LanguageName = QLocale::languageToString(locale.language());
    return s;
}

const TRegionalSettings& TRegionalSettings::Current() {
    if (gOverride)
        return *gOverride;
    static const TRegionalSettings system = FromLocale(QLocale::system());
    return system;
}

void TRegionalSettings::Install(const TRegionalSettings* settings) { gOverride = settings; }

TRegionalSettingsScope::TRegionalSettingsScope(TRegionalSettings settings)
    : FSettings(std::move(settings)), FPrevious(gOverride) {
    TRegionalSettings::Install(&FSettings);
}

TRegionalSettingsScope::~TRegionalSettingsScope() { TRegionalSettings::Install(FPrevious); }
