#include "wizard/USqlTextEdit.h"

#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QMenu>
#include <QRegularExpression>
#include <QSyntaxHighlighter>

namespace {
// Keywords in bold blue, string literals in dark red, numbers in teal, comments in green.
class TSqlHighlighter : public QSyntaxHighlighter {
public:
    explicit TSqlHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
        FKeyword.setForeground(QColor(0x00, 0x00, 0xa0));
        FKeyword.setFontWeight(QFont::Bold);
        FString.setForeground(QColor(0xa0, 0x10, 0x10));
        FNumber.setForeground(QColor(0x00, 0x80, 0x80));
        FComment.setForeground(QColor(0x20, 0x80, 0x20));
        FComment.setFontItalic(true);
    }

protected:
    void highlightBlock(const QString& text) override {
        static const QRegularExpression keywords(
            QStringLiteral("\\b(select|from|where|and|or|not|null|is|in|like|between|join|inner|left|right|"
                           "outer|full|cross|on|as|group|by|order|having|union|all|distinct|top|insert|into|"
                           "values|update|set|delete|create|table|view|index|drop|alter|exec|declare|case|"
                           "when|then|else|end|asc|desc|with|go|begin|commit|rollback|limit|offset)\\b"),
            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression numbers(QStringLiteral("\\b\\d+(\\.\\d+)?\\b"));
        static const QRegularExpression strings(QStringLiteral("N?'([^']|'')*'?"));
        static const QRegularExpression comment(QStringLiteral("--[^\\n]*"));
        for (const auto* pattern : {&keywords, &numbers}) {
            auto it = pattern->globalMatch(text);
            while (it.hasNext()) {
                const auto match = it.next();
                setFormat(int(match.capturedStart()), int(match.capturedLength()),
                          pattern == &keywords ? FKeyword : FNumber);
            }
        }
        auto it = strings.globalMatch(text);
        while (it.hasNext()) {
            const auto match = it.next();
            setFormat(int(match.capturedStart()), int(match.capturedLength()), FString);
        }
        const auto line = comment.match(text);
        if (line.hasMatch())
            setFormat(int(line.capturedStart()), int(line.capturedLength()), FComment);
    }

private:
    QTextCharFormat FKeyword;
    QTextCharFormat FString;
    QTextCharFormat FNumber;
    QTextCharFormat FComment;
};
} // namespace

TSqlTextEdit::TSqlTextEdit(QWidget* parent) : QPlainTextEdit(parent) {
    QFont font(QStringLiteral("Courier New"));
    if (!QFontInfo(font).fixedPitch())
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    setFont(font);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    new TSqlHighlighter(document());
}

void TSqlTextEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* cut = menu.addAction(QStringLiteral("Cut"), this, &QPlainTextEdit::cut);
    cut->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
    cut->setEnabled(!isReadOnly() && textCursor().hasSelection());
    QAction* copyAction = menu.addAction(QStringLiteral("Copy"), this, &QPlainTextEdit::copy);
    copyAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    copyAction->setEnabled(textCursor().hasSelection());
    QAction* paste = menu.addAction(QStringLiteral("Paste"), this, &QPlainTextEdit::paste);
    paste->setShortcut(QKeySequence(QStringLiteral("Ctrl+V")));
    paste->setEnabled(!isReadOnly() && canPaste());
    QAction* selectAllAction = menu.addAction(QStringLiteral("Select All"), this, &QPlainTextEdit::selectAll);
    selectAllAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    menu.exec(event->globalPos());
}
