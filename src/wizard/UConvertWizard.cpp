#include "wizard/UConvertWizard.h"

#include "core/UExceptions.h"
#include "log/ULog.h"
#include "session/UConvertGlobalStore.h"
#include "session/UConvertSession.h"
#include "session/UConvertSessionObjectFactory.h"
#include "session/UDestOptions.h"
#include "session/UDestSetOptions.h"
#include "session/USessionSaver.h"
#include "session/USourceSetOptions.h"
#include "wizard/UConvertDlg.h"
#include "wizard/UConvertSessionExecuteController.h"
#include "wizard/UConvertSessionSaveLoadAgent.h"
#include "wizard/UConvertSessionViewConfiguration.h"
#include "wizard/UConvertUIPackage.h"
#include "wizard/UConvertWizardFactory.h"
#include "wizard/UFieldMapController.h"
#include "wizard/UItemMapDlg.h"
#include "wizard/UNToNItemMapController.h"
#include "wizard/USessionSaveDlg.h"
#include "wizard/USourceSetController.h"
#include "wizard/UTableDestController.h"
#include "wizard/UWizardDlg.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QPushButton>
#include <QWindow>

namespace {
TConvertSessionObjectFactory& ApplicationFactory() {
    auto* factory = dynamic_cast<TConvertSessionObjectFactory*>(UConvertGlobalStore::SessionObjectFactory);
    if (!factory)
        throw Exception(QStringLiteral("The session object factory is not set."));
    return *factory;
}
} // namespace

TConvertWizard::TConvertWizard(const TConvertTypeOptions& typeOptions, TConvertSessionObjectFactory* factory)
    : FFactory(std::make_unique<TConvertWizardFactory>(factory ? *factory : ApplicationFactory())) {
    FTypeOptions.CopyFrom(typeOptions);
}

TConvertWizard::~TConvertWizard() {
    // The controllers hold the package's controls and the session's options; the package holds the
    // pages' controls.
    FConfiguration.reset();
    FPackage.reset();
    FSession.reset();
    for (auto& page : FPages)
        page->OnClosing = nullptr;
    FPages.clear();
}

std::unique_ptr<TConvertWizard> TConvertWizard::Create(const TConvertTypeOptions& typeOptions,
                                                       TConvertSessionObjectFactory* factory) {
    switch (typeOptions.Shape()) {
    case TSessionShape::OneToOne:
        return std::make_unique<T1To1Wizard>(typeOptions, factory);
    case TSessionShape::ManyToOne:
        return std::make_unique<TNTo1Wizard>(typeOptions, factory);
    case TSessionShape::ManyToMany:
        return std::make_unique<TNToNWizard>(typeOptions, factory);
    case TSessionShape::None:
        break;
    }
    throw Exception(
        TConvertSessionObjectFactory::ShapeErrorText(QStringLiteral("NewConvertUIPackage"), typeOptions));
}

void TConvertWizard::RunNew(const QString& convertType, QWidget* parent) {
    TDataConvertView::Guard([&] {
        TSessionSaveDlg::InstallDefault();
        std::unique_ptr<TConvertWizard> wizard = Create(TConvertTypeOptions::FromConvertType(convertType));
        wizard->SetParentWindow(parent);
        wizard->Run();
    });
}

TConvertTypeOptions TConvertWizard::TypeOptionsOfFile(const QString& fileName,
                                                      TConvertSessionObjectFactory& factory) {
    if (std::unique_ptr<TConvertTypeOptions> read = TConvertSessionObjectFactory::ReadTypeOptions(fileName)) {
        TConvertTypeOptions type;
        type.CopyFrom(*read);
        return type;
    }
    const QString convertType = factory.GetConvertTypeForExt(QLatin1Char('.') + QFileInfo(fileName).suffix());
    return convertType.isEmpty() ? TConvertTypeOptions() : TConvertTypeOptions::FromConvertType(convertType);
}

void TConvertWizard::RunSessionFile(const QString& fileName, const QString& convertType, QWidget* parent) {
    TDataConvertView::Guard([&] {
        TSessionSaveDlg::InstallDefault();
        TConvertTypeOptions type = TypeOptionsOfFile(fileName, ApplicationFactory());
        if (type.ConvertType.isEmpty() && !convertType.isEmpty())
            type = TConvertTypeOptions::FromConvertType(convertType);
        std::unique_ptr<TConvertWizard> wizard = Create(type);
        wizard->SetParentWindow(parent);
        wizard->LoadSessionFile(fileName);
    });
}

void TConvertWizard::Construct() {
    const bool manyToMany = FTypeOptions.Shape() == TSessionShape::ManyToMany;
    // 1. The pages.
    CreateSourcePages();
    FTargetPage = AddPage(Factory().NewDialog(FTypeOptions.DestType, manyToMany ? QStringLiteral("DestSet")
                                                                                : QStringLiteral("Dest")));
    FTargetPage->OnNext = [this] { TargetNext(); };
    CreateMapPages();
    FSummaryPage = static_cast<TSummaryDlg*>(
        AddPage(Factory().NewDialog(FTypeOptions.DestType, QStringLiteral("Summary"))));
    FSummaryPage->OnNext = [this] { RunConvert(); };
    FConvertPage = static_cast<TConvertDlg*>(
        AddPage(Factory().NewDialog(FTypeOptions.SourceType, QStringLiteral("Convert"))));
    // 2. and 3. The UI package, bound to the pages.
    FPackage = Factory().NewConvertUIPackage(FTypeOptions);
    BeforeBindPages();
    BindPages();
    // 4. The session.
    FSession = Factory().SessionFactory().CreateSession(FTypeOptions);
    AfterSessionCreated();
    // 5. The controllers.
    FConfiguration = Factory().NewViewConfiguration(*FSession, *FPackage);
    WireConvertPage();
    // 6. The steps.
    FillStepList();
    for (size_t i = 0; i < FPages.size(); ++i)
        FPages[i]->SetStepList(FSteps, int(i));
    FPages.front()->SetFirstPage(true);
}

TWizardDlg* TConvertWizard::AddPage(std::unique_ptr<TWizardDlg> page) {
    TWizardDlg* raw = page.get();
    raw->OnBack = [this, raw] { GoBack(raw); };
    raw->OnClosing = [this, raw] { PageClosing(raw); };
    FPages.push_back(std::move(page));
    return raw;
}

void TConvertWizard::WireConvertPage() {
    FConvertPage->OnStop = [this] {
        FConfiguration->Execute()->Stop();
        FConvertPage->CloseButton()->setEnabled(true);
    };
    FConvertPage->OnSaveSession = [this] { FConfiguration->Agent().SaveAs(); };
    FConvertPage->OnCanClose = [this](bool& canClose) { canClose = FConfiguration->Agent().SaveIfChanged(); };
    FConvertPage->OnView = [this] { FConfiguration->Target()->ShowTargetData(); };
}

std::vector<TWizardDlg*> TConvertWizard::Pages() const {
    std::vector<TWizardDlg*> pages;
    for (const auto& page : FPages)
        pages.push_back(page.get());
    return pages;
}

TWizardDlg* TConvertWizard::CurrentPage() const {
    for (const auto& page : FPages)
        if (page->isVisible())
            return page.get();
    return nullptr;
}

void TConvertWizard::ShowFirst(TWizardDlg* page) {
    FFinished = false;
    page->show();
    page->raise();
    page->activateWindow();
}

void TConvertWizard::Start() {
    ShowFirst(FPages.front().get());
}

void TConvertWizard::Run() {
    Start();
    WaitUntilFinished();
}

void TConvertWizard::OpenSessionFile(const QString& fileName) {
    TLog::Global().Info(QStringLiteral("Load session file: ") + fileName);
    FConfiguration->Agent().Load(fileName);
    ShowLoadedSession();
}

void TConvertWizard::LoadSessionFile(const QString& fileName) {
    OpenSessionFile(fileName);
    WaitUntilFinished();
}

void TConvertWizard::ShowLoadedSession() {
    FSummaryPage->ShowSummary(*FSession);
    ShowFirst(FSummaryPage);
}

void TConvertWizard::WaitUntilFinished() {
    if (FFinished)
        return;
    QEventLoop loop;
    FOnFinished = [&loop] { loop.quit(); };
    loop.exec();
    FOnFinished = nullptr;
}

void TConvertWizard::CloseAll() {
    for (const auto& page : FPages)
        if (page->isVisible()) {
            page->CloseQuietly();
            return;
        }
    PageClosing(nullptr);
}

void TConvertWizard::SetParentWindow(QWidget* parent) {
    // The owner becomes the pages' transient parent rather than their QObject parent: a QObject
    // parent would delete the pages the wizard owns when it goes first.
    QWidget* owner = parent ? parent->window() : nullptr;
    if (!owner || !owner->windowHandle())
        return;
    for (const auto& page : FPages) {
        page->winId();
        if (QWindow* window = page->windowHandle())
            window->setTransientParent(owner->windowHandle());
    }
}

void TConvertWizard::PageClosing(TWizardDlg* closed) {
    if (FClosing)
        return;
    FClosing = true;
    for (const auto& page : FPages)
        if (page.get() != closed && page->isVisible())
            page->CloseQuietly();
    FClosing = false;
    FFinished = true;
    if (FOnFinished)
        FOnFinished();
}

void TConvertWizard::ShowPage(TWizardDlg* next, TWizardDlg* current) {
    if (current && current->isVisible())
        next->PlaceLike(current);
    next->show();
    next->raise();
    next->activateWindow();
    if (current)
        current->hide();
}

void TConvertWizard::GoBack(TWizardDlg* page) {
    for (size_t i = 1; i < FPages.size(); ++i)
        if (FPages[i].get() == page) {
            ShowPage(FPages[i - 1].get(), page);
            return;
        }
}

void TConvertWizard::SourceNext() {
    TSourceController* source = FConfiguration->Source();
    if (!source->Validate())
        return;
    // A query typed but not shown yet: the target page maps the columns of what the page shows.
    source->CommitPendingEdits();
    ShowPage(FTargetPage, FSourcePage);
}

void TConvertWizard::SourceSetNext() {
    auto* set = dynamic_cast<TNItemSourceSetController*>(FConfiguration->Source());
    if (!set)
        return;
    set->CommitItems();
    if (!set->Validate())
        return;
    FSession->SourceSet()->SelectItem(0);
    set->Commit();
    ShowPage(FTargetPage, FSourcePage);
}

bool TConvertWizard::ValidateTarget() {
    if (!FConfiguration->Target()->Validate() || !FConfiguration->FieldMap()->Validate())
        return false;
    FConfiguration->FieldMap()->Commit();
    return true;
}

void TConvertWizard::MapNext() {
    if (FConfiguration->ItemMap()->Validate())
        ShowSummaryFrom(FMapPage);
}

void TConvertWizard::ShowSummaryFrom(TWizardDlg* current) {
    // The summary tells what a run would do, so it reads the options as the run will have them: a
    // choice the person left at its default is stored only when the pages are saved.
    TDataConvertView::Guard([&] { FConfiguration->FormMapper().SaveAll(); });
    FSummaryPage->ShowSummary(*FSession);
    ShowPage(FSummaryPage, current);
}

void TConvertWizard::RunConvert() {
    TConvertSessionFormMapper& mapper = FConfiguration->FormMapper();
    // A session opened at its summary page has not been through the checks of the pages before it:
    // nothing runs with a value a page would refuse.
    if (!mapper.ValidateAll())
        return;
    ShowPage(FConvertPage, FSummaryPage);
    TDataConvertView::Guard([&] {
        mapper.SaveAll();
        FConvertPage->BeginRun();
        FConfiguration->Execute()->Run();
    });
    FConvertPage->EndRun();
    TDataConvertView::Guard([&] { FConfiguration->ItemMap()->RefreshResults(); });
}

T1To1Wizard::T1To1Wizard(const TConvertTypeOptions& typeOptions, TConvertSessionObjectFactory* factory)
    : TConvertWizard(typeOptions, factory) {
    Construct();
}

void T1To1Wizard::CreateSourcePages() {
    FSourcePage = AddPage(Factory().NewDialog(FTypeOptions.SourceType, QStringLiteral("Source")));
    FSourcePage->OnNext = [this] { SourceNext(); };
}

void T1To1Wizard::FillStepList() {
    FSteps = {{QStringLiteral("Source"), QStringLiteral("Open Source")},
              {QStringLiteral("Target"), QStringLiteral("Set Target")},
              {QStringLiteral("Summary"), QStringLiteral("Summary")},
              {QStringLiteral("Convert"), QStringLiteral("Convert Data")}};
}

void T1To1Wizard::BindPages() {
    TConvertUIPackage& package = UIPackage();
    package.SourceArea->Bind(FSourcePage);
    package.TargetArea->Bind(FTargetPage);
    package.FieldMap->Bind(FTargetPage);
    package.RowsSelect->Bind(FSummaryPage);
    package.Misc->Bind(FSummaryPage);
    package.Preview->Bind(FSummaryPage);
    package.Execute->Bind(FConvertPage);
}

void T1To1Wizard::TargetNext() {
    if (ValidateTarget())
        ShowSummaryFrom(FTargetPage);
}

TNTo1Wizard::TNTo1Wizard(const TConvertTypeOptions& typeOptions, TConvertSessionObjectFactory* factory)
    : TConvertWizard(typeOptions, factory) {
    Construct();
}

void TNTo1Wizard::CreateSourcePages() {
    FSourcePage = AddPage(Factory().NewDialog(FTypeOptions.SourceType, QStringLiteral("SourceSet")));
    FSourcePage->OnNext = [this] { SourceSetNext(); };
}

void TNTo1Wizard::FillStepList() {
    FSteps = {{QStringLiteral("Open Source"), QStringLiteral("Open Source Set")},
              {QStringLiteral("Target"), QStringLiteral("Set Target")},
              {QStringLiteral("Summary"), QStringLiteral("Summary")},
              {QStringLiteral("Convert"), QStringLiteral("Convert Data")}};
}

void TNTo1Wizard::BindPages() {
    TConvertUIPackage& package = UIPackage();
    package.SourceArea->Bind(FSourcePage);
    package.TargetArea->Bind(FTargetPage);
    package.FieldMap->Bind(FTargetPage);
    package.RowsSelect->Bind(FSummaryPage);
    package.Misc->Bind(FSummaryPage);
    package.Preview->Bind(FSummaryPage);
    package.Execute->Bind(FConvertPage);
}

void TNTo1Wizard::AfterSessionCreated() {
    if (TDestOptions* dest = Session().DestSet()->Item())
        dest->NTo1Item = true;
}

void TNTo1Wizard::TargetNext() {
    if (ValidateTarget())
        ShowSummaryFrom(FTargetPage);
}

TNToNWizard::TNToNWizard(const TConvertTypeOptions& typeOptions, TConvertSessionObjectFactory* factory)
    : TConvertWizard(typeOptions, factory) {
    Construct();
}

void TNToNWizard::CreateSourcePages() {
    FSourcePage = AddPage(Factory().NewDialog(FTypeOptions.SourceType, QStringLiteral("SourceSet")));
    FSourcePage->OnNext = [this] { SourceSetNext(); };
}

void TNToNWizard::CreateMapPages() {
    FMapPage = AddPage(std::make_unique<TItemMapDlg>());
    FMapPage->OnNext = [this] { MapNext(); };
}

void TNToNWizard::FillStepList() {
    FSteps = {{QStringLiteral("Open Source"), QStringLiteral("Open Source Set")},
              {QStringLiteral("Target"), QStringLiteral("Set Target Set")},
              {QStringLiteral("Map"), QStringLiteral("Map Items")},
              {QStringLiteral("Summary"), QStringLiteral("Summary")},
              {QStringLiteral("Convert"), QStringLiteral("Convert Data")}};
}

void TNToNWizard::BindPages() {
    TConvertUIPackage& package = UIPackage();
    package.SourceArea->Bind(FSourcePage);
    package.TargetArea->Bind(FTargetPage);
    package.FieldMap->Bind(FTargetPage);
    package.ItemMap->Bind(FMapPage);
    package.RowsSelect->Bind(FSummaryPage);
    package.Misc->Bind(FSummaryPage);
    package.Preview->Bind(FSummaryPage);
    package.Execute->Bind(FConvertPage);
    FConvertPage->ViewButton()->setText(QStringLiteral("View Last"));
}

void TNToNWizard::TargetNext() {
    if (ValidateTarget())
        ShowPage(FMapPage, FTargetPage);
}

void RunConvertWizard(const QString& convertType, const QString& sessionFile, QWidget* parent) {
    if (sessionFile.isEmpty())
        TConvertWizard::RunNew(convertType, parent);
    else
        TConvertWizard::RunSessionFile(sessionFile, convertType, parent);
}
