#pragma once

#include <QString>
#include <QStringList>

// The arguments that only inform and start no run: "--help", "-h", "/?" and "--version".
namespace UCmdLineUsage {
// The short usage text with the argument names and the exit codes.
QString UsageText(const QString& programName);
// The program name and version.
QString VersionText();
// The text to print instead of a run when one of `arguments` asks for the usage or the version (the
// first such argument decides); empty when none does.
QString InfoText(const QStringList& arguments, const QString& programName);
} // namespace UCmdLineUsage
