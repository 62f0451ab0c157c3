#pragma once

#include "session/UOutputer.h"

#include <QStringList>

class TConvertStatus;

// An outputer that watches the row converter's status: `Bind` connects the status's five events to
// the five `Status` operations.
class TConvertOutputer : public TOutputer {
    BW_CLASS(TConvertOutputer)
public:
    // The status to watch; not owned.
    void SetStatus(TConvertStatus* status) { FStatus = status; }
    TConvertStatus* Status() const { return FStatus; }

    // Connects `OnError`, `OnMessage`, `OnBegin`, `OnEnd` and `OnProgress` of the status (replacing
    // what they were connected to). The binding holds this outputer, so it must live while the
    // status fires, or be released from the status with `Unbind` first.
    void Bind() override;
    // Empties the five events of the status.
    void Unbind();

    virtual void StatusError(TConvertStatus& status) { (void)status; }
    virtual void StatusMessage(TConvertStatus& status) { (void)status; }
    virtual void StatusBegin(TConvertStatus& status) { (void)status; }
    virtual void StatusEnd(TConvertStatus& status) { (void)status; }
    virtual void StatusProgress(TConvertStatus& status) { (void)status; }

    // The executor names each item before its rows are copied (`destination` is empty when the item
    // failed before its destination was known) and tells its outcome ("Success", "Partly" or
    // "Failed") when the item is done, whether or not its rows were ever begun. An outputer that
    // shows one line per item hangs it on these; the log needs neither.
    virtual void ItemStarted(const QString& source, const QString& destination) {
        (void)source;
        (void)destination;
    }
    virtual void ItemFinished(const QString& outcome) { (void)outcome; }
    // While several items copy at once, the items in progress (their source names), told whenever they
    // change; an empty list when none is left. Their lines and events come when each ends. A window
    // shows them; the log needs none.
    virtual void ItemsInProgress(const QStringList& sources) { (void)sources; }

private:
    TConvertStatus* FStatus = nullptr; // not owned
};
