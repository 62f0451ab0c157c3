#include "automation/USqlFileRunner.h"

#include "core/UExceptions.h"
#include "db/UDBObjectFactory.h"
#include "db/USqlScriptSplitter.h"
#include "db/UUniError.h"
#include "db/UUniSqlExecutor.h"
#include "log/ULogger.h"
#include "platform/UStopSignal.h"

#include <QStringEncoder>

namespace {
// Bytes read at a time.
constexpr qint64 kPieceBytes = 1 << 20;

// The length of the part of `bytes` that is valid UTF-8 up to an incomplete sequence at its end (which
// may be completed by the bytes that follow), or -1 when `bytes` hold an invalid sequence.
qsizetype ValidUtf8Length(const QByteArray& bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        const unsigned char lead = data[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        char32_t code = 0;
        char32_t least = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1F;
            least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0F;
            least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07;
            least = 0x10000;
        } else {
            return -1;
        }
        const qsizetype available = std::min<qsizetype>(length, size - i);
        for (qsizetype k = 1; k < available; ++k) {
            if ((data[i + k] & 0xC0) != 0x80)
                return -1;
            code = (code << 6) | (data[i + k] & 0x3F);
        }
        if (available < length)
            return i;
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return -1;
        i += length;
    }
    return size;
}

// Whether the rest of `file` is valid UTF-8; reads it to its end.
bool IsValidUtf8(QFile& file) {
    QByteArray carry;
    for (;;) {
        const QByteArray bytes = file.read(kPieceBytes);
        if (bytes.isEmpty())
            return carry.isEmpty();
        const QByteArray data = carry + bytes;
        const qsizetype valid = ValidUtf8Length(data);
        if (valid < 0)
            return false;
        carry = data.mid(valid);
    }
}

// The system's 8-bit code page; Latin-1 where the system's code page is UTF-8 (every system but
// Windows, for Qt).
QStringConverter::Encoding EightBitEncoding() {
    QStringEncoder encoder(QStringConverter::System);
    const QByteArray bytes = encoder.encode(QStringView(u"\u00e9"));
    return bytes == QByteArray("\xC3\xA9") ? QStringConverter::Latin1 : QStringConverter::System;
}
} // namespace

TSqlScriptFile::TSqlScriptFile(const QString& fileName) : FFile(fileName) {
    if (!FFile.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, FFile.errorString()));
    if (const auto bom = QStringConverter::encodingForData(FFile.peek(4))) {
        FEncoding = *bom;
    } else {
        FEncoding = IsValidUtf8(FFile) ? QStringConverter::Utf8 : EightBitEncoding();
        if (FFile.error() != QFileDevice::NoError || !FFile.seek(0))
            throw EInOutError(QStringLiteral("Cannot read file \"%1\". %2").arg(fileName, FFile.errorString()));
    }
    FDecoder.emplace(FEncoding);
}

QByteArray TSqlScriptFile::ReadBytes() {
    const QByteArray bytes = FFile.read(kPieceBytes);
    if (bytes.isEmpty() && FFile.error() != QFileDevice::NoError)
        throw EInOutError(QStringLiteral("Cannot read file \"%1\". %2").arg(FFile.fileName(), FFile.errorString()));
    return bytes;
}

QString TSqlScriptFile::ReadPiece() {
    // A piece of bytes may decode to nothing (a byte-order mark alone, the start of a character):
    // only the end of the file gives an empty piece.
    for (;;) {
        const QByteArray bytes = ReadBytes();
        if (bytes.isEmpty())
            return {};
        QString text = FDecoder->decode(bytes);
        if (FFirst && !text.isEmpty()) {
            FFirst = false;
            if (text.startsWith(QChar(0xFEFF)))
                text.remove(0, 1);
        }
        if (!text.isEmpty())
            return text;
    }
}

QString TSqlScriptFile::ReadAll(const QString& fileName) {
    TSqlScriptFile file(fileName);
    QString text;
    for (QString piece = file.ReadPiece(); !piece.isEmpty(); piece = file.ReadPiece())
        text += piece;
    return text;
}

TSqlFileRunner::TChoice TSqlFileRunner::Choose(const std::function<QString(const QString& name)>& paramValue) {
    const std::pair<const char*, const char*> order[] = {{"source_sql", "source"}, {"dest_sql", "dest"}, {"sql", "check"}};
    for (const auto& [name, target] : order) {
        const QString file = paramValue(QString::fromLatin1(name)).trimmed();
        if (!file.isEmpty())
            return {file, QString::fromLatin1(target)};
    }
    return {};
}

TDBObjectFactory* TSqlFileRunner::ChooseDatabase(const QString& target, TDBObjectFactory* source, TDBObjectFactory* dest) {
    if (target == QStringLiteral("source"))
        return source;
    if (target == QStringLiteral("dest"))
        return dest;
    return source ? source : dest;
}

QString TSqlFileRunner::ReadScript(const QString& fileName) {
    return TSqlScriptFile::ReadAll(fileName);
}

QString TSqlFileRunner::ResultText(qint64 rowsAffected) {
    if (rowsAffected < 0)
        return QStringLiteral("done");
    return rowsAffected == 1 ? QStringLiteral("1 row affected") : QStringLiteral("%1 rows affected").arg(rowsAffected);
}

QString TSqlFileRunner::StatementLine(const TSqlScriptStatement& statement, const QString& result) {
    QStringView first(statement.Text);
    bool more = false;
    if (const qsizetype lineEnd = first.indexOf(QLatin1Char('\n')); lineEnd >= 0) {
        first = first.left(lineEnd);
        more = true;
    }
    if (first.endsWith(QLatin1Char('\r')))
        first.chop(1);
    if (first.size() > MaxLoggedLength) {
        first = first.left(MaxLoggedLength);
        more = true;
    }
    QString line = QStringLiteral("line ") + QString::number(statement.Line) + QStringLiteral(": ");
    line += first;
    if (more)
        line += QStringLiteral(" ...");
    return line + QStringLiteral(" -> ") + result;
}

bool TSqlFileRunner::Run(TLogger& log, TDBObjectFactory* db, const QString& fileName) {
    if (!db) {
        log.Error(QStringLiteral("can not execute sql file, check your parameter sql/source_sql/dest_sql."));
        return false;
    }
    log.Info(QStringLiteral("start execute sql."));
    bool ok = false;
    TUniSqlExecutor executor;
    executor.SetConnection(db->Connection());
    executor.AfterStatement = [&log](const TSqlScriptStatement& statement, qint64 rowsAffected) {
        log.Info(StatementLine(statement, ResultText(rowsAffected)));
        // A stop requested by the system (Ctrl+C, SIGTERM) ends the script between two statements.
        if (UStopSignal::Requested())
            throw Exception(QStringLiteral("Stopped by ") + UStopSignal::RequestName() +
                            QStringLiteral(" after the statement of line ") + QString::number(statement.Line) +
                            QStringLiteral(": the statements after it were not run."));
    };
    try {
        TSqlScriptFile script(fileName);
        ok = executor.ExecuteSource([&script]() { return script.ReadPiece(); });
    } catch (const Exception& e) {
        // The executor marks the run failed when a statement failed; other errors (the file, the
        // script's text) name no statement.
        if (!executor.Success() && !executor.CurrentStatement().Text.isEmpty())
            log.Info(StatementLine(executor.CurrentStatement(), QStringLiteral("failed")));
        log.Error(QStringLiteral("exception: ") + e.Message());
        ok = false;
    }
    log.Info(QStringLiteral("end execute sql."));
    return ok;
}
