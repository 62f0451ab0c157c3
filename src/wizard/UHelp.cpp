#include "wizard/UHelp.h"

#include "platform/UUserPrompt.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace {
TSystemOpener::THandler& OpenerHandler() {
    static TSystemOpener::THandler handler;
    return handler;
}

const char* const kTopicProperty = "bwHelpTopic";
} // namespace

bool TSystemOpener::Open(const QUrl& url) {
    if (OpenerHandler())
        return OpenerHandler()(url);
    return QDesktopServices::openUrl(url);
}

void TSystemOpener::SetHandler(THandler handler) {
    OpenerHandler() = std::move(handler);
}

const TSystemOpener::THandler& TSystemOpener::Handler() {
    return OpenerHandler();
}

TSystemOpenerScope::TSystemOpenerScope(TSystemOpener::THandler handler) : FPrevious(TSystemOpener::Handler()) {
    TSystemOpener::SetHandler(std::move(handler));
}

TSystemOpenerScope::~TSystemOpenerScope() {
    TSystemOpener::SetHandler(std::move(FPrevious));
}

QString THelp::WizardPageTopic(const QString& pageName) {
    static const QHash<QString, QString> topics = {
        {QStringLiteral("OpenTableDlg"), QStringLiteral("wizard.html#open-table")},
        {QStringLiteral("OpenQueryDlg"), QStringLiteral("wizard.html#open-query")},
        {QStringLiteral("SelectSourceDBSchemaDlg"), QStringLiteral("wizard.html#select-source-schema")},
        {QStringLiteral("SetTableDlg"), QStringLiteral("wizard.html#set-table")},
        {QStringLiteral("SelectDestDBSchemaDlg"), QStringLiteral("wizard.html#select-dest-schema")},
        {QStringLiteral("ItemMapDlg"), QStringLiteral("wizard.html#item-map")},
        {QStringLiteral("PreviewSummaryDlg"), QStringLiteral("wizard.html#summary")},
        {QStringLiteral("SimpleSummaryDlg"), QStringLiteral("wizard.html#summary")},
        {QStringLiteral("OutputDlg"), QStringLiteral("wizard.html#run")},
        {QStringLiteral("OutputAllDlg"), QStringLiteral("wizard.html#run")},
    };
    return topics.value(pageName, QStringLiteral("wizard.html"));
}

namespace {
QString ProgramFolderOr(const QString& programFolder) {
    return programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder;
}
} // namespace

QStringList THelp::ManualFolders(const QString& programFolder) {
    const QDir program(ProgramFolderOr(programFolder));
    QStringList folders = {program.filePath(QStringLiteral("manual")),
                           QDir::cleanPath(program.filePath(QStringLiteral("../share/brindlewick/manual")))};
#ifdef BW_MANUAL_BUILD_DIR
    if (programFolder.isEmpty())
        folders << QStringLiteral(BW_MANUAL_BUILD_DIR);
#endif
    return folders;
}

QString THelp::ManualFolder(const QString& programFolder) {
    for (const QString& folder : ManualFolders(programFolder))
        if (QFileInfo::exists(QDir(folder).filePath(QStringLiteral("index.html"))))
            return folder;
    return {};
}

QUrl THelp::TopicUrl(const QString& topic, const QString& programFolder) {
    const QString folder = ManualFolder(programFolder);
    if (folder.isEmpty())
        return {};
    const qsizetype hash = topic.indexOf(QLatin1Char('#'));
    const QString page = hash < 0 ? topic : topic.left(hash);
    QString file = QDir(folder).filePath(page.isEmpty() ? QStringLiteral("index.html") : page);
    // A page the manual lacks falls back to its contents, without the anchor of the missing page.
    const bool found = QFileInfo::exists(file);
    if (!found)
        file = QDir(folder).filePath(QStringLiteral("index.html"));
    QUrl url = QUrl::fromLocalFile(file);
    if (found && hash >= 0)
        url.setFragment(topic.mid(hash + 1));
    return url;
}

void THelp::Show(const QString& topic, const QString& programFolder) {
    const QString chm = QDir(ProgramFolderOr(programFolder)).filePath(QStringLiteral("Help.chm"));
    if (QFileInfo::exists(chm)) {
        TSystemOpener::Open(QUrl::fromLocalFile(chm));
        return;
    }
    const QUrl url = TopicUrl(topic, programFolder);
    if (url.isEmpty()) {
        QStringList folders;
        for (const QString& folder : ManualFolders(programFolder))
            folders << QDir::toNativeSeparators(folder);
        TUserPrompt::ShowMessage(QStringLiteral("The manual is not installed. It was looked for in:\n") +
                                 folders.join(QLatin1Char('\n')));
        return;
    }
    if (!TSystemOpener::Open(url))
        TUserPrompt::ShowMessage(QStringLiteral("No program to show the manual was found on this desktop. "
                                                "Open this page in a web browser:\n") +
                                 QDir::toNativeSeparators(url.toLocalFile()) +
                                 (url.hasFragment() ? QLatin1Char('#') + url.fragment() : QString()));
}

void THelp::SetTopic(QWidget* widget, const QString& topic, bool f1Key) {
    if (!widget)
        return;
    widget->setProperty(kTopicProperty, topic);
    if (!f1Key || widget->findChild<QShortcut*>(QStringLiteral("bwHelpKey"), Qt::FindDirectChildrenOnly))
        return;
    auto* shortcut = new QShortcut(QKeySequence::HelpContents, widget);
    shortcut->setObjectName(QStringLiteral("bwHelpKey"));
    // Only while the focus is inside `widget`, so that an embedded part and its window do not both
    // claim the key.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, widget, [widget] { Show(CurrentTopic(widget)); });
}

QString THelp::TopicOf(const QWidget* widget) {
    return widget ? widget->property(kTopicProperty).toString() : QString();
}

QString THelp::CurrentTopic(const QWidget* window) {
    const QWidget* focus = QApplication::focusWidget();
    if (focus && window && (focus == window || window->isAncestorOf(focus)))
        for (const QWidget* w = focus; w && w != window; w = w->parentWidget())
            if (!TopicOf(w).isEmpty())
                return TopicOf(w);
    return TopicOf(window);
}
