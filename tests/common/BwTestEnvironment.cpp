/*
 * Provides the test program's main and shared file helpers. main picks a widgets or a core
 * application object and registers a gtest environment. Before any test, that environment points
 * special folders and the registry root at folders below a temporary home and calls StartUnits;
 * after all tests it undoes these steps in reverse order.
 */
#include "BwTestEnvironment.h"

#include "app/UStartup.h"
#include "platform/URegistry.h"
#include "platform/USpecialFolders.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
// Null outside SetUp and TearDown, when TestHomeFolder gives an empty text.
QTemporaryDir* gHome = nullptr;

// Aims every per-user location of the process at a private temporary folder, so that tests never
// read or write the settings of the user who runs them.
class TIsolatedUserEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        gHome = new QTemporaryDir();
        QDir(gHome->path()).mkpath(QStringLiteral("AppData"));
        QDir(gHome->path()).mkpath(QStringLiteral("Documents"));
        QDir(gHome->path()).mkpath(QStringLiteral("Registry"));
        FFolders = std::make_unique<TSpecialFoldersScope>(gHome->filePath(QStringLiteral("AppData")),
                                                          gHome->filePath(QStringLiteral("Documents")));
        FRegistry = std::make_unique<TRegistryRootScope>(gHome->filePath(QStringLiteral("Registry")));
        StartUnits();
    }
    void TearDown() override {
        // StopUnits runs while the scopes still hold, the reverse of SetUp.
        StopUnits();
        FRegistry.reset();
        FFolders.reset();
        delete gHome;
        gHome = nullptr;
    }

private:
    std::unique_ptr<TSpecialFoldersScope> FFolders;
    std::unique_ptr<TRegistryRootScope> FRegistry;
};
} // namespace

TTempFolder::TTempFolder() { EXPECT_TRUE(FDir.isValid()); }

void WriteFileBytes(const QString& fileName, const QByteArray& bytes) {
    QFile file(fileName);
    // ASSERT records a fatal failure but returns only from this helper, not from the calling test.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << fileName.toStdString();
    file.write(bytes);
}

QByteArray ReadFileBytes(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool& WidgetTestProgram() {
    // main reads this flag before creating the application object, so it must be set before main
    // runs.
    static bool widgets = false;
    return widgets;
}

QString TestHomeFolder() { return gHome ? gHome->path() : QString(); }

int main(int argc, char** argv) {
    // Offscreen lets window tests run without a display; a platform already set in the environment
    // is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Window tests need the widgets' application object; the others keep the lighter core one.
    std::unique_ptr<QCoreApplication> app;
    if (WidgetTestProgram())
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new TIsolatedUserEnvironment());
    return RUN_ALL_TESTS();
}
