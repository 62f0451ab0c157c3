/*
 * Lays a line edit and a browse button side by side and forwards the edit's text changes as
 * TextChanged. A button click runs a save or open file dialog, with the program's filter turned
 * into Qt's form, and appends DefaultExt to a chosen name that has no extension.
 */
#include "wizard/UFileNameEdit.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

TFileNameEdit::TFileNameEdit(QWidget* parent)
    : QWidget(parent), FEdit(new QLineEdit(this)), FButton(new QToolButton(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(FEdit);
    layout->addWidget(FButton);
    FButton->setText(QStringLiteral("..."));
    FButton->setObjectName(QStringLiteral("btnBrowse"));
    FButton->setToolTip(QStringLiteral("Choose the file"));
    // Focusing the widget puts the caret in the line edit.
    setFocusProxy(FEdit);
    connect(FButton, &QToolButton::clicked, this, [this] { Browse(); });
    connect(FEdit, &QLineEdit::textChanged, this, [this](const QString& text) { Q_EMIT TextChanged(text); });
}

QString TFileNameEdit::Text() const {
    return FEdit->text();
}

void TFileNameEdit::SetText(const QString& text) {
    if (FEdit->text() != text)
        FEdit->setText(text);
}

void TFileNameEdit::SetBrowseOnly(bool browseOnly) {
    FEdit->setReadOnly(browseOnly);
}

QString TFileNameEdit::DialogFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // Parts are taken in pairs, and an odd last part without a pattern is dropped. For example,
    // "Text|*.txt;*.log|All|*.*" becomes "Text (*.txt *.log);;All (*.*)".
    for (int i = 0; i + 1 < parts.size(); i += 2)
        entries << parts[i] + QStringLiteral(" (") +
                       QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) + QLatin1Char(')');
    return entries.join(QStringLiteral(";;"));
}

void TFileNameEdit::Browse() {
    const QString filter = DialogFilter(Filter);
    QString name = ForSave ? QFileDialog::getSaveFileName(this, QString(), Text(), filter)
                           : QFileDialog::getOpenFileName(this, QString(), Text(), filter);
    // A cancelled dialog gives an empty name and leaves the current text as it was.
    if (name.isEmpty())
        return;
    // For example, "out" with DefaultExt "sql" becomes "out.sql". A name that already has a suffix
    // is kept as chosen.
    if (!DefaultExt.isEmpty() && QFileInfo(name).suffix().isEmpty())
        name += QLatin1Char('.') + DefaultExt;
    // Setting the text through the edit makes TextChanged reach listeners.
    SetText(name);
}
