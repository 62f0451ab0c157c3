#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class TCreateTableDlg;
class TDBDictionary;
class TDBObjectFactory;
class TUniSqlExecutor;

// Drives one object tree of the main window: the tree control, the schema label and drop-down and the
// tree's popup menu (it neither makes nor owns them). The tree shows the database (or the chosen
// schema) with the folders "Tables" and "Views"; the popup offers Refresh, Create Table, Drop Table,
// View Table Struct and View Table Data in front of the items the main window put there.
class TDBObjectView : public QObject {
    Q_OBJECT
public:
    // Node pictures of the tree.
    enum TPicture { picDatabase = 0, picTables = 1, picViews = 2, picTable = 3, picView = 4 };

    explicit TDBObjectView(QObject* parent = nullptr);
    ~TDBObjectView() override;

    // The controls, set by the owner once.
    void SetControls(QTreeWidget* tree, QLabel* schemaLabel, QComboBox* schemas, QMenu* popup);
    // Called when the person asks to see a table's or view's data (menu item, double click).
    std::function<void()> OnViewTableData;

    // Takes the database object and its catalogue, binds the SQL executor to the database's connection,
    // fills the schema list, builds the tree, refreshes it and enables the five menu items.
    void BindDatabase(TDBObjectFactory* database);
    // Empties the schema list and the tree and disables the five menu items.
    void ClearTree();
    // Reloads the tables and views of the current schema.
    void RefreshTree();
    // The schema drop-down's text (empty when it is hidden or nothing is chosen).
    QString GetSchema() const;
    // The selected node's text when a table is selected; else empty.
    QString GetSelectedTable() const;
    // The selected node's text when a table or a view is selected; else empty.
    QString GetSelectedObject() const;

    // The popup's items (tests and the owner): null before the first `BindDatabase`.
    QAction* RefreshAction() const { return FRefresh; }
    QAction* CreateTableAction() const { return FCreateTable; }
    QAction* DropTableAction() const { return FDropTable; }
    QAction* ViewStructAction() const { return FViewStruct; }
    QAction* ViewDataAction() const { return FViewData; }
    TDBObjectFactory* Database() const { return FDatabase; }

    // The commands of the popup.
    void CreateTable();
    void DropTable();
    void ViewTableStruct();

private:
    void FillSchemas();
    void BuildTree();
    void SchemaChanged(const QString& schema);
    void SelectionChanged();
    void MakeMenuItems();
    void EnableMenuItems(bool enabled);
    QTreeWidgetItem* Folder(const QString& text) const;

    QTreeWidget* FTree = nullptr;      // not owned
    QLabel* FSchemaLabel = nullptr;    // not owned
    QComboBox* FSchemas = nullptr;     // not owned
    QMenu* FPopup = nullptr;           // not owned
    TDBObjectFactory* FDatabase = nullptr; // not owned
    TDBDictionary* FDictionary = nullptr;  // not owned
    std::unique_ptr<TUniSqlExecutor> FExecutor;
    std::unique_ptr<TCreateTableDlg> FStructDialog;
    QAction* FRefresh = nullptr;
    QAction* FCreateTable = nullptr;
    QAction* FDropTable = nullptr;
    QAction* FViewStruct = nullptr;
    QAction* FViewData = nullptr;
    bool FFilling = false;
};
