#include "wizard/UWizardDlg.h"

#include "ui_UWizardDlg.h"

#include "wizard/UDataConvertController.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

TWizardDlg::TWizardDlg(const QString& name, QWidget* parent)
    : QDialog(parent), FUi(std::make_unique<Ui::WizardDlg>()) {
    FUi->setupUi(this);
    setObjectName(name);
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
    resize(other->size());
    move(other->pos());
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
        CenterOnScreen();
    }
    QDialog::showEvent(event);
}
