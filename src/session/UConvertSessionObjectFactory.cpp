#include "session/UConvertSessionObjectFactory.h"

#include "app/UExceptions.h"
#include "app/URttiUtil.h"
#include "engine/UConvertSession.h"
#include "engine/ULogConvertOutputer.h"
#include "engine/USessionExecutor.h"
#include "platform/UIniFile.h"
#include "session/UConvertTypeOptions.h"
#include "session/UDestSetOptions.h"
#include "session/UItemMapOptions.h"
#include "session/USourceSetOptions.h"

#include <QFile>
#include <QFileInfo>

namespace {
const QString kFactory = QStringLiteral("TConvertSessionObjectFactory");

// The classes of the set shapes and the copy-session executor arrive with the source, destination
// and run layers; until then asking for one says which class is missing.
[[noreturn]] void ClassNotBuilt(const QString& operation, const QString& className) {
    throw Exception(kFactory + QLatin1Char('.') + operation + QStringLiteral(": the class ") + className +
                    QStringLiteral(" is not part of this build"));
}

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
    if (list == classes.constEnd())
        throw Exception(kFactory + QLatin1Char('.') + operation +
                        QStringLiteral(" TryGetValue False Error ") + typeLabel +
                        QStringLiteral("/ClassType: ") + lookupType + QLatin1Char('/') + role);
    QString result;
    for (const auto& [entryType, baseName] : *list)
        if (entryType == lookupType) {
            result = baseName;
            break;
        }
    if (result.isEmpty())
        throw Exception(kFactory + QLatin1Char('.') + operation + QStringLiteral(" Result Empty Error ") +
                        typeLabel + QStringLiteral("/ClassType: ") + lookupType + QLatin1Char('/') + role);
    return result;
}

void Enter(QHash<QString, TConvertSessionObjectFactory::TTypeClassList>& classes, const QString& type,
           const QString& role, const QString& classBaseName) {
    auto& list = classes[role];
    for (auto& entry : list)
        if (entry.first == type) {
            entry.second = classBaseName;
            return;
        }
    list.append({type, classBaseName});
}

std::unique_ptr<TDataConvertModel> CreateModel(const QString& classBaseName) {
    return TRttiUtil::CreateAs<TDataConvertModel>(TRttiUtil::QualifiedBaseName(classBaseName));
}
} // namespace

TConvertSessionObjectFactory::TConvertSessionObjectFactory() = default;

TConvertSessionObjectFactory::~TConvertSessionObjectFactory() = default;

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
    FExtensions.append({extension, convertType});
}

void TConvertSessionObjectFactory::AddSessionFileSetting(const QString& convertType,
                                                         const TSessionFileSetting& setting) {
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
    const QString text = QString::fromLocal8Bit(file.readAll()).toLower();
    static const QList<std::pair<QString, QString>> headers = {
        {QStringLiteral("[load]"), QStringLiteral("Load")},
        {QStringLiteral("[unload]"), QStringLiteral("Unload")},
        {QStringLiteral("[import]"), QStringLiteral("Import")},
        {QStringLiteral("[export]"), QStringLiteral("Export")},
        {QStringLiteral("[convert]"), QStringLiteral("Convert")},
    };
    QString section;
    for (const auto& [header, name] : headers)
        if (text.contains(header)) {
            section = name;
            break;
        }
    if (section.isEmpty())
        return nullptr;
    auto options = std::make_unique<TConvertTypeOptions>();
    options->LoadFromIni(TIniFile(fileName), section);
    if (options->SourceType.isEmpty() || options->DestType.isEmpty())
        return nullptr;
    return options;
}

std::unique_ptr<TConvertSession> TConvertSessionObjectFactory::LoadConvertSession(const QString& fileName) {
    std::unique_ptr<TConvertTypeOptions> typeOptions = ReadTypeOptions(fileName);
    if (!typeOptions)
        typeOptions = std::make_unique<TConvertTypeOptions>(TConvertTypeOptions::FromConvertType(
            GetConvertTypeForExt(QLatin1Char('.') + QFileInfo(fileName).suffix())));
    std::unique_ptr<TConvertSession> session = CreateSession(*typeOptions);
    session->LoadFromFile(fileName);
    return session;
}

std::unique_ptr<TTaskSession> TConvertSessionObjectFactory::LoadSession(const QString& fileName) {
    return LoadConvertSession(fileName);
}

std::unique_ptr<TSessionExecutor> TConvertSessionObjectFactory::CreateExecutor(const QString& fileName) {
    (void)fileName;
    ClassNotBuilt(QStringLiteral("CreateExecutor"), QStringLiteral("TConvertSessionExecutor"));
}

std::unique_ptr<TOutputer> TConvertSessionObjectFactory::CreateOutputer(const QString& fileName,
                                                                        const QString& logFile) {
    (void)fileName;
    auto outputer = std::make_unique<TLogConvertOutputer>();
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
    const QString operation = QStringLiteral("NewSourceSetOptions");
    switch (typeOptions.Shape()) {
    case TSessionShape::OneToOne:
        ClassNotBuilt(operation, QStringLiteral("T1ItemSourceSetOptions"));
    case TSessionShape::ManyToOne:
    case TSessionShape::ManyToMany:
        ClassNotBuilt(operation, QStringLiteral("TNItemSourceSetOptions"));
    case TSessionShape::None:
        break;
    }
    throw Exception(ShapeErrorText(operation, typeOptions));
}

std::unique_ptr<TDestSetOptions>
TConvertSessionObjectFactory::NewDestSetOptions(const TConvertTypeOptions& typeOptions) {
    const QString operation = QStringLiteral("NewDestSetOptions");
    switch (typeOptions.Shape()) {
    case TSessionShape::OneToOne:
    case TSessionShape::ManyToOne:
        ClassNotBuilt(operation, QStringLiteral("T1ItemDestSetOptions"));
    case TSessionShape::ManyToMany:
        ClassNotBuilt(operation, QStringLiteral("TNItemDestSetOptions"));
    case TSessionShape::None:
        break;
    }
    throw Exception(ShapeErrorText(operation, typeOptions));
}

std::unique_ptr<TItemMapOptions>
TConvertSessionObjectFactory::NewItemMapOptions(const TConvertTypeOptions& typeOptions) {
    const QString operation = QStringLiteral("NewItemMapOptions");
    switch (typeOptions.Shape()) {
    case TSessionShape::OneToOne:
        ClassNotBuilt(operation, QStringLiteral("T1To1ItemMapOptions"));
    case TSessionShape::ManyToOne:
        ClassNotBuilt(operation, QStringLiteral("TNTo1ItemMapOptions"));
    case TSessionShape::ManyToMany:
        ClassNotBuilt(operation, QStringLiteral("TNToNItemMapOptions"));
    case TSessionShape::None:
        break;
    }
    throw Exception(ShapeErrorText(operation, typeOptions));
}

std::unique_ptr<TDataConvertModel>
TConvertSessionObjectFactory::NewSourceOptions(const QString& sourceType) const {
    return CreateModel(GetSourceTypeClass(sourceType, QStringLiteral("SourceOptions")));
}

std::unique_ptr<TDataConvertModel>
TConvertSessionObjectFactory::NewSourceSetChoiceOptions(const QString& sourceType) const {
    return CreateModel(GetSourceTypeClass(sourceType, QStringLiteral("SourceSetChoiceOptions")));
}

std::unique_ptr<TDataConvertModel>
TConvertSessionObjectFactory::NewDestOptions(const QString& destType) const {
    return CreateModel(GetDestTypeClass(destType, QStringLiteral("DestOptions")));
}

std::unique_ptr<TDataConvertModel>
TConvertSessionObjectFactory::NewDestSetContainOptions(const QString& destType) const {
    return CreateModel(GetDestTypeClass(destType, QStringLiteral("DestSetContainOptions")));
}

std::unique_ptr<TConvertSession>
TConvertSessionObjectFactory::CreateSession(const TConvertTypeOptions& typeOptions) {
    return std::make_unique<TConvertSession>(typeOptions, GetSessionFileSetting(typeOptions.ConvertType),
                                             *this);
}
