#pragma once

#include "wizard/UTableSourceController.h"

class QPlainTextEdit;
class QPushButton;
class TQuerySourceOptions;
class TSourceQueryOptions;

class TSourceQueryUIPackage : public TPartUIPackage {
    BW_CLASS(TSourceQueryUIPackage)
public:
    QPlainTextEdit* edtSql = nullptr;
    QPushButton* btnGetFields = nullptr; // optional
    QPushButton* btnRun = nullptr;       // optional
    void Bind(QWidget* window) override;
};

// The query of a query source.
class TQuerySourceUIPackage : public TSourceUIPackage {
    BW_CLASS(TQuerySourceUIPackage)
public:
    TSourceQueryUIPackage Query;
    void Bind(QWidget* window) override;
};

// The SQL text of a query source. "Show Data" announces a change; typing alone announces nothing.
class TSourceQueryView : public TDataConvertView {
    BW_CLASS(TSourceQueryView)
public:
    explicit TSourceQueryView(TSourceQueryUIPackage& package);

    // The editor's text with CR LF line breaks, as the session keeps it.
    QString SqlText() const;
    void SetSqlText(const QString& sql);
    // An SQL text of blanks only: "Please input query.".
    bool IsValid() override;

    // Runs the source SQL editor of the main window on the text; installed by the main window.
    static std::function<void(const QString& sql)>& RunSqlHandler();

    TSourceQueryUIPackage& Package;
};

class TSourceQueryController : public TSourceController {
    BW_CLASS(TSourceQueryController)
public:
    TSourceQueryOptions* QueryOptions() const;
    TSourceQueryView* QueryView() const;
    void CreateView(TUIPackage* package) override;
    // `Sql` := the editor's text.
    void StoreViewToOptions() override;
    void LoadOptionsToView() override;
    // A text that differs from `Sql` is stored and announced.
    void CommitPendingEdits() override;
};

// The result of a query as the source item. Storing the SQL refreshes the item's column names and
// sample rows.
class TQuerySourceController : public TSourceController {
    BW_CLASS(TQuerySourceController)
public:
    TQuerySourceController();
    TQuerySourceOptions* QuerySourceOptions() const;
    TSourceQueryController* QueryController() const { return FQuery; }

    void SetOptions(TDataConvertModel* options) override;
    void InitUI() override;
    // Refreshes the item when its statement changed.
    void StoreViewToOptions() override;

private:
    TSourceQueryController* FQuery;
    QString FRefreshedFor;
    bool FRefreshed = false;
};
