#pragma once

#include "core/UObjects.h"
#include "writers/UDataWriter.h"

#include <QString>
#include <memory>

class Exception;
class TDataReader;
class TTxtWriter;

// The bad file of one session item: the rows the destination refused, as they were read from the
// source, in a comma-separated file (UTF-8 with a byte order mark, every value in double quotes, NULL
// as nothing between the commas) in the folder "Brindlewick" of the documents folder. The file is
// opened at the first refused row of a run (an earlier file of that name is kept as ".bak") and
// removed again when the run refused nothing.
//
// A run is the life of the outermost `TRunScope` (a command-line run of a session or a workspace, a
// run of the window); outside any scope each item's run is a run of its own. Within one run the items
// that share a bad file (two sessions of a workspace that copy the same table) append to it: a later
// item never empties, renames or removes what an earlier item of the run saved there.
//
// Every refused row of a run becomes one record of the same form, whether it was refused alone
// (`WriteRow`, from the reader's current row) or within a failed batch (`WriteRows`, from the values
// the writer kept for the batch: `TDataWriter::GetBadRows`). Errors of the bad file never stop the
// copy: they are logged at debug level ("Create bad file error: ", "Write bad file error: ", "Close bad
// file error: "), and the first of a run is kept in `Failure` for the run's log, since the rows it
// concerns are then nowhere but in that log.
class TBadFileCreator : public TObject {
    BW_CLASS(TBadFileCreator)
public:
    // Makes the bad files of the items run while it lives one run's files (see the class comment).
    // Scopes nest: only the outermost one begins and ends a run.
    class TRunScope {
    public:
        TRunScope();
        ~TRunScope();
        TRunScope(const TRunScope&) = delete;
        TRunScope& operator=(const TRunScope&) = delete;
    };

    TBadFileCreator();
    ~TBadFileCreator() override;

    // Full path of the bad file.
    QString FileName;
    // True once a refused row reached the file in the current run.
    bool HasData = false;
    // True while the file is open.
    bool IsOpen = false;
    // The reader's column count.
    int FieldCount = 0;
    // Why the bad file could not be written in this run: "The bad file " + the file + " could not be
    // written: " + the reason; empty while nothing failed.
    QString Failure;

    // After the reader's `Open`: the file name, the header choice and the column names from `reader`
    // (not owned).
    void Init(TDataReader* reader);
    // At the start of a run: nothing written yet.
    void StartCreate();
    // Saves the reader's current row.
    void WriteRow();
    // Saves `rows` (values as the writer received them).
    void WriteRows(const QList<TRowValues>& rows);
    // Saves `text` as it is, followed by CR LF, in the same file and encoding (lines such as the
    // writer's `GetBadLines`).
    void WriteLines(const QString& text);
    // Closes the file; removes it when the run saved nothing.
    void Finish();

    TTxtWriter* TextWriter() const { return FWriter.get(); }

private:
    bool EnsureOpen();
    // Logs `error` at debug level after `prefix` and keeps the first failure of the run.
    void Fail(const QString& prefix, const Exception& error);

    TDataReader* FReader = nullptr; // not owned
    std::unique_ptr<TTxtWriter> FWriter;
};
