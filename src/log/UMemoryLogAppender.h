#pragma once

#include "log/ULogAppender.h"

#include <QString>
#include <QStringList>

// Keeps the messages it accepts as lines in memory: local time, one TAB, the message. With a
// `MaxLength`, the text is measured on every 1001st line and cut from the front to exactly
// `MaxLength` characters, marked by a leading "......"; between checks it may grow beyond it.
class TMemoryLogAppender : public TLogAppender {
public:
    QStringList Lines;
    int AddCount = 0;
    int MaxLength = 0; // characters; 0 means unlimited

    void Append(const QString& text) override;

    // The lines joined, each ended by CR LF.
    QString Text() const;
    void Clear();

private:
    void ApplyLengthRule();
};
