#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <ostream>

// Failure messages show texts as text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

// A fresh temporary folder per test, removed afterwards.
class TTempFolder {
public:
    TTempFolder();
    QString Path() const { return FDir.path(); }
    // `name` inside the folder.
    QString File(const QString& name) const { return FDir.filePath(name); }

private:
    QTemporaryDir FDir;
};

// Writes `bytes` to `fileName`, replacing it.
void WriteFileBytes(const QString& fileName, const QByteArray& bytes);
QByteArray ReadFileBytes(const QString& fileName);

// The folder that stands for the user's home in this test process: application data, documents and
// the per-user settings store all live below it.
QString TestHomeFolder();

