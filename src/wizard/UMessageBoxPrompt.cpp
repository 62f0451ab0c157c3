#include "wizard/UMessageBoxPrompt.h"

#include "core/UAppConstants.h"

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
    handler.AskThreeWay = [](const QString& text, TUserPrompt::TChoices choices) {
        const bool save = choices == TUserPrompt::TChoices::SaveDiscardCancel;
        const QMessageBox::StandardButton yes = save ? QMessageBox::Save : QMessageBox::Yes;
        const QMessageBox::StandardButton no = save ? QMessageBox::Discard : QMessageBox::No;
        const QMessageBox::StandardButton answer = QMessageBox::question(
            QApplication::activeWindow(), UAppConstants::ProductName, text, yes | no | QMessageBox::Cancel, yes);
        if (answer == yes)
            return TUserPrompt::TAnswer::Yes;
        return answer == no ? TUserPrompt::TAnswer::No : TUserPrompt::TAnswer::Cancel;
    };
    return handler;
}

void InstallDefault() {
    const TUserPrompt::THandler& current = TUserPrompt::Handler();
    if (!current.ShowMessage && !current.ShowError && !current.Confirm && !current.Ask)
        TUserPrompt::SetHandler(Handler());
}

} // namespace UMessageBoxPrompt
