#pragma once

#include <QString>
#include <memory>

class TConvertSession;
class TConvertSessionObjectFactory;
class TConvertSessionViewConfiguration;
class TConvertTypeOptions;
class TConvertUIPackage;
class TDataConvertController;
class TDestController;
class TFieldMapController;
class TItemMapController;
class TPartUIPackage;
class TPreviewController;
class TSourceController;
class TSourceUIPackage;
class TTableItemMapDestColumnController;
class TTableItemMapFiledsConfigColumnController;
class TTableItemMapSourceColumnController;
class TConvertSessionExecuteController;
class TWizardDlg;

// Makes the wizard's pieces for a session kind: the page windows, the UI packages and the
// controllers. The classes of the sources and destinations come from the session object factory's
// class tables (by type and role) and are created by name through the class registry, into which
// `RegisterWizardClasses` enters this layer's classes; the shapes (one to one, many to one, many to
// many) decide the rest, as the session object factory does for the option objects. Every failure
// is raised with the texts of the session object factory.
class TConvertWizardFactory {
public:
    explicit TConvertWizardFactory(TConvertSessionObjectFactory& sessionFactory);

    TConvertSessionObjectFactory& SessionFactory() const { return FSessionFactory; }

    // Enters the packages and controllers of the class tables into the class registry; runs once.
    static void RegisterWizardClasses();

    // The page window of `dialogType` ("Source", "SourceSet", "Dest", "DestSet", "Summary",
    // "Convert") for `itemType`; any other pair raises "Error ItemType/DlgType: " + item type + "/"
    // + dialog type.
    std::unique_ptr<TWizardDlg> NewDialog(const QString& itemType, const QString& dialogType) const;

    std::unique_ptr<TSourceUIPackage> NewSourceUIPackage(const QString& sourceType) const;
    std::unique_ptr<TSourceController> NewSourceController(const QString& sourceType) const;
    std::unique_ptr<TSourceUIPackage> NewSourceSetChoiceUIPackage(const QString& sourceType) const;
    std::unique_ptr<TSourceController> NewSourceSetChoiceController(const QString& sourceType) const;
    std::unique_ptr<TPartUIPackage> NewDestUIPackage(const QString& destType) const;
    std::unique_ptr<TDestController> NewDestController(const QString& destType) const;
    std::unique_ptr<TPartUIPackage> NewDestSetContainUIPackage(const QString& destType) const;
    std::unique_ptr<TDestController> NewDestSetContainController(const QString& destType) const;

    std::unique_ptr<TPartUIPackage> NewSourceAreaUIPackage(const TConvertTypeOptions& typeOptions) const;
    std::unique_ptr<TPartUIPackage> NewDestAreaUIPackage(const TConvertTypeOptions& typeOptions) const;
    std::unique_ptr<TSourceController> NewSourceSetController(const TConvertTypeOptions& typeOptions) const;
    std::unique_ptr<TDestController> NewDestSetController(const TConvertTypeOptions& typeOptions) const;
    std::unique_ptr<TPartUIPackage> NewExecuteUIPackage(const TConvertTypeOptions& typeOptions) const;
    std::unique_ptr<TConvertSessionExecuteController>
    NewExcuteController(const TConvertTypeOptions& typeOptions) const;
    std::unique_ptr<TPartUIPackage> NewItemMapUIPackage(const TConvertTypeOptions& typeOptions) const;
    // Null for a type pair without a shape.
    std::unique_ptr<TItemMapController> NewItemMapController(const TConvertTypeOptions& typeOptions) const;
    std::unique_ptr<TTableItemMapSourceColumnController>
    NewItemMapSourceColumnController(const QString& sourceType) const;
    std::unique_ptr<TTableItemMapDestColumnController>
    NewItemMapDestColumnController(const QString& destType) const;
    std::unique_ptr<TTableItemMapFiledsConfigColumnController>
    NewItemMapFiledsConfigColumnController(const QString& destType) const;
    std::unique_ptr<TPartUIPackage> NewFieldMapUIPackage(const TConvertTypeOptions& typeOptions) const;
    std::unique_ptr<TFieldMapController> NewFieldMapController(const TConvertTypeOptions& typeOptions) const;
    std::unique_ptr<TPartUIPackage> NewPreviewUIPackage(const TConvertTypeOptions& typeOptions) const;
    std::unique_ptr<TPreviewController> NewPreviewController(const TConvertTypeOptions& typeOptions) const;
    std::unique_ptr<TConvertUIPackage> NewConvertUIPackage(const TConvertTypeOptions& typeOptions);
    std::unique_ptr<TConvertSessionViewConfiguration> NewViewConfiguration(TConvertSession& session,
                                                                           TConvertUIPackage& package);

private:
    TConvertSessionObjectFactory& FSessionFactory;
};
