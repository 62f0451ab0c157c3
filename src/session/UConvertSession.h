#pragma once

#include "session/UTaskSession.h"

#include <vector>

class TConvertItem;
class TConvertMiscOptions;
class TConvertRowsSelectOptions;
class TConvertSessionObjectFactory;
class TConvertTypeOptions;
class TDataConvertModel;
class TDestSetOptions;
class TItemMapOptions;
class TSourceSetOptions;

// A copy session: its option objects, in the order they are saved and loaded (type options, source
// set, destination set, item map, rows selection, misc options), and its work item.
class TConvertSession : public TTaskSession {
    BW_CLASS(TConvertSession)
public:
    // The factory makes the source set, the destination set and the item map for `typeOptions`
    // (copied into the session's own type options); the item map is given both sets. The factory
    // is kept, not owned, to make sessions of the same kind and to name kinds by extension.
    TConvertSession(const TConvertTypeOptions& typeOptions, const TSessionFileSetting& setting,
                    TConvertSessionObjectFactory& factory);
    ~TConvertSession() override;

    TConvertTypeOptions* TypeOptions() const { return FTypeOptions; }
    TSourceSetOptions* SourceSet() const { return FSourceSet; }
    TDestSetOptions* DestSet() const { return FDestSet; }
    TItemMapOptions* ItemMap() const { return FItemMap; }
    TConvertRowsSelectOptions* RowsSelectOptions() const { return FRowsSelectOptions; }
    TConvertMiscOptions* MiscOptions() const { return FMiscOptions; }
    TConvertItem* Item() const { return FItem.get(); }
    // All option objects in saving order; owned by the session.
    const std::vector<std::unique_ptr<TDataConvertModel>>& Models() const { return FModels; }
    TConvertSessionObjectFactory& Factory() const { return FFactory; }

    // Every option object reads its keys from the session's section and is refreshed, in order.
    // Type options without a convert type take it from the file's extension; an empty source or
    // destination type is then filled from the convert type.
    void LoadFromFile(const QString& fileName) override;
    // Makes this session (of the same kind) a copy of `other` for the same run: the options
    // `other` wrote into `writtenFile` (`WriteModels`) are read here (not refreshed: each item is
    // refreshed when it is selected, against the databases the calling thread works with); a
    // many-to-many map then takes `other`'s pairs, column maps and run order as they are (`other` is
    // only read). The file is not remembered anywhere.
    void LoadRunFrom(const TConvertSession& other, const QString& writtenFile);
    // Same number of option objects, each the same as its counterpart.
    bool Equals(const TTaskSession& other) const override;
    // Every option object writes its keys into the session's section, in order.
    void WriteModels(const QString& fileName) override;
    bool IsBlank() const override;
    std::unique_ptr<TTaskSession> NewOfSameType() const override;
    // "From : " + the source text of the item + CR LF + "To : " + the destination text.
    QString GetDescription(int index) const override;

    // The number of included items, as the item map counts them.
    int ItemCount() const;
    // The item map's preparation before the first item of a run (a many-table Replace empties its
    // tables and orders them); the lines for the session's log.
    QStringList PrepareRun();
    // Makes the `index`-th included item the current one: the item map selects it on both sides (a
    // many-to-one destination learns whether it is the first or the last item), every option
    // object's description is logged at debug level, and the work item is pointed at the current
    // options. Errors of the options pass on.
    void ConfigOne(int index);
    // Whether the current destination copies rows (false when only its structure is created).
    bool ConvertNeeded() const;
    // The item map's completion step after the `index`-th item was copied.
    void AfterConvertOne(int index);
    // The item map's completion of the run after its last item; the lines for the session's log.
    QStringList FinishRun();
    // The item map's lines for the session's log gathered by the item steps since the last call.
    QStringList TakeRunNotes();
    // The current source item and destination item as the run summary names them: the source table
    // (or "Data" for a query) and the destination table.
    QString CurrentSourceItemText() const;
    QString CurrentDestItemText() const;
    // The name of the `index`-th included source item, known without reading the source.
    QString SourceItemName(int index) const;

private:
    TConvertSessionObjectFactory& FFactory;
    std::vector<std::unique_ptr<TDataConvertModel>> FModels;
    TConvertTypeOptions* FTypeOptions = nullptr;
    TSourceSetOptions* FSourceSet = nullptr;
    TDestSetOptions* FDestSet = nullptr;
    TItemMapOptions* FItemMap = nullptr;
    TConvertRowsSelectOptions* FRowsSelectOptions = nullptr;
    TConvertMiscOptions* FMiscOptions = nullptr;
    std::unique_ptr<TConvertItem> FItem;
};
