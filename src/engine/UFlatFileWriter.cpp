#include "engine/UFlatFileWriter.h"

#include "app/UExceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>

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
} // namespace

TFlatFileWriter::TFlatFileWriter() = default;

TFlatFileWriter::~TFlatFileWriter() {
    if (FFile)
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
    if (info.exists()) {
        const QString backup = name + QStringLiteral(".bak");
        if (QFile::exists(backup) && !QFile::remove(backup))
            throw EInOutError(QStringLiteral("Cannot replace \"%1\"").arg(QDir::toNativeSeparators(backup)));
        if (!QFile::rename(name, backup))
            throw EInOutError(QStringLiteral("Cannot rename \"%1\" to \"%2\"")
                                  .arg(QDir::toNativeSeparators(name), QDir::toNativeSeparators(backup)));
    }
    auto file = std::make_unique<QFile>(name);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EInOutError(QStringLiteral("Cannot create \"%1\": %2")
                              .arg(QDir::toNativeSeparators(name), file->errorString()));
    const QByteArray bom = ByteOrderMark(Encoding);
    if (!bom.isEmpty() && file->write(bom) != bom.size())
        throw EInOutError(QStringLiteral("Cannot write \"%1\": %2")
                              .arg(QDir::toNativeSeparators(name), file->errorString()));
    FFile = std::move(file);
}

void TFlatFileWriter::CloseFile() {
    if (!FFile)
        return;
    std::unique_ptr<QFile> file = std::move(FFile);
    const bool flushed = file->flush();
    file->close();
    if (!flushed)
        throw EInOutError(QStringLiteral("Cannot write \"%1\": %2")
                              .arg(QDir::toNativeSeparators(file->fileName()), file->errorString()));
}

void TFlatFileWriter::FlushFile() {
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
    if (FFile->write(bytes) != bytes.size())
        throw EInOutError(QStringLiteral("Cannot write \"%1\": %2")
                              .arg(QDir::toNativeSeparators(FFile->fileName()), FFile->errorString()));
}
