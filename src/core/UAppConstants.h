#pragma once

#include <QString>

namespace UAppConstants {
// The product's name: the data folder of config.ini, the window title, the settings key.
inline const QString ProductName = QStringLiteral("Brindlewick");
inline const QString Version = QStringLiteral(BW_VERSION);
} // namespace UAppConstants
