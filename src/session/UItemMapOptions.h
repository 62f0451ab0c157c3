#pragma once

#include "session/UDataConvertModel.h"

#include <QStringList>

class TDestSetOptions;
class TSourceSetOptions;

// Ties the source side and the destination side of a session together item by item. The session
// selects each item through it before copying and calls `AfterConvertOne` after.
class TItemMapOptions : public TDataConvertModel {
    BW_CLASS(TItemMapOptions)
public:
    virtual void SetSourceSet(TSourceSetOptions* sourceSet) { SourceSet = sourceSet; }
    virtual void SetDestSet(TDestSetOptions* destSet) { DestSet = destSet; }
    // The number of included items: the source set's item count unless a map says otherwise; 0
    // without a source set.
    virtual int GetItemCount() const;
    // Makes the `index`-th included item current on both sides.
    virtual void SelectItem(int index) = 0;
    // The completion step after the `index`-th item was copied. Nothing here.
    virtual void AfterConvertOne(int index) { (void)index; }
    // Called once before a run's first item; the lines it returns belong in the session's log.
    // Nothing here.
    virtual QStringList PrepareRun() { return {}; }
    // Called once after a run's last item; the lines it returns belong in the session's log.
    // Nothing here.
    virtual QStringList FinishRun() { return {}; }
    // The lines for the session's log that selecting and completing items gathered since the last
    // call (a schema or table created, what a created table leaves out); none here.
    virtual QStringList TakeRunNotes() { return {}; }
    // The name of the `index`-th included source item (a table name), known without reading the
    // source: the source set's name of that item unless a map says otherwise.
    virtual QString GetSourceItemName(int index) const;

    TSourceSetOptions* SourceSet = nullptr; // not owned
    TDestSetOptions* DestSet = nullptr;     // not owned
};
