#pragma once

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class MapFieldsDlg;
}

// The "Map Fields" dialog: the column map of one pair of tables (`grdFields`, `btnSelectAll`,
// `btnSelectNone`), with `OKBtn` "OK" as the default button and `CancelBtn` "Cancel". OK closes the
// dialog only when `OnAccept` allows it.
class TMapFieldsDlg : public QDialog {
    Q_OBJECT
public:
    explicit TMapFieldsDlg(QWidget* parent = nullptr);
    ~TMapFieldsDlg() override;

    // Asked when OK is pressed; false keeps the dialog open.
    std::function<bool()> OnAccept;

private:
    std::unique_ptr<Ui::MapFieldsDlg> FUi;
};
