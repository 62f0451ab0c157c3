#include "wizard/UMessageBoxPrompt.h"

#include "app/UAppConstants.h"

#include <QApplication>
#include <QMessageBox>

namespace UMessageBoxPrompt {

TUserPrompt::THandler Handler() {
    TUserPrompt::THandler handler;
    handler.ShowMessage = [](const QString& text) {
        QMessageBox::information(QApplication::activeWindow(), UAppConstants::ProductName, text);
    };
    handler.ShowError = [](const QString& text) {
        QMessageBox::critical(QApplication::activeWindow(), UAppConstants::ProductName, text);
    };
    handler.Confirm = [](const QString& text) {
        return QMessageBox::question(QApplication::activeWindow(), UAppConstants::ProductName, text,
                                     QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    };
    handler.Ask = [](const QString& text) {
        return QMessageBox::question(QApplication::activeWindow(), UAppConstants::ProductName, text,
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    return handler;
}

void InstallDefault() {
    const TUserPrompt::THandler& current = TUserPrompt::Handler();
    if (!current.ShowMessage && !current.ShowError && !current.Confirm && !current.Ask)
        TUserPrompt::SetHandler(Handler());
}

} // namespace UMessageBoxPrompt
