#include "wizard/UWizardLauncher.h"

#include "app/UDBConvertApp.h"
#include "app/URowfarer.h"
#include "core/UExceptions.h"
#include "db/UDBLogon.h"
#include "db/UDBObjectFactory.h"
#include "db/UDBTypeKeys.h"
#include "db/ULogonOption.h"
#include "platform/UIniFile.h"
#include "platform/UUserPrompt.h"
#include "wizard/UConvertWizard.h"
#include "wizard/UMessageBoxPrompt.h"

#include <QApplication>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <memory>

namespace {
// The value of an argument "name=value" whose name is `name` (letter case ignored); empty otherwise.
bool TakeOption(const QString& argument, const QString& name, QString& value) {
    const QString prefix = name + QLatin1Char('=');
    if (!argument.startsWith(prefix, Qt::CaseInsensitive))
        return false;
    value = argument.mid(prefix.size()).trimmed();
    return true;
}
} // namespace

TWizardLauncher::TRequest TWizardLauncher::Parse(const QStringList& arguments) {
    TRequest request;
    for (const QString& argument : arguments) {
        QString value;
        if (TakeOption(argument, QStringLiteral("--wizard"), value))
            request.ConvertType = value;
        else if (TakeOption(argument, QStringLiteral("--open"), value))
            request.SessionFile = value;
        else if (TakeOption(argument, QStringLiteral("--logon"), value))
            request.LogonFile = value;
        else if (argument.contains(QLatin1Char('=')))
            request.LogonParams << argument;
    }
    return request;
}

bool TWizardLauncher::TakeArguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const TRequest request = Parse(arguments);
    if (!request.IsWizardRun())
        return false;
    TApp::SetArguments({}, argc > 0 ? QString::fromLocal8Bit(argv[0]) : QString());
    TRowfarer::SetGuiRunner([request, argc, argv] { RunGui(request, argc, argv); });
    return true;
}

void TWizardLauncher::RunGui(const TRequest& request, int argc, char** argv) {
    std::unique_ptr<QApplication> application;
    int count = argc;
    if (!QApplication::instance())
        application = std::make_unique<QApplication>(count, argv);
    UMessageBoxPrompt::InstallDefault();
    if (!Logon(request))
        return;
    RunConvertWizard(request.ConvertType, request.SessionFile, nullptr);
}

void TWizardLauncher::OpenSessionFile(const QString& fileName) {
    TRequest request;
    request.SessionFile = fileName;
    if (Logon(request))
        RunConvertWizard(QString(), fileName, nullptr);
}

bool TWizardLauncher::Logon(const TRequest& request) {
    // A session saved without its password asks for it here, as a logon form would.
    TDBLogon::SetPasswordPrompt([](const QString& question, QString& password) {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return false;
        bool ok = false;
        password = QInputDialog::getText(QApplication::activeWindow(), QStringLiteral("Password"), question,
                                         QLineEdit::Password, QString(), &ok);
        return ok;
    });
    try {
        TDBConvertApp& app = TDBConvertApp::DBConvertInstance();
        QString file = request.LogonFile;
        if (file.isEmpty() && request.LogonParams.isEmpty())
            file = request.SessionFile;
        for (const bool source : {true, false}) {
            const auto side = source ? TDBConvertApp::TDBSide::Source : TDBConvertApp::TDBSide::Target;
            const QString section = source ? QStringLiteral("SourceDB") : QStringLiteral("TargetDB");
            if (!file.isEmpty()) {
                const QString path = QFileInfo(file).absoluteFilePath();
                if (!QFileInfo(path).isFile() || !TIniFile(path).SectionExists(section))
                    throw Exception(QStringLiteral("Can not logon: \"") + file +
                                    QStringLiteral("\" has no [") + section + QStringLiteral("] section."));
                app.UseIniSectionDBType(side, path, section);
                TDBObjectFactory* db = source ? app.SourceDB() : app.TargetDB();
                db->Logon()->LogonByIni(path, section);
            } else if (!request.LogonParams.isEmpty()) {
                app.ReplaceDatabase(
                    side,
                    TLogonOption::ParamValue(request.LogonParams, QStringLiteral("sqlite_database")).isEmpty()
                        ? UDBTypeKeys::MsSql
                        : UDBTypeKeys::Sqlite);
                TDBObjectFactory* db = source ? app.SourceDB() : app.TargetDB();
                db->Logon()->LogonByCmd(request.LogonParams);
            } else {
                throw Exception(QStringLiteral("Can not logon: give --logon=FILE or logon parameters."));
            }
        }
        return true;
    } catch (const Exception& error) {
        TUserPrompt::ShowError(error.Message());
        return false;
    }
}
