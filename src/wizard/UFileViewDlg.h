#pragma once

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class FileViewDlg;
}

// A modal, read-only view of a text file, captioned with the file's path; SQL files are coloured as
// SQL.
class TFileViewDlg : public QDialog {
    Q_OBJECT
public:
    explicit TFileViewDlg(QWidget* parent = nullptr);
    ~TFileViewDlg() override;

    // Reads `fileName` into the view; a file that cannot be read is reported and gives false.
    bool Open(const QString& fileName);
    QString Text() const;

    // Opens the window modally on `fileName`.
    static void ShowFile(const QString& fileName, QWidget* parent = nullptr);
    // Installs a replacement for `ShowFile` (a test's recorder); an empty one restores this window.
    using TShowFileHandler = std::function<void(const QString& fileName, QWidget* parent)>;
    static void SetShowFileHandler(TShowFileHandler handler);

private:
    std::unique_ptr<Ui::FileViewDlg> FUi;
};
