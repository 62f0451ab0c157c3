/*
 * Maps session kinds to file extensions, session file settings and the class names of source and
 * destination option objects, and builds sessions and their parts from these tables. `Construct`
 * clears and refills the tables through the Init steps. After that, `LoadConvertSession` reads the
 * type options (from the file's section header or from its extension), checks the file, creates
 * the session and loads it. Set, map and option objects are chosen by the session shape and
 * created by class name through `TRttiUtil`. A kind or role missing from the tables therefore
 * surfaces as an exception that names the operation, the type and the role.
 */
#include "session/UConvertSessionObjectFactory.h"

#include "core/UExceptions.h"
#include "platform/UIniFile.h"
#include "platform/URttiUtil.h"
#include "session/U1ItemDestSetOptions.h"
#include "session/U1ItemSourceSetOptions.h"
#include "session/U1To1ItemMapOptions.h"
#include "session/UConvertSession.h"
#include "session/UConvertTypeOptions.h"
#include "session/UDestOptions.h"
#include "session/UDestSetContainOptions.h"
#include "session/UNItemDestSetOptions.h"
#include "session/UNItemSourceSetOptions.h"
#include "session/UNTo1ItemMapOptions.h"
#include "session/UNToNItemMapOptions.h"
#include "session/UOutputer.h"
#include "session/USessionExecutor.h"
#include "session/USessionValueText.h"
#include "session/USourceOptions.h"
#include "session/USourceSetChoiceOptions.h"

#include <QFile>
#include <QFileInfo>

namespace {
const QString kFactory = QStringLiteral("TConvertSessionObjectFactory");

// Csv and Tsv share the class entries registered under Txt. Every other type is looked up as
// given, with letter case significant.
QString LookupType(const QString& type) {
    if (type == QLatin1String("Csv") || type == QLatin1String("Tsv"))
        return QStringLiteral("Txt");
    return type;
}

QString LookupClass(const QHash<QString, TConvertSessionObjectFactory::TTypeClassList>& classes,
                    const QString& type, const QString& role, const QString& operation,
                    const QString& typeLabel) {
    const QString lookupType = LookupType(type);
    const auto list = classes.constFind(role);
    // Two failures are told apart here: a role with no list at all ("TryGetValue False"), and a
    // role whose list lacks the type or maps it to an empty name ("Result Empty").
    if (list == classes.constEnd())
        throw Exception(kFactory + QLatin1Char('.') + operation +
                        QStringLiteral(" TryGetValue False Error ") + typeLabel +
                        QStringLiteral("/ClassType: ") + lookupType + QLatin1Char('/') + role);
    QString result;
    // The first entry with the type wins. Enter keeps types unique within a role, so there is at
    // most one.
    for (const auto& [entryType, baseName] : *list)
        if (entryType == lookupType) {
            result = baseName;
            break;
        }
    // For example, source type "Csv" with role "SourceOptions" and no Txt entry throws
    // "TConvertSessionObjectFactory.GetSourceTypeClass Result Empty Error SourceType/ClassType:
    // Txt/SourceOptions".
    if (result.isEmpty())
        throw Exception(kFactory + QLatin1Char('.') + operation + QStringLiteral(" Result Empty Error ") +
                        typeLabel + QStringLiteral("/ClassType: ") + lookupType + QLatin1Char('/') + role);
    return result;
}

void Enter(QHash<QString, TConvertSessionObjectFactory::TTypeClassList>& classes, const QString& type,
           const QString& role, const QString& classBaseName) {
    // operator[] creates an empty list for a new role, so registering the first class of a role
    // also creates the role.
    auto& list = classes[role];
    // Registering a type again in the same role replaces its class name in place instead of adding
    // a second entry, so a later registration overrides an earlier one.
    for (auto& entry : list)
        if (entry.first == type) {
            entry.second = classBaseName;
            return;
        }
    list.append({type, classBaseName});
}

template <class T>
std::unique_ptr<T> CreateModel(const QString& classBaseName) {
    return TRttiUtil::CreateAs<T>(TRttiUtil::QualifiedBaseName(classBaseName));
}
} // namespace

TConvertSessionObjectFactory::TConvertSessionObjectFactory() = default;

TConvertSessionObjectFactory::~TConvertSessionObjectFactory() = default;

// Extensions and session file settings are cleared before their Init steps, and the class tables
// after the form classes. Calling Construct again therefore rebuilds those four tables rather than
// appending to them; the form classes are not cleared here.
void TConvertSessionObjectFactory::Construct() {
    FExtensions.clear();
    InitExtensions();
    FSessionFileSettings.clear();
    InitSessionFileSettings();
    InitFormClasses();
    FSourceClasses.clear();
    FDestClasses.clear();
    InitTypeClasses();
}

void TConvertSessionObjectFactory::AddExtension(const QString& extension, const QString& convertType) {
    // Extensions are appended without a duplicate check. Lookups return the first match, so an
    // earlier registration of an extension wins.
    FExtensions.append({extension, convertType});
}

void TConvertSessionObjectFactory::AddSessionFileSetting(const QString& convertType,
                                                         const TSessionFileSetting& setting) {
    // QHash::insert replaces an existing setting for the same convert type.
    FSessionFileSettings.insert(convertType, setting);
}

void TConvertSessionObjectFactory::AddSourceClass(const QString& type, const QString& role,
                                                  const QString& classBaseName) {
    Enter(FSourceClasses, type, role, classBaseName);
}

void TConvertSessionObjectFactory::AddDestClass(const QString& type, const QString& role,
                                                const QString& classBaseName) {
    Enter(FDestClasses, type, role, classBaseName);
}

bool TConvertSessionObjectFactory::IsSessionFile(const QString& fileName) const {
    // The extension keeps its dot and is compared with letter case, unlike GetConvertTypeForExt.
    // "a.ULQ" fails here when only ".ulq" is registered.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QString extension = fileName.mid(dot);
    for (const auto& [ext, convertType] : FExtensions)
        if (ext == extension)
            return true;
    return false;
}

QString TConvertSessionObjectFactory::GetConvertTypeForExt(const QString& extension) const {
    for (const auto& [ext, convertType] : FExtensions)
        if (ext.compare(extension, Qt::CaseInsensitive) == 0)
            return convertType;
    return {};
}

TSessionFileSetting TConvertSessionObjectFactory::GetSessionFileSetting(const QString& convertType) const {
    // An unregistered convert type gives a default-constructed setting rather than failing.
    return FSessionFileSettings.value(convertType);
}

QString TConvertSessionObjectFactory::GetSourceTypeClass(const QString& type, const QString& role) const {
    return LookupClass(FSourceClasses, type, role, QStringLiteral("GetSourceTypeClass"),
                       QStringLiteral("SourceType"));
}

QString TConvertSessionObjectFactory::GetDestTypeClass(const QString& type, const QString& role) const {
    return LookupClass(FDestClasses, type, role, QStringLiteral("GetDestTypeClass"),
                       QStringLiteral("DestType"));
}

std::unique_ptr<TConvertTypeOptions> TConvertSessionObjectFactory::ReadTypeOptions(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    // The whole file is lowercased once, so the headers match whatever case the file uses. The
    // search is a plain substring test, so a header text anywhere in the file, even inside a
    // value, counts.
    const QString text = QString::fromLocal8Bit(file.readAll()).toLower();
    static const QList<std::pair<QString, QString>> headers = {
        {QStringLiteral("[load]"), QStringLiteral("Load")},
        {QStringLiteral("[unload]"), QStringLiteral("Unload")},
        {QStringLiteral("[import]"), QStringLiteral("Import")},
        {QStringLiteral("[export]"), QStringLiteral("Export")},
        {QStringLiteral("[convert]"), QStringLiteral("Convert")},
    };
    QString section;
    // Headers are tried in list order, so a file holding both [load] and [convert] is read as
    // Load.
    for (const auto& [header, name] : headers)
        if (text.contains(header)) {
            section = name;
            break;
        }
    if (section.isEmpty())
        return nullptr;
    auto options = std::make_unique<TConvertTypeOptions>();
    options->LoadFromIni(TIniFile(fileName), section);
    // Without both a source and a destination type, the caller falls back to the convert type of
    // the extension.
    if (options->SourceType.isEmpty() || options->DestType.isEmpty())
        return nullptr;
    return options;
}

void TConvertSessionObjectFactory::CheckSessionFile(const QString& fileName, const TConvertTypeOptions& typeOptions) const {
    const QString extensionType = GetConvertTypeForExt(QLatin1Char('.') + QFileInfo(fileName).suffix());
    // A convert type already known to the settings wins over the one the extension names. For
    // example, options read as Import from a file with an unregistered extension still select the
    // section of the Import setting.
    const QString kind = FSessionFileSettings.contains(typeOptions.ConvertType) ? typeOptions.ConvertType : extensionType;
    // Without a known kind the section checked is "Load". A known kind whose setting names no
    // section uses "Convert".
    QString section = QStringLiteral("Load");
    if (FSessionFileSettings.contains(kind)) {
        section = FSessionFileSettings.value(kind).SectionName;
        if (section.isEmpty())
            section = QStringLiteral("Convert");
    }
    // A file that cannot be read is left to the load, which names it.
    if (QFile probe(fileName); !probe.open(QIODevice::ReadOnly))
        return;
    const TIniFile file(fileName);
    if (!file.SectionExists(section))
        throw ESessionFileError(QStringLiteral("the file holds no section \"%1\" with the keys of a session").arg(section));
    const QString convertType = file.ReadString(section, QStringLiteral("ConvertType"));
    // The file is refused when it names a convert type with no registered setting, or names none
    // while the extension gives no kind either. The kinds in the message come from the extension
    // table, so a type registered under two extensions appears twice.
    if ((!convertType.isEmpty() && !FSessionFileSettings.contains(convertType)) || (convertType.isEmpty() && kind.isEmpty())) {
        QStringList kinds;
        for (const auto& [extension, type] : FExtensions)
            kinds << type;
        USessionValueText::RefuseValue(QStringLiteral("ConvertType"), convertType,
                                       QStringLiteral("not a session kind; the kinds are ") + kinds.join(QStringLiteral(", ")));
    }
}

std::unique_ptr<TConvertSession> TConvertSessionObjectFactory::LoadConvertSession(const QString& fileName) {
    std::unique_ptr<TConvertTypeOptions> typeOptions = ReadTypeOptions(fileName);
    if (!typeOptions)
        typeOptions = std::make_unique<TConvertTypeOptions>(TConvertTypeOptions::FromConvertType(
            GetConvertTypeForExt(QLatin1Char('.') + QFileInfo(fileName).suffix())));
    // The check runs before the session is created, so a file without the expected section or with
    // an unknown convert type fails before any option object is built.
    CheckSessionFile(fileName, *typeOptions);
    std::unique_ptr<TConvertSession> session = CreateSession(*typeOptions);
    session->LoadFromFile(fileName);
    return session;
}

std::unique_ptr<TTaskSession> TConvertSessionObjectFactory::LoadSession(const QString& fileName) {
    return LoadConvertSession(fileName);
}

std::unique_ptr<TSessionExecutor> TConvertSessionObjectFactory::CreateExecutor(const QString& fileName) {
    (void)fileName;
    // The engine's classes, which sit above the session model, are found by name.
    return TRttiUtil::CreateAs<TSessionExecutor>(QStringLiteral("UConvertSessionExecutor.TConvertSessionExecutor"));
}

std::unique_ptr<TOutputer> TConvertSessionObjectFactory::CreateOutputer(const QString& fileName,
                                                                        const QString& logFile) {
    (void)fileName;
    auto outputer = TRttiUtil::CreateAs<TOutputer>(QStringLiteral("ULogConvertOutputer.TLogConvertOutputer"));
    // The file name argument is ignored here, as it is in CreateExecutor; only the log file
    // reaches the outputer.
    outputer->LogFileName = logFile;
    return outputer;
}

QString TConvertSessionObjectFactory::ShapeErrorText(const QString& operation,
                                                     const TConvertTypeOptions& typeOptions) {
    return kFactory + QLatin1Char('.') + operation + QStringLiteral(" Error ConvertTypeOptions: ") +
           typeOptions.ToText();
}

std::unique_ptr<TSourceSetOptions>
TConvertSessionObjectFactory::NewSourceSetOptions(const TConvertTypeOptions& typeOptions) {
    const QString& type = typeOptions.SourceType;
    // The shape chooses the set class. One item wraps a single source options object of the given
    // type. Both many-item shapes use the set base type for the options and the choice options,
    // and pass a set type text naming the shape.
    switch (typeOptions.Shape()) {
    case TSessionShape::OneToOne:
        return std::make_unique<T1ItemSourceSetOptions>(type, NewSourceOptions(type));
    case TSessionShape::ManyToOne:
    case TSessionShape::ManyToMany: {
        const QString base = TConvertTypeOptions::SetBaseType(type);
        const QString setType = typeOptions.Shape() == TSessionShape::ManyToOne ? QStringLiteral("SetTypeNTo1")
                                                                                : QStringLiteral("SetTypeNToN");
        return std::make_unique<TNItemSourceSetOptions>(base, NewSourceOptions(base), setType,
                                                        NewSourceSetChoiceOptions(base));
    }
    // Shape None leaves the switch and reaches the exception below.
    case TSessionShape::None:
        break;
    }
    throw Exception(ShapeErrorText(QStringLiteral("NewSourceSetOptions"), typeOptions));
}

std::unique_ptr<TDestSetOptions>
TConvertSessionObjectFactory::NewDestSetOptions(const TConvertTypeOptions& typeOptions) {
    const QString& type = typeOptions.DestType;
    switch (typeOptions.Shape()) {
    case TSessionShape::OneToOne:
    case TSessionShape::ManyToOne:
        // A many-to-one session still has a single destination item, so it shares the one-item
        // destination set with one-to-one.
        return std::make_unique<T1ItemDestSetOptions>(type, NewDestOptions(type));
    case TSessionShape::ManyToMany: {
        const QString base = TConvertTypeOptions::SetBaseType(type);
        return std::make_unique<TNItemDestSetOptions>(base, NewDestOptions(base), NewDestSetContainOptions(base));
    }
    case TSessionShape::None:
        break;
    }
    throw Exception(ShapeErrorText(QStringLiteral("NewDestSetOptions"), typeOptions));
}

std::unique_ptr<TItemMapOptions>
TConvertSessionObjectFactory::NewItemMapOptions(const TConvertTypeOptions& typeOptions) {
    switch (typeOptions.Shape()) {
    case TSessionShape::OneToOne:
        return std::make_unique<T1To1ItemMapOptions>();
    case TSessionShape::ManyToOne:
        return std::make_unique<TNTo1ItemMapOptions>();
    case TSessionShape::ManyToMany:
        return std::make_unique<TNToNItemMapOptions>(typeOptions, *this);
    case TSessionShape::None:
        break;
    }
    throw Exception(ShapeErrorText(QStringLiteral("NewItemMapOptions"), typeOptions));
}

std::unique_ptr<TSourceOptions> TConvertSessionObjectFactory::NewSourceOptions(const QString& sourceType) const {
    // Each of these creators throws through LookupClass when the type has no class for the role,
    // before anything is created.
    return CreateModel<TSourceOptions>(GetSourceTypeClass(sourceType, QStringLiteral("SourceOptions")));
}

std::unique_ptr<TSourceSetChoiceOptions>
TConvertSessionObjectFactory::NewSourceSetChoiceOptions(const QString& sourceType) const {
    return CreateModel<TSourceSetChoiceOptions>(
        GetSourceTypeClass(sourceType, QStringLiteral("SourceSetChoiceOptions")));
}

std::unique_ptr<TDestOptions> TConvertSessionObjectFactory::NewDestOptions(const QString& destType) const {
    return CreateModel<TDestOptions>(GetDestTypeClass(destType, QStringLiteral("DestOptions")));
}

std::unique_ptr<TDestSetContainOptions>
TConvertSessionObjectFactory::NewDestSetContainOptions(const QString& destType) const {
    return CreateModel<TDestSetContainOptions>(GetDestTypeClass(destType, QStringLiteral("DestSetContainOptions")));
}

std::unique_ptr<TConvertSession>
TConvertSessionObjectFactory::CreateSession(const TConvertTypeOptions& typeOptions) {
    // The setting is looked up by convert type, so an unregistered type still yields a session,
    // with a default setting.
    return std::make_unique<TConvertSession>(typeOptions, GetSessionFileSetting(typeOptions.ConvertType),
                                             *this);
}
