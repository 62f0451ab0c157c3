#pragma once

#include <QChar>
#include <QLocale>
#include <QString>
#include <QStringList>

// The regional settings the program reads: separators, AM/PM words and month names. They come
// from the system locale unless a test (or a caller that must be independent of the machine)
// installs its own with `TRegionalSettingsScope`.
class TRegionalSettings {
public:
    QChar DecimalSeparator = QLatin1Char('.');
    QChar ThousandSeparator = QLatin1Char(',');
    QChar TimeSeparator = QLatin1Char(':');
    QChar DateSeparator = QLatin1Char('/');
    QString TimeAMString = QStringLiteral("AM");
    QString TimePMString = QStringLiteral("PM");
    QStringList ShortMonthNames; // twelve names, January first
    QStringList LongMonthNames;  // twelve names, January first
    QString LanguageName;        // display name of the locale's language

    // Reads every value from `locale`.
    static TRegionalSettings FromLocale(const QLocale& locale);

    // The settings in force: an installed override, else the system locale's.
    static const TRegionalSettings& Current();

private:
    friend class TRegionalSettingsScope;
    static void Install(const TRegionalSettings* settings);
};

// Installs `settings` as the current regional settings for the lifetime of the scope and restores
// the previous ones afterwards.
class TRegionalSettingsScope {
public:
    explicit TRegionalSettingsScope(TRegionalSettings settings);
    explicit TRegionalSettingsScope(const QLocale& locale) : TRegionalSettingsScope(TRegionalSettings::FromLocale(locale)) {}
    ~TRegionalSettingsScope();
    TRegionalSettingsScope(const TRegionalSettingsScope&) = delete;
    TRegionalSettingsScope& operator=(const TRegionalSettingsScope&) = delete;

private:
    TRegionalSettings FSettings;
    const TRegionalSettings* FPrevious;
};
