#include "wizard/UQuerySourceController.h"

#include "platform/UUserPrompt.h"
#include "session/UQuerySourceOptions.h"
#include "session/USourceQueryOptions.h"

#include <QPlainTextEdit>
#include <QPushButton>

void TSourceQueryUIPackage::Bind(QWidget* window) {
    TPartUIPackage::Bind(window);
    edtSql = Require<QPlainTextEdit>(window, QStringLiteral("edtSql"));
    btnGetFields = Optional<QPushButton>(window, QStringLiteral("btnGetFields"));
    btnRun = Optional<QPushButton>(window, QStringLiteral("btnRun"));
}

void TQuerySourceUIPackage::Bind(QWidget* window) {
    TPartUIPackage::Bind(window);
    Query.Bind(window);
}

std::function<void(const QString& sql)>& TSourceQueryView::RunSqlHandler() {
    static std::function<void(const QString& sql)> handler;
    return handler;
}

TSourceQueryView::TSourceQueryView(TSourceQueryUIPackage& package) : Package(package) {
    ConnectEvent(Package.btnGetFields, &QPushButton::clicked, QStringLiteral("OnClick"),
                 [this] { DoChange(Package.btnGetFields); });
    ConnectEvent(Package.btnRun, &QPushButton::clicked, QStringLiteral("OnClick"), [this] {
        const QString sql = SqlText().trimmed();
        if (!sql.isEmpty() && RunSqlHandler())
            RunSqlHandler()(sql);
    });
}

QString TSourceQueryView::SqlText() const {
    // The editor keeps LF; the session file's encoding and the comparison with a loaded session
    // expect CR LF.
    return Package.edtSql->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

void TSourceQueryView::SetSqlText(const QString& sql) {
    Package.edtSql->setPlainText(sql);
}

bool TSourceQueryView::IsValid() {
    if (SqlText().trimmed().isEmpty()) {
        TUserPrompt::ShowMessage(QStringLiteral("Please input query."));
        Package.edtSql->setFocus();
        return false;
    }
    return true;
}

TSourceQueryOptions* TSourceQueryController::QueryOptions() const {
    return dynamic_cast<TSourceQueryOptions*>(Options());
}

TSourceQueryView* TSourceQueryController::QueryView() const {
    return static_cast<TSourceQueryView*>(View());
}

void TSourceQueryController::CreateView(TUIPackage* package) {
    SetView(std::make_unique<TSourceQueryView>(*static_cast<TSourceQueryUIPackage*>(package)));
}

void TSourceQueryController::StoreViewToOptions() {
    if (TSourceQueryOptions* options = QueryOptions())
        options->Sql = QueryView()->SqlText();
}

void TSourceQueryController::LoadOptionsToView() {
    if (TSourceQueryOptions* options = QueryOptions()) {
        TSuspendEvents suspend(View());
        QueryView()->SetSqlText(options->Sql);
    }
}

void TSourceQueryController::CommitPendingEdits() {
    TSourceQueryOptions* options = QueryOptions();
    if (options && options->Sql != QueryView()->SqlText())
        ViewChanged(nullptr);
}

TQuerySourceController::TQuerySourceController()
    : FQuery(static_cast<TSourceQueryController*>(
          AddSubController(std::make_unique<TSourceQueryController>()))) {}

TQuerySourceOptions* TQuerySourceController::QuerySourceOptions() const {
    return dynamic_cast<TQuerySourceOptions*>(Options());
}

void TQuerySourceController::SetOptions(TDataConvertModel* options) {
    TSourceController::SetOptions(options);
    if (TQuerySourceOptions* query = QuerySourceOptions())
        FQuery->SetOptions(query->Query());
}

void TQuerySourceController::InitUI() {
    auto* package = static_cast<TQuerySourceUIPackage*>(UIPackage());
    FQuery->SetType = SetType;
    FQuery->SetUIPackage(&package->Query);
    FQuery->OnChange = [this](TDataConvertController*) {
        // Show Data reads the statement again, also when its text did not change.
        FRefreshed = false;
        StoreViewToOptions();
        NotifyChange(nullptr);
    };
}

void TQuerySourceController::StoreViewToOptions() {
    TQuerySourceOptions* options = QuerySourceOptions();
    if (!options)
        return;
    FQuery->StoreViewToOptions();
    if (FRefreshed && options->Query()->Sql == FRefreshedFor && !options->AllColumnNames.isEmpty())
        return;
    FRefreshedFor = options->Query()->Sql;
    FRefreshed = true;
    options->Refresh();
}
