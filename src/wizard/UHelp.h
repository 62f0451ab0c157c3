#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class QWidget;

// Hands a file or a web page to the program the desktop opens it with (the browser for the manual).
// Tests install a handler to see what would be opened without starting anything.
class TSystemOpener {
public:
    // True when a program took the address.
    using THandler = std::function<bool(const QUrl& url)>;
    // False when the desktop has no program for it (a server without a browser, say).
    static bool Open(const QUrl& url);
    static void SetHandler(THandler handler);
    static const THandler& Handler();
};

// Installs an opener while the scope lives (tests).
class TSystemOpenerScope {
public:
    explicit TSystemOpenerScope(TSystemOpener::THandler handler);
    ~TSystemOpenerScope();
    TSystemOpenerScope(const TSystemOpenerScope&) = delete;
    TSystemOpenerScope& operator=(const TSystemOpenerScope&) = delete;

private:
    TSystemOpener::THandler FPrevious;
};

// The manual and its topics. A topic is a page of the manual and an anchor on it
// ("logon.html#sql-server"). Help buttons and the F1 key of every window open the topic of the
// window, or of the part of it that has the focus.
//
// Where "Help.chm" lies beside the program (Windows installations that ship one), it is opened
// instead. Otherwise the HTML manual is looked for, in this order: the folder "manual" beside the
// program (Windows), "../share/brindlewick/manual" from the program's folder (Linux and the other
// Unix systems), and, for the running program, the build tree's manual, so that a program run from
// its build folder finds it.
class THelp {
public:
    // The topics of the windows.
    static inline const QString MainWindow = QStringLiteral("main-window.html#main-window");
    static inline const QString ObjectTree = QStringLiteral("main-window.html#object-tree");
    static inline const QString DataView = QStringLiteral("main-window.html#data-view");
    static inline const QString SqlEditor = QStringLiteral("main-window.html#sql-editor");
    static inline const QString CreateTable = QStringLiteral("main-window.html#create-table");
    static inline const QString DatabaseInfo = QStringLiteral("main-window.html#database-info");
    static inline const QString LogWindow = QStringLiteral("main-window.html#log");
    static inline const QString LogonWindow = QStringLiteral("logon.html#logon-window");
    static inline const QString SqlServerLogon = QStringLiteral("logon.html#sql-server");
    static inline const QString SqliteLogon = QStringLiteral("logon.html#sqlite");
    static inline const QString BatchFile = QStringLiteral("tasks.html#batch-files");
    static inline const QString TaskList = QStringLiteral("tasks.html#task-list");
    static inline const QString TaskWizard = QStringLiteral("tasks.html#task-wizard");
    static inline const QString Contents = QStringLiteral("index.html");

    // The topic of the copy wizard's page whose window is named `pageName` ("SetTableDlg"); the
    // wizard's overview for a name it does not know.
    static QString WizardPageTopic(const QString& pageName);

    // Opens `topic`: "Help.chm" when it exists, else the manual's page at the topic's anchor; when
    // neither is installed, a message says where the manual was looked for. `programFolder` is the
    // program's folder (tests give another); empty: the running program's.
    static void Show(const QString& topic, const QString& programFolder = {});
    // The address `topic` opens in the HTML manual; empty when no manual is found.
    static QUrl TopicUrl(const QString& topic, const QString& programFolder = {});
    // The folder of the HTML manual (with its "index.html"); empty when none is found.
    static QString ManualFolder(const QString& programFolder = {});
    // The folders the manual is looked for in, in order.
    static QStringList ManualFolders(const QString& programFolder = {});

    // Gives `widget` its topic. With `f1Key`, F1 pressed anywhere in `widget` opens the topic of the
    // focused part (the nearest widget up from it that has a topic), else `widget`'s.
    static void SetTopic(QWidget* widget, const QString& topic, bool f1Key = true);
    static QString TopicOf(const QWidget* widget);
    // The topic F1 opens in `window`: the one nearest the focused widget, else the window's own.
    static QString CurrentTopic(const QWidget* window);
};
