#include "writers/UBadFileCreator.h"

#include "core/UAppConstants.h"
#include "core/UExceptions.h"
#include "log/ULog.h"
#include "platform/USpecialFolders.h"
#include "readers/UDataReader.h"
#include "writers/UTxtWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <mutex>

namespace {
// Whether `fileName` can be written: its folder exists or can be made, and the file is writable or can
// be created (an existing file is left as it is).
bool CanWrite(const QString& fileName) {
    const QFileInfo info(fileName);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    if (info.exists())
        return info.isFile() && info.isWritable();
    QFile probe(fileName);
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.close();
    probe.remove();
    return true;
}

// Why the folder of `fileName` cannot be made or written into: the nearest existing part of its path
// is a file, or a folder without the right to write; empty when neither tells.
QString FolderProblem(const QString& fileName) {
    QString path = QFileInfo(fileName).absolutePath();
    while (!path.isEmpty()) {
        const QFileInfo info(path);
        if (info.exists()) {
            if (!info.isDir())
                return QStringLiteral("\"%1\" is a file, not a folder").arg(QDir::toNativeSeparators(path));
            if (!info.isWritable())
                return QStringLiteral("no right to write in \"%1\"").arg(QDir::toNativeSeparators(path));
            return {};
        }
        const QString parent = info.absolutePath();
        if (parent == path)
            break;
        path = parent;
    }
    return {};
}
} // namespace

namespace {
// The depth of `TRunScope`s and the bad files (absolute paths) that received rows in the current run.
// Items of one run may copy on several threads at once: one of them at a time reads or changes these.
std::mutex GRunMutex;
int GRunDepth = 0;
QSet<QString> GRunFiles;

bool RunHasFile(const QString& key) {
    const std::lock_guard<std::mutex> lock(GRunMutex);
    return GRunFiles.contains(key);
}

QString RunKey(const QString& fileName) {
    return QFileInfo(fileName).absoluteFilePath();
}
} // namespace

TBadFileCreator::TRunScope::TRunScope() {
    const std::lock_guard<std::mutex> lock(GRunMutex);
    if (GRunDepth++ == 0)
        GRunFiles.clear();
}

TBadFileCreator::TRunScope::~TRunScope() {
    const std::lock_guard<std::mutex> lock(GRunMutex);
    if (--GRunDepth == 0)
        GRunFiles.clear();
}

TBadFileCreator::TBadFileCreator() : FWriter(std::make_unique<TTxtWriter>()) {
    FWriter->Encoding = QStringLiteral("UTF-8 + BOM");
}

TBadFileCreator::~TBadFileCreator() {
    if (IsOpen) {
        try {
            FWriter->AfterWork();
        } catch (const Exception&) {
        }
    }
}

void TBadFileCreator::Init(TDataReader* reader) {
    FReader = reader;
    FileName = reader->GetBadFileName();
    FWriter->Delimiter = QStringLiteral(",");
    FWriter->Quote = QStringLiteral("\"");
    FWriter->WriteHeader = reader->HasHeaderLine();
    FieldCount = reader->GetFieldCount();
    QStringList names;
    for (int i = 0; i < FieldCount; ++i)
        names << reader->GetFieldName(i);
    FWriter->DestFieldNames = names;
    FWriter->SourceFieldNames = names;
}

void TBadFileCreator::StartCreate() {
    HasData = false;
    Failure.clear();
}

void TBadFileCreator::Fail(const QString& prefix, const Exception& error) {
    TLog::Global().Debug(prefix + error.Message());
    if (!Failure.isEmpty())
        return;
    Failure = QStringLiteral("The bad file ") + QDir::toNativeSeparators(FileName) +
              QStringLiteral(" could not be written: ") + error.Message();
    if (const QString problem = FolderProblem(FileName); !problem.isEmpty())
        Failure += QStringLiteral(" (") + problem + QLatin1Char(')');
    Failure += QLatin1Char('.');
}

bool TBadFileCreator::EnsureOpen() {
    if (IsOpen)
        return true;
    try {
        HasData = false;
        if (!CanWrite(FileName))
            FileName = TSpecialFolders::DocumentsSubFolder(UAppConstants::ProductName) +
                       QFileInfo(FileName).fileName();
        // An earlier item of this run saved rows there: they stay, and this item's rows follow them.
        FWriter->AppendToExisting = RunHasFile(RunKey(FileName));
        FWriter->SetFileName(FileName);
        FWriter->BeforeWork();
        IsOpen = true;
        const std::lock_guard<std::mutex> lock(GRunMutex);
        if (GRunDepth > 0)
            GRunFiles.insert(RunKey(FileName));
    } catch (const Exception& error) {
        Fail(QStringLiteral("Create bad file error: "), error);
    }
    return IsOpen;
}

void TBadFileCreator::WriteRow() {
    if (!EnsureOpen())
        return;
    try {
        FWriter->BeginRecord();
        for (int i = 0; i < FieldCount; ++i) {
            const QString value = FReader->GetValue(i);
            if (FReader->IsNull(i))
                FWriter->SetNull(i);
            else
                FWriter->SetValue(i, value);
        }
        FWriter->Write();
        HasData = true;
        FWriter->FlushFile();
    } catch (const Exception& error) {
        Fail(QStringLiteral("Write bad file error: "), error);
    }
}

void TBadFileCreator::WriteRows(const QList<TRowValues>& rows) {
    if (rows.isEmpty() || !EnsureOpen())
        return;
    for (const TRowValues& row : rows) {
        try {
            FWriter->BeginRecord();
            for (int i = 0; i < FieldCount; ++i) {
                if (row.IsNull(i))
                    FWriter->SetNull(i);
                else
                    FWriter->SetValue(i, row.Values.value(i));
            }
            FWriter->Write();
            HasData = true;
        } catch (const Exception& error) {
            Fail(QStringLiteral("Write bad file error: "), error);
        }
    }
    try {
        FWriter->FlushFile();
    } catch (const Exception& error) {
        Fail(QStringLiteral("Write bad file error: "), error);
    }
}

void TBadFileCreator::WriteLines(const QString& text) {
    if (!EnsureOpen())
        return;
    try {
        FWriter->WriteText(text + QStringLiteral("\r\n"));
        HasData = true;
        FWriter->FlushFile();
    } catch (const Exception& error) {
        Fail(QStringLiteral("Write bad file error: "), error);
    }
}

void TBadFileCreator::Finish() {
    if (IsOpen) {
        IsOpen = false;
        try {
            FWriter->AfterWork();
        } catch (const Exception& error) {
            Fail(QStringLiteral("Close bad file error: "), error);
        }
    }
    if (!HasData && !FileName.isEmpty() && !RunHasFile(RunKey(FileName)))
        QFile::remove(FileName);
}
