#pragma once

#include "writers/UFileWriter.h"

#include <QByteArray>
#include <memory>

class QFile;

// A file writer that writes text into one file per run. Opening creates the missing folders, keeps
// an existing file once as the same name + ".bak" (replacing an older ".bak"), creates the file and
// writes the byte order mark of the encoding.
//
// Text is gathered in a buffer of its own and handed to the system a whole record at a time (a record
// ends at `EndRecord`), so that a write that fails (a full disk) leaves the file at the end of a
// record: the part of the failed write that reached the file is cut off again, and `WrittenRecords`
// says how many records the file holds whole.
class TFlatFileWriter : public TFileWriter {
    BW_CLASS(TFlatFileWriter)
public:
    TFlatFileWriter();
    ~TFlatFileWriter() override;

    // Opens the file (see above). Raises `EInOutError` naming the file when it cannot be created.
    void BeforeWork() override;
    // Closes the file; raises `EInOutError` when the last text cannot be written.
    void AfterWork() override;

    // When set, an existing file is opened for appending: it is neither renamed to ".bak" nor given a
    // second byte order mark.
    bool AppendToExisting = false;

    bool IsFileOpen() const { return FFile != nullptr; }
    void OpenFile();
    void CloseFile();
    // Hands what was written so far to the operating system.
    void FlushFile();
    // Writes `text` in the file's encoding. Raises `EInOutError` when the file cannot be written and
    // `EConvertError` when the text holds characters the encoding cannot hold (ANSI); nothing of the
    // text is written then.
    void WriteText(const QString& text);
    // The text written since the last `EndRecord` is one record.
    void EndRecord() { ++FBufferRecords; }
    // Records handed to the system whole since the file was opened.
    qint64 WrittenRecords() const { return FWrittenRecords; }
    // Empty when the file ends at the end of a record; else why it may hold a part of one (a failed
    // write could not be cut off).
    const QString& CutRecord() const { return FCutRecord; }

    // The bytes of `text` in `encoding`; `ok` false (and no bytes) when the encoding cannot hold it.
    static QByteArray EncodeText(const QString& text, const QString& encoding, bool& ok);
    // The byte order mark `encoding` writes at the start of a file (EF BB BF, FF FE or none).
    static QByteArray ByteOrderMark(const QString& encoding);
    // The Windows-1252 byte of `c`, or -1 when the code page has none.
    static int AnsiByte(char16_t c);

private:
    // Hands the buffer to the system; on a failure cuts the file back to its last whole record and
    // raises `EInOutError`.
    void WriteBuffer();

    std::unique_ptr<QFile> FFile;
    QByteArray FBuffer;
    int FBufferRecords = 0;
    // Bytes of the file that the system took, all of them whole records (and the byte order mark).
    qint64 FWrittenBytes = 0;
    qint64 FWrittenRecords = 0;
    QString FCutRecord;
};
