#include "ui/UDBObjectView.h"

#include "db/UDBDictionary.h"
#include "db/UDBLogon.h"
#include "db/UDBObjectFactory.h"
#include "db/UTableInfo.h"
#include "db/UUniSqlExecutor.h"
#include "platform/UUserPrompt.h"
#include "table/UTableCreator.h"
#include "ui/UCreateTableDlg.h"
#include "ui/UNewTableCreator.h"

#include <algorithm>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QTreeWidget>

namespace {
const QString kTables = QStringLiteral("Tables");
const QString kViews = QStringLiteral("Views");

QIcon Picture(int picture) {
    QStyle* style = QApplication::style();
    switch (picture) {
    case TDBObjectView::picDatabase:
        return style->standardIcon(QStyle::SP_DriveHDIcon);
    case TDBObjectView::picTables:
    case TDBObjectView::picViews:
        return style->standardIcon(QStyle::SP_DirIcon);
    case TDBObjectView::picTable:
        return style->standardIcon(QStyle::SP_FileIcon);
    default:
        return style->standardIcon(QStyle::SP_FileLinkIcon);
    }
}

// Keeps the cursor an hourglass while it lives.
struct TWaitCursor {
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};
} // namespace

TDBObjectView::TDBObjectView(QObject* parent) : QObject(parent), FExecutor(std::make_unique<TUniSqlExecutor>()) {
    FStructDialog = std::make_unique<TCreateTableDlg>();
    FStructDialog->SetReadOnly(true);
}

TDBObjectView::~TDBObjectView() = default;

void TDBObjectView::SetControls(QTreeWidget* tree, QLabel* schemaLabel, QComboBox* schemas, QMenu* popup) {
    FTree = tree;
    FSchemaLabel = schemaLabel;
    FSchemas = schemas;
    FPopup = popup;
    FTree->setHeaderHidden(true);
    FTree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FTree, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (QTreeWidgetItem* item = FTree->itemAt(at))
            FTree->setCurrentItem(item);
        FPopup->exec(FTree->viewport()->mapToGlobal(at));
    });
    connect(FTree, &QTreeWidget::itemSelectionChanged, this, &TDBObjectView::SelectionChanged);
    connect(FTree, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (FDatabase && OnViewTableData)
            OnViewTableData();
    });
    connect(FSchemas, &QComboBox::currentTextChanged, this, [this](const QString& schema) {
        if (!FFilling && FDatabase)
            SchemaChanged(schema);
    });
}

void TDBObjectView::MakeMenuItems() {
    if (FRefresh)
        return;
    QAction* first = FPopup->actions().isEmpty() ? nullptr : FPopup->actions().constFirst();
    auto make = [&](const QString& caption, const QString& hint, auto slot) {
        auto* action = new QAction(caption, FPopup);
        action->setStatusTip(hint);
        action->setToolTip(hint);
        connect(action, &QAction::triggered, this, slot);
        FPopup->insertAction(first, action);
        return action;
    };
    FRefresh = make(QStringLiteral("Refresh"), QStringLiteral("Refresh Object Tree"), &TDBObjectView::RefreshTree);
    FCreateTable = make(QStringLiteral("Create Table"), QStringLiteral("Create New Table"), &TDBObjectView::CreateTable);
    FDropTable = make(QStringLiteral("Drop Table"), QStringLiteral("Drop Table"), &TDBObjectView::DropTable);
    FViewStruct = make(QStringLiteral("View Table Struct"), QStringLiteral("View Table Struct"),
                       &TDBObjectView::ViewTableStruct);
    FViewData = make(QStringLiteral("View Table Data"), QStringLiteral("View Table Data"), [this] {
        if (OnViewTableData)
            OnViewTableData();
    });
    if (first)
        FPopup->insertSeparator(first);
}

void TDBObjectView::EnableMenuItems(bool enabled) {
    for (QAction* action : {FRefresh, FCreateTable, FDropTable, FViewStruct, FViewData})
        if (action)
            action->setEnabled(enabled);
}

void TDBObjectView::BindDatabase(TDBObjectFactory* database) {
    FDatabase = database;
    FDictionary = database ? database->Dictionary() : nullptr;
    FExecutor->SetConnection(database ? database->Connection() : nullptr);
    FillSchemas();
    BuildTree();
    RefreshTree();
    EnableMenuItems(true);
}

void TDBObjectView::FillSchemas() {
    FFilling = true;
    FSchemas->clear();
    const bool hasSchemas = FDictionary && FDictionary->HasSchemas();
    FSchemaLabel->setVisible(hasSchemas);
    FSchemas->setVisible(hasSchemas);
    if (hasSchemas) {
        FSchemas->addItems(FDictionary->GetSchemas());
        FSchemas->setCurrentIndex(FSchemas->findText(FDictionary->GetDefaultSchema()));
        FSchemas->setEnabled(true);
        FDictionary->CurrentSchema = FSchemas->currentText();
    }
    FFilling = false;
}

void TDBObjectView::BuildTree() {
    MakeMenuItems();
    FTree->clear();
    if (!FDictionary)
        return;
    auto* root = new QTreeWidgetItem(FTree, {FDictionary->GetDatabaseName()});
    root->setIcon(0, Picture(picDatabase));
    // A file database's name is its whole path, often wider than the tree.
    root->setToolTip(0, root->text(0));
    auto* tables = new QTreeWidgetItem(root, {kTables});
    tables->setIcon(0, Picture(picTables));
    tables->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    auto* views = new QTreeWidgetItem(root, {kViews});
    views->setIcon(0, Picture(picViews));
    views->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
}

QTreeWidgetItem* TDBObjectView::Folder(const QString& text) const {
    QTreeWidgetItem* root = FTree->topLevelItemCount() > 0 ? FTree->topLevelItem(0) : nullptr;
    if (!root)
        return nullptr;
    for (int i = 0; i < root->childCount(); ++i)
        if (root->child(i)->text(0) == text)
            return root->child(i);
    return nullptr;
}

void TDBObjectView::RefreshTree() {
    if (!FDictionary)
        return;
    TWaitCursor wait;
    const QString schema = GetSchema();
    const struct {
        const QString& Folder;
        bool Tables;
        int Picture;
    } parts[] = {{kTables, true, picTable}, {kViews, false, picView}};
    for (const auto& part : parts) {
        QTreeWidgetItem* folder = Folder(part.Folder);
        if (!folder)
            continue;
        qDeleteAll(folder->takeChildren());
        QStringList names = part.Tables ? FDictionary->GetTables(schema) : FDictionary->GetViews(schema);
        // By name, as a person looks for a table; the catalogue's own order differs between databases.
        std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
            const int c = a.compare(b, Qt::CaseInsensitive);
            return c != 0 ? c < 0 : a < b;
        });
        for (const QString& name : names) {
            auto* item = new QTreeWidgetItem(folder, {name});
            item->setIcon(0, Picture(part.Picture));
        }
    }
    FTree->expandAll();
    FTree->scrollToTop();
}

void TDBObjectView::ClearTree() {
    FFilling = true;
    FSchemas->clear();
    FFilling = false;
    FTree->clear();
    EnableMenuItems(false);
}

QString TDBObjectView::GetSchema() const {
    if (!FSchemas || FSchemas->isHidden())
        return {};
    return FSchemas->currentText();
}

QString TDBObjectView::GetSelectedTable() const {
    QTreeWidgetItem* item = FTree ? FTree->currentItem() : nullptr;
    if (!item || !item->isSelected() || !item->parent() || !item->parent()->parent())
        return {};
    return item->parent()->text(0) == kTables ? item->text(0) : QString();
}

QString TDBObjectView::GetSelectedObject() const {
    QTreeWidgetItem* item = FTree ? FTree->currentItem() : nullptr;
    if (!item || !item->isSelected() || !item->parent() || !item->parent()->parent())
        return {};
    return item->text(0);
}

void TDBObjectView::SchemaChanged(const QString& schema) {
    if (QTreeWidgetItem* root = FTree->topLevelItemCount() > 0 ? FTree->topLevelItem(0) : nullptr) {
        root->setText(0, schema);
        root->setToolTip(0, schema);
    }
    FDatabase->Logon()->ChangeDatabase(schema);
    RefreshTree();
    FDictionary->CurrentSchema = schema;
}

void TDBObjectView::SelectionChanged() {
    const QString table = GetSelectedTable();
    if (FDropTable)
        FDropTable->setEnabled(!table.isEmpty());
    if (FViewStruct)
        FViewStruct->setEnabled(!table.isEmpty());
}

void TDBObjectView::CreateTable() {
    if (!FDatabase)
        return;
    TNewTableCreator creator;
    creator.Execute(FDatabase);
    RefreshTree();
}

void TDBObjectView::DropTable() {
    const QString table = GetSelectedTable();
    if (table.isEmpty()) {
        TUserPrompt::ShowMessage(QStringLiteral("Please select a table."));
        return;
    }
    if (!TUserPrompt::Confirm(QStringLiteral("Drop table ") + table + QStringLiteral("?")))
        return;
    // The names are quoted exactly by the dialect: a table named "x]; drop table y" drops only itself.
    FExecutor->Execute(FDictionary->GetDropTableSql(GetSchema(), table));
    RefreshTree();
}

void TDBObjectView::ViewTableStruct() {
    const QString table = GetSelectedTable();
    if (table.isEmpty()) {
        TUserPrompt::ShowMessage(QStringLiteral("Please select a table."));
        return;
    }
    std::unique_ptr<TTableInfo> info = FDictionary->GetTableInfo(GetSchema(), table);
    std::unique_ptr<TTableCreator> creator = TTableCreator::ForDBType(FDatabase->DBType());
    FStructDialog->SetCreator(creator.get());
    FStructDialog->SetDictionary(FDictionary);
    FStructDialog->ShowForTableInfo(*info);
    FStructDialog->SetCreator(nullptr);
}
