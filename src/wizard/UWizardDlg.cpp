#include "wizard/UWizardDlg.h"

#include "ui_UWizardDlg.h"

#include "wizard/UDataConvertController.h"
#include "wizard/UHelp.h"

#include "platform/URegistry.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

TWizardDlg::TWizardDlg(const QString& name, QWidget* parent)
    : QDialog(parent), FUi(std::make_unique<Ui::WizardDlg>()) {
    FUi->setupUi(this);
    setObjectName(name);
    THelp::SetTopic(this, THelp::WizardPageTopic(name));
    setWindowModality(Qt::ApplicationModal);
    setSizeGripEnabled(true);
    resize(624, 442);
    connect(FUi->btnBack, &QPushButton::clicked, this, [this] {
        if (OnBack)
            TDataConvertView::Guard(OnBack);
    });
    connect(FUi->btnNext, &QPushButton::clicked, this, [this] {
        if (OnNext)
            TDataConvertView::Guard(OnNext);
    });
    connect(FUi->btnCancel, &QPushButton::clicked, this, [this] { close(); });
}

TWizardDlg::~TWizardDlg() = default;

void TWizardDlg::SetStepList(const TWizardStepPanel::TSteps& steps, int index) {
    FStepIndex = index;
    FUi->wimg1->SetSteps(steps);
    FUi->wimg1->SetCurrentStep(index);
    if (index >= 0 && index < steps.size())
        setWindowTitle(steps[index].first);
}

TWizardStepPanel* TWizardDlg::StepPanel() const {
    return FUi->wimg1;
}

void TWizardDlg::SetFirstPage(bool first) {
    FUi->btnBack->setVisible(!first);
}

QWidget* TWizardDlg::WorkArea() const {
    return FUi->pnlWork;
}

QWidget* TWizardDlg::ButtonBar() const {
    return FUi->pnlBottom;
}

QPushButton* TWizardDlg::BackButton() const {
    return FUi->btnBack;
}

QPushButton* TWizardDlg::NextButton() const {
    return findChild<QPushButton*>(QStringLiteral("btnNext"));
}

QPushButton* TWizardDlg::CancelButton() const {
    return findChild<QPushButton*>(QStringLiteral("btnCancel"));
}

void TWizardDlg::SetWorkForm(QWidget* form) {
    FUi->pnlWork->layout()->addWidget(form);
}

void TWizardDlg::ReplaceButtons(QWidget* bar) {
    delete FUi->btnNext;
    FUi->btnNext = nullptr;
    delete FUi->btnCancel;
    FUi->btnCancel = nullptr;
    FUi->layBottom->addWidget(bar);
}

void TWizardDlg::CenterOnScreen() {
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
}

void TWizardDlg::PlaceLike(const QWidget* other) {
    FCentered = true;
    // The inner geometry, not the frame's position: a window that was never shown has no frame yet,
    // and its frame would land where the last page's inner area was, a title bar higher each page.
    setGeometry(other->geometry());
}

QRect TWizardDlg::RememberedGeometry() {
    TRegistryKey key(TRegistryKey::ProductKey());
    const QStringList parts = key.ReadString(QStringLiteral("WizardGeometry")).split(QLatin1Char(','));
    if (parts.size() != 4)
        return {};
    QList<int> numbers;
    for (const QString& part : parts) {
        bool ok = false;
        numbers << part.trimmed().toInt(&ok);
        if (!ok)
            return {};
    }
    return QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
}

void TWizardDlg::RememberGeometry() const {
    const QRect r = geometry();
    TRegistryKey key(TRegistryKey::ProductKey());
    key.WriteString(QStringLiteral("WizardGeometry"),
                    QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()));
}

void TWizardDlg::CloseQuietly() {
    FQuietClose = true;
    close();
    FQuietClose = false;
}

void TWizardDlg::closeEvent(QCloseEvent* event) {
    event->accept();
    if (OnClosing)
        TDataConvertView::Guard(OnClosing);
}

void TWizardDlg::reject() {
    close();
}

void TWizardDlg::showEvent(QShowEvent* event) {
    if (!FCentered) {
        FCentered = true;
        // The first page takes the size and place the wizard had when it was last used, when that
        // still lies on a screen; otherwise it is centred.
        const QRect remembered = RememberedGeometry();
        QScreen* screen = remembered.isValid() ? QGuiApplication::screenAt(remembered.center()) : nullptr;
        if (screen && screen->availableGeometry().contains(remembered.center()) &&
            remembered.width() >= minimumSizeHint().width() / 2)
            setGeometry(remembered);
        else
            CenterOnScreen();
    }
    QDialog::showEvent(event);
}

void TWizardDlg::hideEvent(QHideEvent* event) {
    RememberGeometry();
    QDialog::hideEvent(event);
}
