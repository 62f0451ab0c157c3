#include "wizard/UMapFieldsDlg.h"

#include "ui_UMapFieldsDlg.h"
#include "wizard/UHelp.h"

TMapFieldsDlg::TMapFieldsDlg(QWidget* parent) : QDialog(parent), FUi(std::make_unique<Ui::MapFieldsDlg>()) {
    FUi->setupUi(this);
    THelp::SetTopic(this, QStringLiteral("wizard.html#item-map"));
    setFixedSize(444, 422);
    connect(FUi->OKBtn, &QPushButton::clicked, this, [this] {
        if (!OnAccept || OnAccept())
            accept();
    });
    connect(FUi->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TMapFieldsDlg::~TMapFieldsDlg() = default;
