/*
 * Turns a kind of copy session (source type, destination type and the shape these give) into the
 * wizard's page windows, UI packages and controllers. For parts that depend on one item type it
 * asks the session object factory for a class base name and creates that class through the class
 * registry. For the set shapes it wraps a part of the set's base type in an N-item wrapper. The
 * switches on shape choose between one-item and N-item variants and raise a shape error for
 * `None`. The constructor fills the registry before any of these lookups can run.
 */
#include "wizard/UConvertWizardFactory.h"

#include "core/UExceptions.h"
#include "platform/URttiUtil.h"
#include "session/UConvertSessionObjectFactory.h"
#include "session/UConvertTypeOptions.h"
#include "wizard/UConvertSessionExecuteController.h"
#include "wizard/UConvertSessionViewConfiguration.h"
#include "wizard/UConvertUIPackage.h"
#include "wizard/UFieldMapController.h"
#include "wizard/UGridPreviewController.h"
#include "wizard/UItemMapDlg.h"
#include "wizard/UNToNItemMapController.h"
#include "wizard/UOpenQueryDlg.h"
#include "wizard/UOpenTableDlg.h"
#include "wizard/UOutputAllDlg.h"
#include "wizard/UOutputDlg.h"
#include "wizard/UPreviewSummaryDlg.h"
#include "wizard/UQuerySourceController.h"
#include "wizard/USchemaChoiceController.h"
#include "wizard/USchemaContainController.h"
#include "wizard/USelectDestDBSchemaDlg.h"
#include "wizard/USelectSourceDBSchemaDlg.h"
#include "wizard/USetTableDlg.h"
#include "wizard/UShowDataSourceController.h"
#include "wizard/USimpleSummaryDlg.h"
#include "wizard/USourceSetController.h"

namespace {
// Base name the session factory gives for a source type whose parts wrap those of the same type
// with `kOrigin` appended, built in `NewSourceUIPackage` and `NewSourceController`.
const QString kShowDataSourceUIPackage = QStringLiteral("ShowDataSourceUIPackage");
const QString kShowDataSourceController = QStringLiteral("ShowDataSourceController");
const QString kOrigin = QStringLiteral("_Origin");

// Creates the class of `baseName` through the class registry as a `T`.
template <class T>
std::unique_ptr<T> CreateByBaseName(const QString& baseName) {
    // The base name is qualified before the registry lookup, so callers pass only the short name
    // that the session factory returns.
    return TRttiUtil::CreateAs<T>(TRttiUtil::QualifiedBaseName(baseName));
}

// Marked noreturn so that each shape switch below can end with this call and no return statement
// after it.
[[noreturn]] void RaiseShapeError(const QString& operation, const TConvertTypeOptions& typeOptions) {
    throw Exception(TConvertSessionObjectFactory::ShapeErrorText(operation, typeOptions));
}

// Only `ManyToOne` yields "SetTypeNTo1"; every other shape, `OneToOne` and `None` included, yields
// "SetTypeNToN", though the callers reach this only for the two set shapes.
QString SetTypeOf(TSessionShape shape) {
    return shape == TSessionShape::ManyToOne ? QStringLiteral("SetTypeNTo1") : QStringLiteral("SetTypeNToN");
}
} // namespace

// Keeps a reference to `sessionFactory`, which must outlive this factory; every type-driven lookup
// below goes through it.
TConvertWizardFactory::TConvertWizardFactory(TConvertSessionObjectFactory& sessionFactory)
    : FSessionFactory(sessionFactory) {
    RegisterWizardClasses();
}

void TConvertWizardFactory::RegisterWizardClasses() {
    // A function-local static is initialised once per process, thread-safely in C++11, so building
    // several factories registers these classes only once. `CreateByBaseName` can only find
    // classes registered here or elsewhere.
    static const bool registered = [] {
        TRttiUtil::Register<TTableSourceUIPackage>(QStringLiteral("UTableSourceUIPackage"));
        TRttiUtil::Register<TTableSourceController>(QStringLiteral("UTableSourceController"));
        TRttiUtil::Register<TQuerySourceUIPackage>(QStringLiteral("UQuerySourceUIPackage"));
        TRttiUtil::Register<TQuerySourceController>(QStringLiteral("UQuerySourceController"));
        TRttiUtil::Register<TSchemaChoiceUIPackage>(QStringLiteral("USchemaChoiceUIPackage"));
        TRttiUtil::Register<TSchemaChoiceController>(QStringLiteral("USchemaChoiceController"));
        TRttiUtil::Register<TTableDestUIPackage>(QStringLiteral("UTableDestUIPackage"));
        TRttiUtil::Register<TTableDestController>(QStringLiteral("UTableDestController"));
        TRttiUtil::Register<TSchemaContainUIPackage>(QStringLiteral("USchemaContainUIPackage"));
        TRttiUtil::Register<TSchemaContainController>(QStringLiteral("USchemaContainController"));
        return true;
    }();
    (void)registered;
}

// Each dialog type accepts only certain item types: "Source" takes Table or Query, "SourceSet" and
// "DestSet" only TableSet, "Dest" only Table. "Summary" gives the preview page for Table and the
// simple page for any other item type. "Convert" gives the output-all page for any item type
// containing "Set" (e.g. "TableSet") and the single output page otherwise. Other pairs, and
// "Source" with another item type, reach the throw; for example ("Query", "Dest") raises "Error
// ItemType/DlgType: Query/Dest".
std::unique_ptr<TWizardDlg> TConvertWizardFactory::NewDialog(const QString& itemType,
                                                             const QString& dialogType) const {
    if (dialogType == QLatin1String("Source")) {
        if (itemType == QLatin1String("Table"))
            return std::make_unique<TOpenTableDlg>();
        if (itemType == QLatin1String("Query"))
            return std::make_unique<TOpenQueryDlg>();
    } else if (dialogType == QLatin1String("SourceSet") && itemType == QLatin1String("TableSet")) {
        return std::make_unique<TSelectSourceDBSchemaDlg>();
    } else if (dialogType == QLatin1String("Dest") && itemType == QLatin1String("Table")) {
        return std::make_unique<TSetTableDlg>();
    } else if (dialogType == QLatin1String("DestSet") && itemType == QLatin1String("TableSet")) {
        return std::make_unique<TSelectDestDBSchemaDlg>();
    } else if (dialogType == QLatin1String("Summary")) {
        if (itemType == QLatin1String("Table"))
            return std::make_unique<TPreviewSummaryDlg>();
        return std::make_unique<TSimpleSummaryDlg>();
    } else if (dialogType == QLatin1String("Convert")) {
        if (itemType.contains(QLatin1String("Set")))
            return std::make_unique<TOutputAllDlg>();
        return std::make_unique<TOutputDlg>();
    }
    throw Exception(QStringLiteral("Error ItemType/DlgType: ") + itemType + QLatin1Char('/') + dialogType);
}

std::unique_ptr<TSourceUIPackage> TConvertWizardFactory::NewSourceUIPackage(const QString& sourceType) const {
    // When the lookup names the show-data-source wrapper, the inner package is built for the same
    // type with `kOrigin` appended (e.g. "Table" becomes "Table_Origin"). Each further wrapper
    // level appends one more suffix.
    const QString base = FSessionFactory.GetSourceTypeClass(sourceType, QStringLiteral("SourceUIPackage"));
    if (base == kShowDataSourceUIPackage)
        return std::make_unique<TShowDataSourceUIPackage>(NewSourceUIPackage(sourceType + kOrigin));
    return CreateByBaseName<TSourceUIPackage>(base);
}

std::unique_ptr<TSourceController>
TConvertWizardFactory::NewSourceController(const QString& sourceType) const {
    // Same wrapping as `NewSourceUIPackage`, for controllers: the wrapper owns the controller
    // built for `sourceType` + `kOrigin`.
    const QString base = FSessionFactory.GetSourceTypeClass(sourceType, QStringLiteral("SourceController"));
    if (base == kShowDataSourceController)
        return std::make_unique<TShowDataSourceController>(NewSourceController(sourceType + kOrigin));
    return CreateByBaseName<TSourceController>(base);
}

std::unique_ptr<TSourceUIPackage>
TConvertWizardFactory::NewSourceSetChoiceUIPackage(const QString& sourceType) const {
    // Looks the type up as given; the shape methods pass `SetBaseType` of the session's source
    // type, not the set type itself.
    return CreateByBaseName<TSourceUIPackage>(
        FSessionFactory.GetSourceTypeClass(sourceType, QStringLiteral("SourceSetChoiceUIPackage")));
}

std::unique_ptr<TSourceController>
TConvertWizardFactory::NewSourceSetChoiceController(const QString& sourceType) const {
    return CreateByBaseName<TSourceController>(
        FSessionFactory.GetSourceTypeClass(sourceType, QStringLiteral("SourceSetChoiceController")));
}

std::unique_ptr<TPartUIPackage> TConvertWizardFactory::NewDestUIPackage(const QString& destType) const {
    return CreateByBaseName<TPartUIPackage>(
        FSessionFactory.GetDestTypeClass(destType, QStringLiteral("DestUIPackage")));
}

std::unique_ptr<TDestController> TConvertWizardFactory::NewDestController(const QString& destType) const {
    return CreateByBaseName<TDestController>(
        FSessionFactory.GetDestTypeClass(destType, QStringLiteral("DestController")));
}

std::unique_ptr<TPartUIPackage>
TConvertWizardFactory::NewDestSetContainUIPackage(const QString& destType) const {
    return CreateByBaseName<TPartUIPackage>(
        FSessionFactory.GetDestTypeClass(destType, QStringLiteral("DestSetContainUIPackage")));
}

std::unique_ptr<TDestController>
TConvertWizardFactory::NewDestSetContainController(const QString& destType) const {
    return CreateByBaseName<TDestController>(
        FSessionFactory.GetDestTypeClass(destType, QStringLiteral("DestSetContainController")));
}

std::unique_ptr<TPartUIPackage>
TConvertWizardFactory::NewSourceAreaUIPackage(const TConvertTypeOptions& typeOptions) const {
    // One-to-one uses the plain source package of the source type. Both set shapes wrap the
    // set-choice package of the base type, tagged with the set type from `SetTypeOf`.
    switch (typeOptions.Shape()) {
    case TSessionShape::OneToOne:
        return NewSourceUIPackage(typeOptions.SourceType);
    case TSessionShape::ManyToOne:
    case TSessionShape::ManyToMany:
        return std::make_unique<TNItemSourceSetUIPackage>(
            NewSourceSetChoiceUIPackage(TConvertTypeOptions::SetBaseType(typeOptions.SourceType)),
            SetTypeOf(typeOptions.Shape()));
    case TSessionShape::None:
        break;
    }
    RaiseShapeError(QStringLiteral("NewSourceAreaUIPackage"), typeOptions);
}

std::unique_ptr<TPartUIPackage>
TConvertWizardFactory::NewDestAreaUIPackage(const TConvertTypeOptions& typeOptions) const {
    // Many-to-one shares the one-item destination package with one-to-one, as all items go into a
    // single table. Only many-to-many wraps a set-contain package of the destination's base type.
    switch (typeOptions.Shape()) {
    case TSessionShape::OneToOne:
    case TSessionShape::ManyToOne:
        return NewDestUIPackage(typeOptions.DestType);
    case TSessionShape::ManyToMany:
        return std::make_unique<TNItemDestSetUIPackage>(
            NewDestSetContainUIPackage(TConvertTypeOptions::SetBaseType(typeOptions.DestType)));
    case TSessionShape::None:
        break;
    }
    RaiseShapeError(QStringLiteral("NewDestAreaUIPackage"), typeOptions);
}

std::unique_ptr<TSourceController>
TConvertWizardFactory::NewSourceSetController(const TConvertTypeOptions& typeOptions) const {
    // One-to-one still gets a set controller, a one-item wrapper around the plain source
    // controller, so every shape presents its source as a set.
    switch (typeOptions.Shape()) {
    case TSessionShape::OneToOne:
        return std::make_unique<T1ItemSourceSetController>(NewSourceController(typeOptions.SourceType));
    case TSessionShape::ManyToOne:
    case TSessionShape::ManyToMany:
        return std::make_unique<TNItemSourceSetController>(
            NewSourceSetChoiceController(TConvertTypeOptions::SetBaseType(typeOptions.SourceType)),
            SetTypeOf(typeOptions.Shape()));
    case TSessionShape::None:
        break;
    }
    RaiseShapeError(QStringLiteral("NewSourceSetController"), typeOptions);
}

std::unique_ptr<TDestController>
TConvertWizardFactory::NewDestSetController(const TConvertTypeOptions& typeOptions) const {
    switch (typeOptions.Shape()) {
    case TSessionShape::OneToOne:
    case TSessionShape::ManyToOne:
        return std::make_unique<T1ItemDestSetController>(NewDestController(typeOptions.DestType));
    // The many-to-many set controller gets two controllers of the same base type: the set-contain
    // controller and the plain per-item destination controller.
    case TSessionShape::ManyToMany: {
        const QString base = TConvertTypeOptions::SetBaseType(typeOptions.DestType);
        return std::make_unique<TNItemDestSetController>(NewDestSetContainController(base),
                                                         NewDestController(base));
    }
    case TSessionShape::None:
        break;
    }
    RaiseShapeError(QStringLiteral("NewDestSetController"), typeOptions);
}

std::unique_ptr<TPartUIPackage>
TConvertWizardFactory::NewExecuteUIPackage(const TConvertTypeOptions& typeOptions) const {
    switch (typeOptions.Shape()) {
    case TSessionShape::OneToOne:
        return std::make_unique<TConvertExecuteUIPackage>();
    case TSessionShape::ManyToOne:
    case TSessionShape::ManyToMany:
        return std::make_unique<TNItemConvertExecuteUIPackage>();
    case TSessionShape::None:
        break;
    }
    RaiseShapeError(QStringLiteral("NewExecuteUIPackage"), typeOptions);
}

std::unique_ptr<TConvertSessionExecuteController>
TConvertWizardFactory::NewExcuteController(const TConvertTypeOptions& typeOptions) const {
    // Set shapes hand the N-item controller the plural word of the source type; one-to-one gets
    // the plain execute controller.
    switch (typeOptions.Shape()) {
    case TSessionShape::OneToOne:
        return std::make_unique<TConvertSessionExecuteController>();
    case TSessionShape::ManyToOne:
    case TSessionShape::ManyToMany:
        return std::make_unique<TNItemConvertSessionExecuteController>(
            TConvertTypeOptions::SetPluralWord(typeOptions.SourceType));
    case TSessionShape::None:
        break;
    }
    RaiseShapeError(QStringLiteral("NewExcuteController"), typeOptions);
}

std::unique_ptr<TPartUIPackage>
TConvertWizardFactory::NewItemMapUIPackage(const TConvertTypeOptions& typeOptions) const {
    switch (typeOptions.Shape()) {
    case TSessionShape::OneToOne:
    case TSessionShape::ManyToOne:
        return std::make_unique<TNullItemMapUIPackage>();
    case TSessionShape::ManyToMany:
        return std::make_unique<TItemMapUIPackage>();
    case TSessionShape::None:
        break;
    }
    RaiseShapeError(QStringLiteral("NewItemMapUIPackage"), typeOptions);
}

std::unique_ptr<TItemMapController>
TConvertWizardFactory::NewItemMapController(const TConvertTypeOptions& typeOptions) const {
    // For `None` this returns null rather than raising the shape error the other shape switches
    // raise.
    switch (typeOptions.Shape()) {
    case TSessionShape::OneToOne:
    case TSessionShape::ManyToOne:
        return std::make_unique<TNullItemMapController>();
    case TSessionShape::ManyToMany:
        // Each column controller throws unless its type is "TableSet", so this branch builds only
        // when both source and destination types are "TableSet". C++ leaves the order of argument
        // evaluation unspecified, so which error surfaces first when both types differ is not
        // fixed.
        return std::make_unique<TNToNItemMapController>(
            NewItemMapSourceColumnController(typeOptions.SourceType),
            NewItemMapDestColumnController(typeOptions.DestType),
            NewItemMapFiledsConfigColumnController(typeOptions.DestType));
    case TSessionShape::None:
        break;
    }
    return nullptr;
}

std::unique_ptr<TTableItemMapSourceColumnController>
TConvertWizardFactory::NewItemMapSourceColumnController(const QString& sourceType) const {
    // The exception text names the session object factory, not this class.
    if (sourceType == QLatin1String("TableSet"))
        return std::make_unique<TTableItemMapSourceColumnController>();
    throw Exception(
        QStringLiteral("TRowfarerSessionObjectFactory.NewItemMapSourceColumnController Error SourceType: ") +
        sourceType);
}

std::unique_ptr<TTableItemMapDestColumnController>
TConvertWizardFactory::NewItemMapDestColumnController(const QString& destType) const {
    if (destType == QLatin1String("TableSet"))
        return std::make_unique<TTableItemMapDestColumnController>();
    throw Exception(
        QStringLiteral("TRowfarerSessionObjectFactory.NewItemMapDestColumnController Error DestType: ") +
        destType);
}

std::unique_ptr<TTableItemMapFiledsConfigColumnController>
TConvertWizardFactory::NewItemMapFiledsConfigColumnController(const QString& destType) const {
    // Like the field map controller, this column reads the session factory's show-null-if-column
    // setting when it is built.
    if (destType == QLatin1String("TableSet"))
        return std::make_unique<TTableItemMapFiledsConfigColumnController>(
            FSessionFactory.ShowNullIfColumn());
    throw Exception(
        QStringLiteral(
            "TRowfarerSessionObjectFactory.NewItemMapFiledsConfigColumnController Error DestType: ") +
        destType);
}

std::unique_ptr<TPartUIPackage>
TConvertWizardFactory::NewFieldMapUIPackage(const TConvertTypeOptions& typeOptions) const {
    // Chosen by destination type, not shape: "TableSet" gets an empty base package, and any other
    // destination type, unknown ones included, gets the field map package. `NewFieldMapController`
    // throws for unknown types instead.
    if (typeOptions.DestType == QLatin1String("TableSet"))
        return std::make_unique<TPartUIPackage>();
    return std::make_unique<TFieldMapUIPackage>();
}

std::unique_ptr<TFieldMapController>
TConvertWizardFactory::NewFieldMapController(const TConvertTypeOptions& typeOptions) const {
    std::unique_ptr<TFieldMapController> controller;
    // "Table" gets the table field map, "TableSet" the null controller that maps no fields, and
    // any other type throws with the options' text.
    if (typeOptions.DestType == QLatin1String("Table"))
        controller = std::make_unique<TTableFieldMapController>();
    else if (typeOptions.DestType == QLatin1String("TableSet"))
        controller = std::make_unique<TNullFieldMapController>();
    else
        throw Exception(
            QStringLiteral("TConvertSessionObjectFactory.NewFieldMapController Error ConvertTypeOptions: ") +
            typeOptions.ToText());
    // Set after either branch, so both controller kinds carry the session factory's setting; the
    // throw above leaves the method before this line runs.
    controller->ShowNullIfColumn = FSessionFactory.ShowNullIfColumn();
    return controller;
}

std::unique_ptr<TPartUIPackage>
TConvertWizardFactory::NewPreviewUIPackage(const TConvertTypeOptions& typeOptions) const {
    // Only a single "Table" destination gets a grid preview; every other destination type gets an
    // empty package, matching the null controller of `NewPreviewController`.
    if (typeOptions.DestType == QLatin1String("Table"))
        return std::make_unique<TGridPreviewUIPackage>();
    return std::make_unique<TPartUIPackage>();
}

std::unique_ptr<TPreviewController>
TConvertWizardFactory::NewPreviewController(const TConvertTypeOptions& typeOptions) const {
    if (typeOptions.DestType == QLatin1String("Table"))
        return std::make_unique<TGridPreviewController>();
    return std::make_unique<TNullPreviewController>();
}

std::unique_ptr<TConvertUIPackage>
TConvertWizardFactory::NewConvertUIPackage(const TConvertTypeOptions& typeOptions) {
    // Only many-to-many gets the batch package; every other shape, `None` included, gets the plain
    // package without a shape check. Both receive this factory itself.
    if (typeOptions.Shape() == TSessionShape::ManyToMany)
        return std::make_unique<TBatchConvertUIPackage>(typeOptions, *this);
    return std::make_unique<TConvertUIPackage>(typeOptions, *this);
}

std::unique_ptr<TConvertSessionViewConfiguration>
TConvertWizardFactory::NewViewConfiguration(TConvertSession& session, TConvertUIPackage& package) {
    return std::make_unique<TConvertSessionViewConfiguration>(session, package, *this);
}
