#include "ui/USqlEdit.h"

#define signals Q_SIGNALS
#define slots Q_SLOTS
#include <Qsci/qscilexersql.h>
#undef signals
#undef slots

#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QMenu>

namespace {
// "Courier New" 13 pixels, given in points (10 points are 13 pixels on a 96 dpi screen): the
// control's styles read the point size and would show a font given in pixels as a tiny one.
QFont EditorFont() {
    QFont font(QStringLiteral("Courier New"));
    if (!QFontInfo(font).fixedPitch())
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(10);
    return font;
}
} // namespace

TSqlEdit::TSqlEdit(QWidget* parent) : QsciScintilla(parent) {
    const QFont font = EditorFont();
    FLexer = new QsciLexerSQL(this);
    FLexer->setDefaultFont(font);
    FLexer->setFont(font);
    setLexer(FLexer);
    setUtf8(true);
    setMarginType(0, QsciScintilla::NumberMargin);
    setMarginsFont(font);
    setMarginLineNumbers(0, true);
    UpdateMarginWidth();
    setBraceMatching(QsciScintilla::SloppyBraceMatch);
    setAutoIndent(true);
    setTabWidth(4);
    setCaretLineVisible(true);
    setCaretLineBackgroundColor(QColor(0xF2, 0xF6, 0xFC));
    setEolMode(QsciScintilla::EolWindows);
    // The horizontal scroll range follows the longest line shown instead of the control's fixed 2000
    // pixels, so a short script shows no horizontal scroll bar.
    SendScintilla(SCI_SETSCROLLWIDTH, 1);
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1);
    connect(this, &QsciScintilla::linesChanged, this, &TSqlEdit::UpdateMarginWidth);
}

TSqlEdit::~TSqlEdit() = default;

QString TSqlEdit::TextToRun() const {
    // The control's own selection flag (`hasSelectedText`, which `selectedText` also consults) is
    // brought up to date only when the control next paints: right after "select all" and typing, it
    // still says the old selection exists while the text it selected is gone. The positions are
    // asked of the editing component itself.
    const long start = SendScintilla(SCI_GETSELECTIONSTART);
    const long end = SendScintilla(SCI_GETSELECTIONEND);
    if (start == end)
        return text();
    return text(int(start), int(end));
}

void TSqlEdit::SetWordWrap(bool on) { setWrapMode(on ? QsciScintilla::WrapWord : QsciScintilla::WrapNone); }

bool TSqlEdit::WordWrap() const { return wrapMode() != QsciScintilla::WrapNone; }

void TSqlEdit::UpdateMarginWidth() {
    // Room for the digits of the last line number, at least three, and a little space.
    const int digits = qMax(3, int(QString::number(lines()).size()));
    setMarginWidth(0, QString(digits + 1, QLatin1Char('9')));
}

void TSqlEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    const bool editable = !isReadOnly();
    menu.addAction(tr("Cut"), this, &QsciScintilla::cut)->setEnabled(editable && hasSelectedText());
    menu.addAction(tr("Copy"), this, &QsciScintilla::copy)->setEnabled(hasSelectedText());
    menu.addAction(tr("Paste"), this, &QsciScintilla::paste)->setEnabled(editable);
    menu.addAction(tr("Undo"), this, &QsciScintilla::undo)->setEnabled(editable && isUndoAvailable());
    menu.addSeparator();
    menu.addAction(tr("Select All"), this, [this] { selectAll(true); });
    menu.exec(event->globalPos());
}
