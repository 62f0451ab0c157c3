#pragma once

#include <QPlainTextEdit>

// The SQL text of a page: a fixed-pitch editor ("Courier New", or the system's fixed font where
// that is missing) with SQL colouring and a popup of Cut Ctrl+X, Copy Ctrl+C, Paste Ctrl+V and
// Select All Ctrl+A.
class TSqlTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TSqlTextEdit(QWidget* parent = nullptr);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
};
