#pragma once

#include "engine/UFileWriter.h"

#include <QByteArray>
#include <memory>

class QFile;

// A file writer that writes text into one file per run. Opening creates the missing folders, keeps
// an existing file once as the same name + ".bak" (replacing an older ".bak"), creates the file and
// writes the byte order mark of the encoding.
class TFlatFileWriter : public TFileWriter {
    BW_CLASS(TFlatFileWriter)
public:
    TFlatFileWriter();
    ~TFlatFileWriter() override;

    // Opens the file (see above). Raises `EInOutError` naming the file when it cannot be created.
    void BeforeWork() override;
    // Closes the file; raises `EInOutError` when the last text cannot be written.
    void AfterWork() override;

    bool IsFileOpen() const { return FFile != nullptr; }
    void OpenFile();
    void CloseFile();
    // Hands what was written so far to the operating system.
    void FlushFile();
    // Writes `text` in the file's encoding. Raises `EInOutError` when the file cannot be written and
    // `EConvertError` when the text holds characters the encoding cannot hold (ANSI); nothing of the
    // text is written then.
    void WriteText(const QString& text);

    // The bytes of `text` in `encoding`; `ok` false (and no bytes) when the encoding cannot hold it.
    static QByteArray EncodeText(const QString& text, const QString& encoding, bool& ok);
    // The byte order mark `encoding` writes at the start of a file (EF BB BF, FF FE or none).
    static QByteArray ByteOrderMark(const QString& encoding);
    // The Windows-1252 byte of `c`, or -1 when the code page has none.
    static int AnsiByte(char16_t c);

private:
    std::unique_ptr<QFile> FFile;
};
