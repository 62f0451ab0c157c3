#include "ui/UUiDialogs.h"

#include "platform/UUserPrompt.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {
TUiDialogs::THandler& Current() {
    static TUiDialogs::THandler handler;
    return handler;
}

QWidget* ActiveParent(QWidget* parent) { return parent ? parent : QApplication::activeWindow(); }

QString WithDefaultExt(QString fileName, const QString& defaultExt) {
    if (!fileName.isEmpty() && !defaultExt.isEmpty() && QFileInfo(fileName).suffix().isEmpty())
        fileName += QLatin1Char('.') + defaultExt;
    return fileName;
}
} // namespace

QString TUiDialogs::QtFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList descriptions;
    for (qsizetype i = 0; i < parts.size(); i += 2)
        descriptions << parts.at(i);
    return descriptions.join(QStringLiteral(";;"));
}

QString TUiDialogs::OpenFileName(QWidget* parent, const QString& filter, const QString& defaultExt, bool mustExist) {
    if (Current().OpenFileName)
        return Current().OpenFileName(filter, defaultExt);
    if (mustExist)
        return QFileDialog::getOpenFileName(ActiveParent(parent), QString(), QString(), QtFilter(filter));
    QFileDialog dialog(ActiveParent(parent), QString(), QString(), QtFilter(filter));
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix(defaultExt);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString TUiDialogs::SaveFileName(QWidget* parent, const QString& filter, const QString& defaultExt) {
    if (Current().SaveFileName)
        return Current().SaveFileName(filter, defaultExt);
    return WithDefaultExt(QFileDialog::getSaveFileName(ActiveParent(parent), QString(), QString(), QtFilter(filter)),
                          defaultExt);
}

bool TUiDialogs::AskText(QWidget* parent, const QString& title, const QString& prompt, QString& value) {
    if (Current().AskText)
        return Current().AskText(title, prompt, value);
    bool ok = false;
    const QString answer = QInputDialog::getText(ActiveParent(parent), title, prompt, QLineEdit::Normal, value, &ok);
    if (ok)
        value = answer;
    return ok;
}

void TUiDialogs::SetHandler(THandler handler) { Current() = std::move(handler); }

const TUiDialogs::THandler& TUiDialogs::Handler() { return Current(); }

void TUiDialogs::InstallMessageBoxes() {
    TUserPrompt::THandler handler;
    handler.ShowMessage = [](const QString& text) {
        QMessageBox box(QMessageBox::Information, QApplication::applicationDisplayName(), text, QMessageBox::Ok,
                        QApplication::activeWindow());
        box.setTextInteractionFlags(Qt::TextSelectableByMouse);
        box.exec();
    };
    handler.ShowError = [](const QString& text) { ShowErrorBox(nullptr, text); };
    handler.Confirm = [](const QString& text) {
        QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), text,
                        QMessageBox::Ok | QMessageBox::Cancel, QApplication::activeWindow());
        return box.exec() == QMessageBox::Ok;
    };
    handler.Ask = [](const QString& text) {
        QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), text,
                        QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
        return box.exec() == QMessageBox::Yes;
    };
    handler.AskThreeWay = [](const QString& text, TUserPrompt::TChoices choices) {
        const bool save = choices == TUserPrompt::TChoices::SaveDiscardCancel;
        const QMessageBox::StandardButton yes = save ? QMessageBox::Save : QMessageBox::Yes;
        const QMessageBox::StandardButton no = save ? QMessageBox::Discard : QMessageBox::No;
        QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), text,
                        yes | no | QMessageBox::Cancel, QApplication::activeWindow());
        box.setDefaultButton(yes);
        const int answer = box.exec();
        if (answer == yes)
            return TUserPrompt::TAnswer::Yes;
        return answer == no ? TUserPrompt::TAnswer::No : TUserPrompt::TAnswer::Cancel;
    };
    TUserPrompt::SetHandler(std::move(handler));
}

void TUiDialogs::ShowErrorBox(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), text, QMessageBox::Ok,
                    ActiveParent(parent));
    // The text can be selected with the mouse; Ctrl+C copies all of it.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.exec();
}

TUiDialogsScope::TUiDialogsScope(TUiDialogs::THandler handler) : FPrevious(Current()) { Current() = std::move(handler); }

TUiDialogsScope::~TUiDialogsScope() { Current() = FPrevious; }
