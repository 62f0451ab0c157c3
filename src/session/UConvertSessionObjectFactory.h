#pragma once

#include "session/USessionFileSetting.h"
#include "session/USessionObjectFactory.h"

#include <QHash>
#include <QList>
#include <utility>

class TConvertSession;
class TConvertTypeOptions;
class TDataConvertModel;
class TDestOptions;
class TDestSetContainOptions;
class TDestSetOptions;
class TItemMapDestColumnOptions;
class TItemMapOptions;
class TItemMapSourceColumnOptions;
class TSourceOptions;
class TSourceSetChoiceOptions;
class TSourceSetOptions;

// The session object factory of copy sessions: the generic rules that map session kinds, file
// extensions, types and roles to classes. A product derives from it and enters its own tables in
// the four `Init` operations; the derived constructor must call `Construct` to run them.
class TConvertSessionObjectFactory : public TSessionObjectFactory {
    BW_CLASS(TConvertSessionObjectFactory)
public:
    // Pairs of a type and a class base name, in the order entered.
    using TTypeClassList = QList<std::pair<QString, QString>>;

    ~TConvertSessionObjectFactory() override;

    // True when the text from the last "." of `fileName` is an extension of a session kind,
    // compared exactly (".ULD" is not ".uld").
    bool IsSessionFile(const QString& fileName) const override;
    // `LoadConvertSession`.
    std::unique_ptr<TTaskSession> LoadSession(const QString& fileName) override;
    // A new copy-session executor (`TConvertSessionExecutor`).
    std::unique_ptr<TSessionExecutor> CreateExecutor(const QString& fileName) override;
    // A new `TLogConvertOutputer` writing to `logFile`.
    std::unique_ptr<TOutputer> CreateOutputer(const QString& fileName, const QString& logFile) override;

    // The session of the file's kind, loaded from the file: the kind comes from the file's type
    // keys (`ReadTypeOptions`) or, without them, from its extension. A file that holds no session
    // (`CheckSessionFile`) or a value the session cannot run with is refused with
    // `ESessionFileError` while it loads, before anything runs.
    std::unique_ptr<TConvertSession> LoadConvertSession(const QString& fileName);
    // Raises `ESessionFileError` when `fileName` holds no session of a known kind: the main section
    // of its kind (from `typeOptions`, else its extension) is missing, or its "ConvertType" names no
    // session kind (or is missing where the extension names none either).
    void CheckSessionFile(const QString& fileName, const TConvertTypeOptions& typeOptions) const;
    // The type options a session file names: the first of the section headers "[load]",
    // "[unload]", "[import]", "[export]", "[convert]" (in this order, any letter case) found in
    // the file's text names the section, from which the four type keys are read. Null when no
    // header is found or the source or destination type is empty.
    static std::unique_ptr<TConvertTypeOptions> ReadTypeOptions(const QString& fileName);

    // The class base name entered for a source (destination) type and role. The types "Csv" and
    // "Tsv" are looked up as "Txt". Raises the "TryGetValue False" error for a role without
    // entries and the "Result Empty" error for a type without a class in that role.
    QString GetSourceTypeClass(const QString& type, const QString& role) const;
    QString GetDestTypeClass(const QString& type, const QString& role) const;
    // The setting of a convert type, or an empty one.
    TSessionFileSetting GetSessionFileSetting(const QString& convertType) const;
    // The convert type of an extension with its dot, letter case ignored; empty when unknown.
    QString GetConvertTypeForExt(const QString& extension) const;

    // The option objects of a session, by its shape: one to one (`T1ItemSourceSetOptions` of the
    // source type, `T1ItemDestSetOptions` of the destination type, `T1To1ItemMapOptions`), many to
    // one (`TNItemSourceSetOptions` of the source type's base with "SetTypeNTo1",
    // `T1ItemDestSetOptions`, `TNTo1ItemMapOptions`), many to many (`TNItemSourceSetOptions` with
    // "SetTypeNToN", `TNItemDestSetOptions` of the destination type's base, `TNToNItemMapOptions`).
    // A pair without a shape raises "TConvertSessionObjectFactory.<operation> Error
    // ConvertTypeOptions: " + the type options' text.
    virtual std::unique_ptr<TSourceSetOptions> NewSourceSetOptions(const TConvertTypeOptions& typeOptions);
    virtual std::unique_ptr<TDestSetOptions> NewDestSetOptions(const TConvertTypeOptions& typeOptions);
    virtual std::unique_ptr<TItemMapOptions> NewItemMapOptions(const TConvertTypeOptions& typeOptions);

    // The item options of a type, created by name through the class registry from the class
    // entered for the roles "SourceOptions", "SourceSetChoiceOptions", "DestOptions" and
    // "DestSetContainOptions". A registered class of another kind raises the registry's
    // "Cast Error: " text.
    std::unique_ptr<TSourceOptions> NewSourceOptions(const QString& sourceType) const;
    std::unique_ptr<TSourceSetChoiceOptions> NewSourceSetChoiceOptions(const QString& sourceType) const;
    std::unique_ptr<TDestOptions> NewDestOptions(const QString& destType) const;
    std::unique_ptr<TDestSetContainOptions> NewDestSetContainOptions(const QString& destType) const;

    // The column options of a many-to-many item map for a source (destination) type.
    virtual std::unique_ptr<TItemMapSourceColumnOptions> NewItemMapSourceColumnOptions(const QString& sourceType) = 0;
    virtual std::unique_ptr<TItemMapDestColumnOptions> NewItemMapDestColumnOptions(const QString& destType) = 0;

    // A new, empty session for the type options, with the setting of their convert type.
    virtual std::unique_ptr<TConvertSession> CreateSession(const TConvertTypeOptions& typeOptions);

    // Whether the wizard's field map shows its "NULLIF" column.
    virtual bool ShowNullIfColumn() const { return true; }

    // Extension (with its dot) = convert type pairs, in the order entered.
    const QList<std::pair<QString, QString>>& Extensions() const { return FExtensions; }
    const QHash<QString, TSessionFileSetting>& SessionFileSettings() const { return FSessionFileSettings; }
    // Role -> its type and class pairs.
    const QHash<QString, TTypeClassList>& SourceClasses() const { return FSourceClasses; }
    const QHash<QString, TTypeClassList>& DestClasses() const { return FDestClasses; }

    // "TConvertSessionObjectFactory." + `operation` + " Error ConvertTypeOptions: " + the text of
    // the type options.
    static QString ShapeErrorText(const QString& operation, const TConvertTypeOptions& typeOptions);

protected:
    TConvertSessionObjectFactory();

    // Runs `InitExtensions`, `InitSessionFileSettings`, `InitFormClasses` and `InitTypeClasses`, in
    // this order, on empty tables. Virtual calls do not reach a derived class from a base
    // constructor, so every class that overrides one of them calls `Construct` from its own
    // constructor (a second run starts again from empty tables).
    void Construct();

    virtual void InitExtensions() = 0;
    virtual void InitSessionFileSettings() = 0;
    // The wizard's form classes by name; the window layer enters them.
    virtual void InitFormClasses() = 0;
    virtual void InitTypeClasses() = 0;

    void AddExtension(const QString& extension, const QString& convertType);
    void AddSessionFileSetting(const QString& convertType, const TSessionFileSetting& setting);
    // Enters a class under role, then type, replacing an earlier entry for the same role and type.
    void AddSourceClass(const QString& type, const QString& role, const QString& classBaseName);
    void AddDestClass(const QString& type, const QString& role, const QString& classBaseName);

private:
    QList<std::pair<QString, QString>> FExtensions;
    QHash<QString, TSessionFileSetting> FSessionFileSettings;
    QHash<QString, TTypeClassList> FSourceClasses;
    QHash<QString, TTypeClassList> FDestClasses;
};
