/*
 * Holds the start-dialog flag in memory: Load fills it from the product's settings key,
 * SetShowLaunch updates it and stores it, and ShowLaunch reports true until Load reads otherwise.
 */
#include "app/UAppSettings.h"

#include "platform/URegistry.h"

namespace {
bool gShowLaunch = true;

bool LenientBool(const QString& text) {
    const QString t = text.trimmed();
    bool ok = false;
    // Any number counts by being nonzero ("-1" is true, "0" false); any other text is true only
    // for "true" or "yes" in any case.
    const double number = t.toDouble(&ok);
    if (ok)
        return number != 0;
    return t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
           t.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
}
} // namespace

bool TAppSettings::ShowLaunch() { return gShowLaunch; }

void TAppSettings::Load() {
    TRegistryKey key(TRegistryKey::ProductKey());
    gShowLaunch = !LenientBool(key.ReadString(QStringLiteral("NotShowLaunch")));
}

void TAppSettings::SetShowLaunch(bool show) {
    gShowLaunch = show;
    TRegistryKey key(TRegistryKey::ProductKey());
    key.WriteString(QStringLiteral("NotShowLaunch"), show ? QStringLiteral("0") : QStringLiteral("-1"));
}
