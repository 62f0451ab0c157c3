#pragma once

#include <QString>
#include <QStringList>

// The substitution variables of the SQL editor. A line "DEFINE name=value" (also "name = value"; a
// value in double quotes may hold blanks) defines a value; "&&name" anywhere in the text is replaced
// by it. No database knows the DEFINE lines, so they are taken out of the text that runs
// (`WithoutDefineLines`). Apart from them, "&name" is a macro whose value the person is asked for
// (`MacroNames`, `ReplaceMacro`).
class TDefinedValuesParser {
public:
    // The text worked on; `Substitute` changes it.
    QString Script;

    // Empties the list, then adds the words after "DEFINE" of every line as name=value entries.
    void CollectDefinedValues();
    // The entries of the last `CollectDefinedValues`, in the order found.
    const QStringList& DefinedValues() const { return FValues; }
    // The value of `name` (any letter case); `found` tells whether the list holds it.
    QString ValueOf(const QString& name, bool* found = nullptr) const;
    // Replaces every "&&name" whose name is defined (any letter case) by its value; nothing when the
    // list is empty. A reference is the whole name: "&&tbl" does not touch "&&tblx".
    void Substitute();

    // `text` without its DEFINE lines (lines whose first word is "DEFINE"); the other lines keep their
    // numbers' order and text.
    static QString WithoutDefineLines(const QString& text);

    // The macro names of `text` in the order they first appear: "&" followed by a letter or "_" and
    // more letters, digits or "_", where the "&" follows no other "&" and no letter or digit, outside
    // quoted texts and comments.
    static QStringList MacroNames(const QString& text);
    // `text` with every macro `name` (exact spelling) replaced by `value`.
    static QString ReplaceMacro(const QString& text, const QString& name, const QString& value);

private:
    QStringList FValues;
};
