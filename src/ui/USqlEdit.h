#pragma once

// QScintilla's headers use Qt's "signals" and "slots" keywords, which this project switches off
// (QT_NO_KEYWORDS): they are defined to Qt's macros for these includes only.
#define signals Q_SIGNALS
#define slots Q_SLOTS
#include <Qsci/qsciscintilla.h>
#undef signals
#undef slots

class QsciLexerSQL;

// The SQL text control of the SQL editor, the create-table dialog and its execute form: SQL colouring,
// line numbers, "Courier New" 13 pixels (the system's fixed-width font where that is missing), the
// usual editing keys, and a popup with Cut, Copy, Paste, Undo and Select All.
class TSqlEdit : public QsciScintilla {
    Q_OBJECT
public:
    explicit TSqlEdit(QWidget* parent = nullptr);
    ~TSqlEdit() override;

    // The selected text when there is a selection, otherwise the whole text.
    QString TextToRun() const;
    void SetWordWrap(bool on);
    bool WordWrap() const;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void UpdateMarginWidth();

    QsciLexerSQL* FLexer = nullptr;
};
