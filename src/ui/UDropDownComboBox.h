#pragma once

#include <QComboBox>

// A combo box that tells when its list is about to drop down, so that the list can be filled then
// (the databases of a server, loaded only when the person asks for them).
class TDropDownComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TDropDownComboBox(QWidget* parent = nullptr) : QComboBox(parent) {}

    void showPopup() override {
        Q_EMIT AboutToShowPopup();
        QComboBox::showPopup();
    }

Q_SIGNALS:
    void AboutToShowPopup();
};
