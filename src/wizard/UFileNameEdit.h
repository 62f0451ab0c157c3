#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QToolButton;

// A file name with a browse button beside it, as the pages choose an SQL file or a log file. The
// file dialog offers `Filter` (the program's "description|pattern|..." form) and appends
// `DefaultExt` to a name without extension. With `BrowseOnly` the name can be chosen with the
// button only, not typed.
class TFileNameEdit : public QWidget {
    Q_OBJECT
public:
    explicit TFileNameEdit(QWidget* parent = nullptr);

    QString DefaultExt;
    QString Filter;
    // Whether the file dialog asks for a file to save (true) or to open.
    bool ForSave = true;

    QString Text() const;
    // Sets the name; announces `TextChanged` when it differs.
    void SetText(const QString& text);
    void SetBrowseOnly(bool browseOnly);
    QLineEdit* LineEdit() const { return FEdit; }
    QToolButton* BrowseButton() const { return FButton; }

    // The program's filter form turned into the file dialog's: pairs of description and pattern
    // separated by "|" become "description (pattern)" joined by ";;".
    static QString DialogFilter(const QString& filter);

Q_SIGNALS:
    void TextChanged(const QString& text);

private:
    void Browse();

    QLineEdit* FEdit;
    QToolButton* FButton;
};
