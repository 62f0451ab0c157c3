#pragma once

#include "core/UObjects.h"

#include <QString>

// The base of progress displays: a total, a position refreshed every `Step` units, and texts.
class TProgressMonitor : public TObject {
    BW_CLASS(TProgressMonitor)
public:
    // The tick count (milliseconds) at the start of what is measured.
    quint32 StartTick = 0;
    // The display is refreshed only for counts that are a multiple of it; 0 or less is taken as 1.
    qint32 Step = 1;
    // The word for the counted units, for example "records".
    QString UnitWord;

    virtual void SetTotal(qint32 total) = 0;
    virtual void Progress(qint32 count) = 0;
    virtual void Finish(qint32 count) = 0;
    virtual void Reset() = 0;
    virtual void ShowMessage(const QString& text) = 0;
    virtual void SetStatusText(const QString& text) = 0;

    qint32 EffectiveStep() const { return Step > 0 ? Step : 1; }
};

// A monitor that shows nothing.
class TMockProgressMonitor : public TProgressMonitor {
    BW_CLASS(TMockProgressMonitor)
public:
    void SetTotal(qint32) override {}
    void Progress(qint32) override {}
    void Finish(qint32) override {}
    void Reset() override {}
    void ShowMessage(const QString&) override {}
    void SetStatusText(const QString&) override {}
};
