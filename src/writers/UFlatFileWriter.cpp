#include "writers/UFlatFileWriter.h"

#include "core/UExceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <cerrno>
#include <cstring>

namespace {
enum class TTextEncoding { Ansi, Utf8, Utf16 };

TTextEncoding EncodingOf(const QString& encoding) {
    if (encoding.contains(QStringLiteral("UTF-8")))
        return TTextEncoding::Utf8;
    if (encoding == QStringLiteral("ANSI"))
        return TTextEncoding::Ansi;
    return TTextEncoding::Utf16;
}

// Windows-1252 bytes 0x80-0x9F; 0 where the code page has no character (those five bytes stand for
// the control characters of the same value).
constexpr char16_t kAnsiHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
// The size at which the gathered records are handed to the system.
constexpr qsizetype kBufferBytes = 64 * 1024;
} // namespace

TFlatFileWriter::TFlatFileWriter() = default;

TFlatFileWriter::~TFlatFileWriter() {
    if (!FFile)
        return;
    try {
        WriteBuffer();
    } catch (const Exception&) {
        // A writer that is not closed has no one to tell.
    }
    FFile->close();
}

int TFlatFileWriter::AnsiByte(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i)
        if (kAnsiHigh[i] == c)
            return 0x80 + i;
    return -1;
}

QByteArray TFlatFileWriter::EncodeText(const QString& text, const QString& encoding, bool& ok) {
    ok = true;
    switch (EncodingOf(encoding)) {
    case TTextEncoding::Utf8:
        return text.toUtf8();
    case TTextEncoding::Utf16: {
        QStringEncoder encoder(QStringConverter::Utf16LE);
        return encoder.encode(text);
    }
    case TTextEncoding::Ansi: {
        QByteArray bytes(text.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const int b = AnsiByte(text.at(i).unicode());
            if (b < 0) {
                ok = false;
                return {};
            }
            bytes[i] = char(b);
        }
        return bytes;
    }
    }
    return {};
}

QByteArray TFlatFileWriter::ByteOrderMark(const QString& encoding) {
    if (encoding == QStringLiteral("UTF-8 + BOM"))
        return QByteArray("\xEF\xBB\xBF", 3);
    if (encoding == QStringLiteral("Unicode"))
        return QByteArray("\xFF\xFE", 2);
    return {};
}

void TFlatFileWriter::BeforeWork() {
    OpenFile();
}

void TFlatFileWriter::AfterWork() {
    CloseFile();
}

void TFlatFileWriter::OpenFile() {
    CloseFile();
    ResolveFileName();
    const QString name = ResolvedFileName();
    const QFileInfo info(name);
    if (!QDir().mkpath(info.absolutePath()))
        throw EInOutError(QStringLiteral("Cannot create the folder \"%1\"")
                              .arg(QDir::toNativeSeparators(info.absolutePath())));
    FBuffer.clear();
    FBufferRecords = 0;
    FWrittenBytes = 0;
    FWrittenRecords = 0;
    FCutRecord.clear();
    if (AppendToExisting && info.exists()) {
        auto file = std::make_unique<QFile>(name);
        if (!file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            throw EInOutError(QStringLiteral("Cannot open \"%1\": %2")
                                  .arg(QDir::toNativeSeparators(name), file->errorString()));
        FWrittenBytes = file->size();
        FFile = std::move(file);
        return;
    }
    if (info.exists()) {
        const QString backup = name + QStringLiteral(".bak");
        if (QFile::exists(backup) && !QFile::remove(backup))
            throw EInOutError(QStringLiteral("Cannot replace \"%1\"").arg(QDir::toNativeSeparators(backup)));
        if (!QFile::rename(name, backup))
            throw EInOutError(QStringLiteral("Cannot rename \"%1\" to \"%2\"")
                                  .arg(QDir::toNativeSeparators(name), QDir::toNativeSeparators(backup)));
    }
    auto file = std::make_unique<QFile>(name);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw EInOutError(QStringLiteral("Cannot create \"%1\": %2")
                              .arg(QDir::toNativeSeparators(name), file->errorString()));
    const QByteArray bom = ByteOrderMark(Encoding);
    if (!bom.isEmpty() && file->write(bom) != bom.size())
        throw EInOutError(QStringLiteral("Cannot write \"%1\": %2")
                              .arg(QDir::toNativeSeparators(name), file->errorString()));
    FWrittenBytes = bom.size();
    FFile = std::move(file);
}

void TFlatFileWriter::WriteBuffer() {
    if (!FFile || FBuffer.isEmpty())
        return;
    errno = 0;
    const qint64 written = FFile->write(FBuffer);
    const int systemError = errno;
    if (written == FBuffer.size()) {
        FWrittenBytes += written;
        FWrittenRecords += FBufferRecords;
        FBuffer.clear();
        FBufferRecords = 0;
        return;
    }
    // A write the system took in part (a full disk, the file size limit) leaves Qt without a reason;
    // the system's own says which.
    const QString reason = systemError != 0 ? QString::fromLocal8Bit(std::strerror(systemError)) : FFile->errorString();
    FBuffer.clear();
    FBufferRecords = 0;
    // The part of the buffer that reached the file ends in the middle of a record: it is cut off, so
    // that the file holds whole records only.
    if (written > 0 && !FFile->resize(FWrittenBytes))
        FCutRecord = QStringLiteral("its last record may be incomplete: the file could not be cut back to %1 bytes "
                                    "(%2)")
                         .arg(FWrittenBytes)
                         .arg(FFile->errorString());
    throw EInOutError(QStringLiteral("Cannot write \"%1\": %2")
                          .arg(QDir::toNativeSeparators(FFile->fileName()), reason));
}

void TFlatFileWriter::CloseFile() {
    if (!FFile)
        return;
    try {
        WriteBuffer();
    } catch (...) {
        FFile->close();
        FFile.reset();
        throw;
    }
    std::unique_ptr<QFile> file = std::move(FFile);
    const bool flushed = file->flush();
    file->close();
    if (!flushed)
        throw EInOutError(QStringLiteral("Cannot write \"%1\": %2")
                              .arg(QDir::toNativeSeparators(file->fileName()), file->errorString()));
}

void TFlatFileWriter::FlushFile() {
    WriteBuffer();
    if (FFile && !FFile->flush())
        throw EInOutError(QStringLiteral("Cannot write \"%1\": %2")
                              .arg(QDir::toNativeSeparators(FFile->fileName()), FFile->errorString()));
}

void TFlatFileWriter::WriteText(const QString& text) {
    if (!FFile)
        throw EInOutError(
            QStringLiteral("The file \"%1\" is not open").arg(QDir::toNativeSeparators(ResolvedFileName())));
    bool ok = true;
    const QByteArray bytes = EncodeText(text, Encoding, ok);
    if (!ok)
        throw EConvertError(
            QStringLiteral("The text holds characters that the encoding %1 (Windows-1252) cannot "
                           "hold; it was not written to \"%2\".")
                .arg(Encoding, QDir::toNativeSeparators(ResolvedFileName())));
    // Handed to the system a buffer of whole records at a time (see the class comment).
    if (!FBuffer.isEmpty() && FBuffer.size() + bytes.size() > kBufferBytes && FBufferRecords > 0)
        WriteBuffer();
    FBuffer += bytes;
}
