/*
 * Keeps scheduled tasks in the user's crontab through the crontab command, "-l" to read the table
 * and "-" to replace it. A task this program writes is two lines: a marker comment holding its
 * fields percent-encoded, and a cron line. That line's command runs the trigger's shell guard,
 * touches a stamp file, runs the program and writes its exit code to a result file. ParseTable
 * turns the table into entries that keep their original lines; other cron lines become
 * non-editable tasks named by their command, and every other line passes through. SaveTask and
 * DeleteTask change one entry, and Commit checks, writes and reads back the table.
 */
#include "automation/UCronTaskScheduler.h"

#include "automation/UCronSchedule.h"
#include "core/UAppConstants.h"
#include "core/UExceptions.h"
#include "platform/USpecialFolders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QUrl>

namespace {
// Marks the comment line that holds the fields of a task this program wrote; the task's cron line
// follows it.
const QByteArray kMarker = QByteArrayLiteral("#Brindlewick-task ");
// A crontab command is given 30 seconds; it normally answers at once.
constexpr int kCommandTimeoutMs = 30000;

// Percent-encoding leaves only unreserved characters, so ';' or '=' in a value cannot break the
// name=value list and a line break cannot split the crontab line.
QByteArray Encode(const QString& value) { return QUrl::toPercentEncoding(value); }
QString Decode(const QByteArray& value) { return QUrl::fromPercentEncoding(value); }

// The thirteen trigger fields in a fixed order, comma-separated; TriggerFromText reads them back
// by position. Start keeps only the date, hour and minute.
QString TriggerText(const TTaskTrigger& t) {
    return QStringList{QString::number(int(t.Type)),
                       t.Start.toString(QStringLiteral("yyyy-MM-ddTHH:mm")),
                       QString::number(t.DaysInterval),
                       QString::number(t.Repeat ? 1 : 0),
                       QString::number(t.RepeatInterval),
                       QString::number(int(t.RepeatUnit)),
                       QString::number(t.WeeksInterval),
                       QString::number(t.WeekDays),
                       QString::number(t.ByWeekDay ? 1 : 0),
                       QString::number(t.MonthDay),
                       QString::number(t.WeekOfMonth),
                       QString::number(t.MonthWeekDay),
                       QString::number(t.Months)}
        .join(QLatin1Char(','));
}

std::optional<TTaskTrigger> TriggerFromText(const QString& text) {
    const QStringList p = text.split(QLatin1Char(','));
    // A record with any other field count is dropped. Numbers that fail toInt read as 0.
    if (p.size() != 13)
        return std::nullopt;
    TTaskTrigger t;
    const int type = p[0].toInt();
    // The type number is checked against the enum's range before the cast.
    if (type < 0 || type > int(TTaskTriggerType::OnWorkstationUnlock))
        return std::nullopt;
    t.Type = TTaskTriggerType(type);
    t.Start = QDateTime::fromString(p[1], QStringLiteral("yyyy-MM-ddTHH:mm"));
    t.DaysInterval = p[2].toInt();
    t.Repeat = p[3] == QStringLiteral("1");
    t.RepeatInterval = p[4].toInt();
    // Only "1" is read as hours; any other value means minutes.
    t.RepeatUnit = p[5] == QStringLiteral("1") ? TTaskRepeatUnit::Hours : TTaskRepeatUnit::Minutes;
    t.WeeksInterval = p[6].toInt();
    t.WeekDays = p[7].toInt();
    t.ByWeekDay = p[8] == QStringLiteral("1");
    t.MonthDay = p[9].toInt();
    t.WeekOfMonth = p[10].toInt();
    t.MonthWeekDay = p[11].toInt();
    t.Months = p[12].toInt();
    return t;
}

// The comment line of a task: its fields as name=value pairs, values percent-encoded, joined by ";".
QByteArray CommentLine(const TScheduledTask& task) {
    // Only the first trigger is written; value(0) gives a default trigger when the list is empty.
    const std::pair<const char*, QString> fields[] = {
        {"name", task.Name},           {"program", task.ApplicationName}, {"parameters", task.Parameters},
        {"workdir", task.WorkingDirectory}, {"creator", task.Creator},    {"comments", task.Comment},
        {"trigger", TriggerText(task.Triggers.value(0))}};
    QByteArrayList pairs;
    for (const auto& [key, value] : fields)
        pairs << QByteArray(key) + '=' + Encode(value);
    return kMarker + pairs.join(';');
}

std::optional<TScheduledTask> TaskFromComment(const QByteArray& line) {
    if (!line.startsWith(kMarker))
        return std::nullopt;
    TScheduledTask task;
    bool hasTrigger = false;
    // Pairs without '=' and unknown keys are skipped. A later duplicate key overwrites an earlier
    // one.
    for (const QByteArray& pair : line.mid(kMarker.size()).split(';')) {
        const qsizetype eq = pair.indexOf('=');
        if (eq < 0)
            continue;
        const QByteArray key = pair.left(eq);
        const QString value = Decode(pair.mid(eq + 1));
        if (key == "name")
            task.Name = value;
        else if (key == "program")
            task.ApplicationName = value;
        else if (key == "parameters")
            task.Parameters = value;
        else if (key == "workdir")
            task.WorkingDirectory = value;
        else if (key == "creator")
            task.Creator = value;
        else if (key == "comments")
            task.Comment = value;
        else if (key == "trigger") {
            if (const auto trigger = TriggerFromText(value)) {
                task.Triggers = {*trigger};
                hasTrigger = true;
            }
        }
    }
    // A record needs a name and a trigger that reads back; otherwise the line is not taken as a
    // task comment.
    if (task.Name.isEmpty() || !hasTrigger)
        return std::nullopt;
    return task;
}

// The schedule and the command of a crontab line; nothing for blank lines, comments, variable settings
// and lines that are not valid.
std::optional<std::pair<TCronSchedule, QString>> SplitCronLine(const QString& line) {
    // Matches an "@" keyword or five whitespace-separated fields, then the command. "30 6 * * 1,3
    // /usr/bin/x -q" gives "30 6 * * 1,3" and "/usr/bin/x -q".
    static const QRegularExpression form(
        QStringLiteral("^[ \\t]*(@[a-z]+|[^ \\t]+[ \\t]+[^ \\t]+[ \\t]+[^ \\t]+[ \\t]+[^ \\t]+[ \\t]+[^ \\t]+)[ \\t]+(.*)$"));
    // Variable settings such as "SHELL=/bin/sh" are rejected before the schedule pattern is tried.
    static const QRegularExpression variable(QStringLiteral("^[ \\t]*[A-Za-z_][A-Za-z0-9_]*[ \\t]*="));
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')) || variable.match(line).hasMatch())
        return std::nullopt;
    const QRegularExpressionMatch m = form.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    const auto schedule = TCronSchedule::Parse(m.captured(1));
    // The fields must parse and the command must not be blank.
    if (!schedule || m.captured(2).trimmed().isEmpty())
        return std::nullopt;
    return std::make_pair(*schedule, m.captured(2));
}

// What /bin/sh runs for a crontab command: cron ends the command at the first "%" that is not escaped
// (the rest is standard input) and removes the backslash of "\%".
QString CronCommandToShell(const QString& command) {
    // For example, "echo a\%b%rest" becomes "echo a%b".
    QString result;
    for (qsizetype i = 0; i < command.size(); ++i) {
        const QChar c = command[i];
        if (c == QLatin1Char('\\') && i + 1 < command.size() && command[i + 1] == QLatin1Char('%')) {
            result += QLatin1Char('%');
            ++i;
        } else if (c == QLatin1Char('%')) {
            break;
        } else {
            result += c;
        }
    }
    return result;
}

// Feeds `input` to standard input and then closes it, so the program sees the end of its input. A
// failed start, or a run past the timeout after the process is killed, raises Exception. A crash
// gives exit code -1.
void RunProcess(const QString& program, const QStringList& arguments, const QByteArray& input, int& exitCode,
                QString& errorText) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(kCommandTimeoutMs))
        throw Exception(QStringLiteral("Cannot run \"%1\": %2. The cron package provides it.")
                            .arg(program, process.errorString()));
    if (!input.isNull())
        process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(kCommandTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        throw Exception(QStringLiteral("\"%1 %2\" did not answer.").arg(program, arguments.join(QLatin1Char(' '))));
    }
    exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    errorText = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
}
} // namespace

TCronTaskScheduler::TCronTaskScheduler(QString crontabCommand, QString stampFolder)
    : FCrontab(std::move(crontabCommand)), FStampFolder(std::move(stampFolder)) {}

// Wraps the value in single quotes. A quote becomes '\'' (close, escaped quote, reopen), so "a'b"
// gives 'a'\''b'. A percent sign becomes a printf command substitution, so the quoted text holds
// no literal percent sign for cron to cut at.
QString TCronTaskScheduler::ShellQuote(const QString& value) {
    QString text = QString(value)
                       .replace(QLatin1Char('\''), QStringLiteral("'\\''"))
                       .replace(QLatin1Char('%'), QStringLiteral("'\"$(printf '\\045')\"'"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// The file touched when each run starts; its modification time is the last run time. The name is
// hashed with SHA-1 and cut to 16 hex digits, so any name gives a plain file name. An empty stamp
// folder means the "tasks" folder under the product's data folder.
QString TCronTaskScheduler::StampFile(const QString& name) const {
    const QString folder = FStampFolder.isEmpty()
                               ? TSpecialFolders::DataFolder(UAppConstants::ProductName) + QStringLiteral("tasks")
                               : FStampFolder;
    const QByteArray hash = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QDir(folder).filePath(QString::fromLatin1(hash) + QStringLiteral(".last"));
}

// The same base name with ".result"; the file holds the exit code of the last finished run.
QString TCronTaskScheduler::ResultFile(const QString& name) const {
    QString file = StampFile(name);
    file.chop(int(qstrlen(".last")));
    return file + QStringLiteral(".result");
}

// Touches the stamp, then runs the program in a subshell so a cd there does not last past it. It
// then writes that subshell's $? to the result file: the program's exit code, or the failed cd's.
// Parameters are split as QProcess::splitCommand does, and each argument is quoted again.
QString TCronTaskScheduler::RunCommandBody(const TScheduledTask& task) const {
    QString text = QStringLiteral("touch ") + ShellQuote(StampFile(task.Name)) + QStringLiteral("; (");
    if (!task.WorkingDirectory.isEmpty())
        text += QStringLiteral("cd ") + ShellQuote(task.WorkingDirectory) + QStringLiteral(" && ");
    text += ShellQuote(task.ApplicationName);
    for (const QString& argument : QProcess::splitCommand(task.Parameters))
        text += QLatin1Char(' ') + ShellQuote(argument);
    return text + QStringLiteral("); echo $? > ") + ShellQuote(ResultFile(task.Name));
}

// Returns empty when tasks can run. A crontab command that cannot start is reported; its output
// and exit code are not used. Then each process folder under ProcessFolder is checked for a comm
// name of cron, crond or cronie. When ProcessFolder is missing nothing is reported, because the
// check cannot be made.
QString TCronTaskScheduler::CannotRunReason() const {
    QProcess probe;
    probe.start(FCrontab, {QStringLiteral("-l")});
    if (!probe.waitForStarted(kCommandTimeoutMs))
        return QStringLiteral("Scheduled tasks cannot be kept or run: the command \"%1\" is missing. Install the "
                              "cron package.")
            .arg(FCrontab);
    probe.closeWriteChannel();
    // A probe that does not end in time is killed, then waited for.
    if (!probe.waitForFinished(kCommandTimeoutMs))
        probe.kill();
    probe.waitForFinished();
    const QDir processes(ProcessFolder);
    if (!processes.exists())
        return {};
    for (const QString& id : processes.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(processes.filePath(id + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly))
            continue;
        const QByteArray name = comm.readAll().trimmed();
        if (name == "cron" || name == "crond" || name == "cronie")
            return {};
    }
    return QStringLiteral("Scheduled tasks will not run: no cron daemon is running on this computer. Install and "
                          "start cron (the cron package).");
}

// The guard comes first, so on a day the trigger does not start on, the line exits before the
// stamp is touched.
QString TCronTaskScheduler::CommandLine(const TScheduledTask& task) const {
    return TCronSchedule::FromTrigger(task.Triggers.value(0)).GuardText() + RunCommandBody(task);
}

// A user with no table gets an empty table instead of an error. Any other failing exit raises
// Exception with crontab's error text.
QByteArray TCronTaskScheduler::ReadTable() const {
    QProcess process;
    process.start(FCrontab, {QStringLiteral("-l")});
    if (!process.waitForStarted(kCommandTimeoutMs))
        throw Exception(QStringLiteral("Cannot run \"%1\": %2. The cron package provides it.")
                            .arg(FCrontab, process.errorString()));
    process.closeWriteChannel();
    if (!process.waitForFinished(kCommandTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        throw Exception(QStringLiteral("\"%1 -l\" did not answer.").arg(FCrontab));
    }
    const QByteArray table = process.readAllStandardOutput();
    const QString error = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return table;
    // A user without a table: "no crontab for <user>".
    if (error.contains(QStringLiteral("no crontab for")))
        return {};
    throw Exception(QStringLiteral("Cannot read the crontab: ") + error);
}

void TCronTaskScheduler::WriteTable(const QByteArray& table) const {
    int exitCode = 0;
    QString error;
    // "crontab -" replaces the whole table with standard input. A null table is passed as an empty
    // non-null array, since RunProcess writes nothing for null input.
    RunProcess(FCrontab, {QStringLiteral("-")}, table.isNull() ? QByteArray("") : table, exitCode, error);
    if (exitCode != 0)
        throw Exception(QStringLiteral("Cannot write the crontab: ") +
                        (error.isEmpty() ? QStringLiteral("\"%1 -\" failed.").arg(FCrontab) : error));
}

QList<TCronTaskScheduler::TEntry> TCronTaskScheduler::ParseTable(const QByteArray& table) const {
    // The final newline leaves an empty last element, which is dropped so it does not become a
    // blank line entry; JoinTable can add the newline back.
    QList<QByteArray> lines = table.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QList<TEntry> entries;
    QStringList names;
    const QDateTime now = QDateTime::currentDateTime();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        TEntry entry;
        entry.Lines = {lines[i]};
        if (i + 1 < lines.size()) {
            const auto task = TaskFromComment(lines[i]);
            const auto cronLine = SplitCronLine(QString::fromUtf8(lines[i + 1]));
            // A marker comment followed by a valid cron line becomes one of our tasks holding both
            // lines, unless a task of that name was already read. In that case the comment stays a
            // plain line and the next line is read as a foreign task.
            if (task && cronLine && !names.contains(task->Name)) {
                entry.Lines << lines[i + 1];
                entry.IsTask = entry.Ours = true;
                entry.Task = *task;
                entry.Task.ScheduleText = task->Triggers.first().Describe();
                entry.Task.AccountName = CurrentUser();
                // A trigger cron cannot keep leaves NextRunTime invalid instead of failing the
                // whole read.
                try {
                    entry.Task.NextRunTime = TCronSchedule::FromTrigger(task->Triggers.first()).NextRun(now);
                } catch (const Exception&) {
                }
                entry.RunCommand = RunCommandBody(entry.Task);
                ++i;
            }
        }
        // Any other valid cron line is a foreign, non-editable task named after its command; a
        // repeated command gets " (2)", " (3)" and so on. Its run command is what /bin/sh would
        // get from cron.
        if (!entry.IsTask) {
            if (const auto cronLine = SplitCronLine(QString::fromUtf8(lines[i]))) {
                entry.IsTask = true;
                TScheduledTask& task = entry.Task;
                task.Name = cronLine->second.trimmed();
                for (int n = 2; names.contains(task.Name); ++n)
                    task.Name = cronLine->second.trimmed() + QStringLiteral(" (%1)").arg(n);
                task.ApplicationName = cronLine->second.trimmed();
                task.ScheduleText = cronLine->first.Fields();
                task.NextRunTime = cronLine->first.NextRun(now);
                task.AccountName = CurrentUser();
                task.Triggers.clear();
                task.Editable = false;
                entry.RunCommand = CronCommandToShell(cronLine->second);
            }
        }
        if (entry.IsTask) {
            entry.Task.Status = QStringLiteral("Ready");
            const QFileInfo stamp(StampFile(entry.Task.Name));
            // Only our tasks have stamp and result files; foreign tasks always show "Ready".
            if (entry.Ours && stamp.exists()) {
                entry.Task.MostRecentRunTime = stamp.lastModified();
                // A result written after the run started is that run's exit code.
                const QFileInfo result(ResultFile(entry.Task.Name));
                QFile file(result.filePath());
                // A result file older than the stamp belongs to an earlier run, so a run still in
                // progress shows the stamp time but the status "Ready".
                if (result.exists() && result.lastModified() >= stamp.lastModified() &&
                    file.open(QIODevice::ReadOnly))
                    entry.Task.Status = QStringLiteral("Last result: ") + QString::fromUtf8(file.readAll().trimmed());
            }
            names << entry.Task.Name;
        }
        // Lines that are not tasks are kept as entries too, so joining every entry rebuilds the
        // whole table.
        entries << entry;
    }
    return entries;
}

// finalNewline adds a single '\n' only when there is at least one line.
QByteArray TCronTaskScheduler::JoinTable(const QList<TEntry>& entries, bool finalNewline) {
    QByteArrayList lines;
    for (const TEntry& entry : entries)
        lines << entry.Lines;
    QByteArray table = lines.join('\n');
    if (finalNewline && !lines.isEmpty())
        table += '\n';
    return table;
}

// Drops the first task entry named `name`, the same one SaveTask and DeleteTask change. What
// remains must stay as it was after that task changes.
QList<QByteArray> TCronTaskScheduler::LinesOutside(const QByteArray& table, const QString& name) const {
    QList<QByteArray> lines;
    bool skipped = false;
    for (const TEntry& entry : ParseTable(table)) {
        if (!skipped && entry.IsTask && entry.Task.Name == name) {
            skipped = true;
            continue;
        }
        lines << entry.Lines;
    }
    return lines;
}

void TCronTaskScheduler::Commit(const QByteArray& before, const QList<TEntry>& entries, const QString& name) const {
    // Cron needs the last line ended; a table that had its last line unended keeps it so unless a task
    // is added after it.
    const QByteArray lastBefore = before.mid(before.lastIndexOf('\n') + 1);
    const bool finalNewline = before.isEmpty() || before.endsWith('\n') || entries.isEmpty() ||
                              entries.last().Lines.last() != lastBefore;
    const QByteArray after = JoinTable(entries, finalNewline);
    // Both tables are parsed and compared without the task, so a change that would re-pair a
    // comment with another line or rename a foreign task is refused before anything is written.
    if (LinesOutside(before, name) != LinesOutside(after, name))
        throw Exception(QStringLiteral("The crontab was not written: the change of \"%1\" would have changed other "
                                       "lines.")
                            .arg(name));
    WriteTable(after);
    // Any difference between the table sent and the one crontab now lists raises Exception, after
    // the write has already happened.
    const QByteArray written = ReadTable();
    if (written != after)
        throw Exception(QStringLiteral("The crontab reads back differently from what was written."));
}

// Tasks() reads only this cache, so it shows the table as it was at the last Refresh.
void TCronTaskScheduler::Refresh() { FEntries = ParseTable(ReadTable()); }

QList<TScheduledTask> TCronTaskScheduler::Tasks() const {
    QList<TScheduledTask> tasks;
    for (const TEntry& entry : FEntries)
        if (entry.IsTask)
            tasks << entry.Task;
    return tasks;
}

QString TCronTaskScheduler::ComputerName() const { return QSysInfo::machineHostName(); }

// These are the five types FromTrigger can turn into cron fields.
QList<TTaskTriggerType> TCronTaskScheduler::TriggerTypes() const {
    return {TTaskTriggerType::OneTime, TTaskTriggerType::Daily, TTaskTriggerType::Weekly, TTaskTriggerType::Monthly,
            TTaskTriggerType::AtStartup};
}

// These checks run before the table is read. FromTrigger also raises for a trigger cron cannot
// keep, so nothing is written in either case.
void TCronTaskScheduler::SaveTask(const TScheduledTask& task) {
    if (task.Name.trimmed().isEmpty())
        throw Exception(QStringLiteral("Please enter the task name."));
    if (task.ApplicationName.trimmed().isEmpty())
        throw Exception(QStringLiteral("Please enter the application."));
    if (task.Triggers.size() != 1)
        throw Exception(QStringLiteral("A task in the crontab has exactly one trigger."));
    // A line break would split the cron line in two; the name and comment go only into the encoded
    // comment line.
    for (const QString& value : {task.ApplicationName, task.Parameters, task.WorkingDirectory})
        if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
            throw Exception(QStringLiteral("A crontab line can not hold a line break: ") + value);
    const TCronSchedule schedule = TCronSchedule::FromTrigger(task.Triggers.first());
    const QByteArray before = ReadTable();
    QList<TEntry> entries = ParseTable(before);
    TEntry entry;
    entry.IsTask = entry.Ours = true;
    entry.Task = task;
    // The comment line, then the fields and the guarded command together on one line.
    entry.Lines = {CommentLine(task), (schedule.Fields() + QLatin1Char(' ') + CommandLine(task)).toUtf8()};
    bool replaced = false;
    // Only the first task of that name is replaced, and only when it is ours; a foreign line of
    // that name raises Exception.
    for (TEntry& existing : entries) {
        if (existing.IsTask && existing.Task.Name == task.Name) {
            if (!existing.Ours)
                throw Exception(QStringLiteral("The crontab line \"%1\" was not written by this program and is "
                                               "not replaced.")
                                    .arg(task.Name));
            existing = entry;
            replaced = true;
            break;
        }
    }
    if (!replaced)
        entries << entry;
    // The stamp folder must exist before cron runs the line, because neither touch nor the shell's
    // redirection creates folders.
    QDir().mkpath(QFileInfo(StampFile(task.Name)).absolutePath());
    Commit(before, entries, task.Name);
    Refresh();
}

void TCronTaskScheduler::DeleteTask(const QString& name) {
    const QByteArray before = ReadTable();
    QList<TEntry> entries = ParseTable(before);
    // Removes the first task of that name, ours or foreign. Its stamp and result files are removed
    // only after the table was written.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries[i].IsTask && entries[i].Task.Name == name) {
            entries.removeAt(i);
            Commit(before, entries, name);
            QFile::remove(StampFile(name));
            QFile::remove(ResultFile(name));
            Refresh();
            return;
        }
    }
    throw Exception(QStringLiteral("The task \"%1\" does not exist.").arg(name));
}

void TCronTaskScheduler::RunTask(const QString& name) {
    // Reads the table afresh rather than the cache, then runs the entry's command with /bin/sh -c
    // from the home folder, detached. Our tasks run without their guard, so a manual run ignores
    // the trigger's day conditions.
    for (const TEntry& entry : ParseTable(ReadTable())) {
        if (!entry.IsTask || entry.Task.Name != name)
            continue;
        if (entry.Ours)
            QDir().mkpath(QFileInfo(StampFile(name)).absolutePath());
        if (!QProcess::startDetached(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), entry.RunCommand},
                                     QDir::homePath()))
            throw Exception(QStringLiteral("Cannot start the task \"%1\".").arg(name));
        return;
    }
    throw Exception(QStringLiteral("The task \"%1\" does not exist.").arg(name));
}
