#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QMdiArea;
class QMdiSubWindow;
class QTabBar;
class QWidget;

// The child windows of the main window: each opens maximised in the MDI area, with a tab of the same
// name in the tab strip above them (hidden while there are no children). A tab selects its window; its
// popup closes or renames it. When a child closes, the tab before it is selected (the last one when the
// first closed).
class TMDIFormManager : public QObject {
    Q_OBJECT
public:
    static inline const QString SupportMail = QStringLiteral("support@kestrelo.example");

    explicit TMDIFormManager(QMdiArea* area, QObject* parent = nullptr);
    ~TMDIFormManager() override;

    // Makes a child with `make` and shows it maximised under `caption`. A failure shows the "System
    // Error" box and returns null; the main window stays usable.
    QWidget* AddChild(const std::function<QWidget*()>& make, const QString& caption);
    // Closes every child, from the last to the first; a child that refuses to close (its person
    // cancelled) stops it. True when every child closed.
    bool CloseAll();
    int Count() const;
    QTabBar* TabBar() const { return FTabBar; }
    QMdiArea* Area() const { return FArea; }
    // The children in tab order.
    QList<QWidget*> Children() const;
    QWidget* ActiveChild() const;
    // Renames the tab and window of `child` to `name` as typed, unless it is blank after trimming.
    void Rename(QWidget* child, const QString& name);
    // The Rename dialog for the tab at `index`.
    void RenameWithDialog(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ChildClosed();
    void UpdateTabStrip();
    void TabMenu(const QPoint& at);

    QMdiArea* FArea;     // not owned
    QTabBar* FTabBar = nullptr;
    // The tab position of the child that is closing.
    int FClosingIndex = -1;
};
