#include "safelaunchtestutil.h"

#include "kyextestutil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

namespace safelaunchtest {
namespace {
// Holds the full test name rather than a flag, so a value inherited by a different test does not
// make that test skip its own child.
const char kChildVariable[] = "KYEX_SAFELAUNCH_CHILD_CASE";

QString currentTestName()
{
    // current_test_info() is null outside a running test, so this may be called from a test only.
    // The result has the form the filter takes, such as "HashList.LinesLabelsAndDigests".
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    return QString::fromUtf8(info->test_suite_name()) + QLatin1Char('.') + QString::fromUtf8(info->name());
}
} // namespace

bool runInChild(const QMap<QString, QString> &environment)
{
    const QString name = currentTestName();
    if (qEnvironmentVariable(kChildVariable) == name)
        return false;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (auto it = environment.begin(); it != environment.end(); ++it)
        env.insert(it.key(), it.value());
    // Inserted after the caller's variables, so that none of them can replace it and leave the
    // child starting children of its own.
    env.insert(QString::fromLatin1(kChildVariable), name);
    child.setProcessEnvironment(env);
    // Failure texts on either channel end up in the one output that the checks below print.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(kyextest::testBinary(), {QStringLiteral("--gtest_filter=") + name});
    EXPECT_TRUE(child.waitForFinished(120000)) << qPrintable(name);
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.constData();
    EXPECT_EQ(child.exitCode(), 0) << output.constData();
    // An exit code of 0 can also come from a run in which the filter matched nothing or the test
    // was skipped; this line shows that one test really passed.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.constData();
    // Also reached when a check above failed: the failure is already recorded in the parent, and
    // the body must still not run here.
    return true;
}

std::wstring wide(const QString &text)
{
    return text.toStdWString();
}

QString fromWide(const std::wstring &text)
{
    return QString::fromStdWString(text);
}

QString placeFile(const QString &linuxPath, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(linuxPath).absolutePath());
    QFile file(linuxPath);
    // Opening truncates, so a second call for the same path replaces the content. A failure is
    // recorded without ending the test, and the path is returned all the same.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << qPrintable(linuxPath);
    return win32control::windowsPath(linuxPath);
}

QString placeRecorder(const QString &linuxPath)
{
    QDir().mkpath(QFileInfo(linuxPath).absolutePath());
    // QFile::copy refuses to overwrite, so an earlier copy has to go first.
    QFile::remove(linuxPath);
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/safelaunch_launch_recorder");
    if (!QFile::copy(program, linuxPath))
        ADD_FAILURE() << "cannot copy the recording program to " << qPrintable(linuxPath);
    QFile::setPermissions(linuxPath, QFile::permissions(linuxPath) | QFileDevice::ExeOwner);
    return win32control::windowsPath(linuxPath);
}

void recordLaunchesHere()
{
    qputenv("KYEX_LAUNCH_RECORDS", kyextest::tempFolder().toUtf8());
}

bool waitForRecord(const QString &programName, LaunchRecord *record, int count)
{
    QString found;
    const bool seen = kyextest::waitFor([&] {
        // The recorder writes under ".partial" and renames at the end, so a name that matches here
        // belongs to a complete record. The star stands for the process id.
        const QStringList records = QDir(kyextest::tempFolder())
                                        .entryList({programName + QStringLiteral(".*.record")}, QDir::Files);
        // The listing is sorted by name, not by time: of tool.999.record and tool.1000.record, the
        // second is read.
        if (records.size() >= count)
            found = kyextest::tempFolder() + QLatin1Char('/') + records.first();
        return records.size() >= count;
    });
    if (!seen)
        return false;
    QFile file(found);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("arg\t")) {
            record->arguments << QString::fromUtf8(line.mid(4));
        } else if (line.startsWith("env\t")) {
            const QByteArray entry = line.mid(4);
            // Cut at the first '=', so a value may contain further ones.
            const int eq = entry.indexOf('=');
            record->tags.insert(QString::fromUtf8(entry.left(eq)), QString::fromUtf8(entry.mid(eq + 1)));
        }
    }
    return true;
}

QMap<QString, QString> launchTags()
{
    QMap<QString, QString> tags;
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &key : env.keys()) {
        if (key.startsWith(QLatin1String("_k_Scenario_t_")))
            tags.insert(key, env.value(key));
    }
    return tags;
}

QString Suite::place(const QString &folder, const QString &name, const win32control::SigningIdentity *signer,
                     const QByteArray &bytes) const
{
    const QString path = placeFile(folder + QLatin1Char('/') + name, bytes);
    // Signed after the bytes are written, as the signature covers them; writing the file again
    // later leaves a signature that no longer fits.
    if (signer && !win32control::signFile(path, *signer))
        ADD_FAILURE() << "cannot sign " << qPrintable(path);
    return path;
}

Suite makeSuite()
{
    const QString temp = kyextest::tempFolder();
    Suite suite;
    suite.root = temp + QStringLiteral("/Bremolta");
    suite.programDir = suite.root + QStringLiteral("/verezu6");
    suite.addons = suite.programDir + QStringLiteral("/addons");
    suite.utility = suite.root + QStringLiteral("/utility");
    suite.zavuvad = suite.root + QStringLiteral("/zavuvad");
    suite.appData = temp + QStringLiteral("/AppData/Roaming");
    suite.bremolta = suite.appData + QStringLiteral("/bremolta");
    suite.outside = temp + QStringLiteral("/elsewhere");
    for (const QString &folder : {suite.addons, suite.utility, suite.zavuvad, suite.bremolta, suite.outside})
        QDir().mkpath(folder);
    const QString common = QStringLiteral("SOFTWARE\\Bremolta\\Office\\6.0\\Common");
    win32control::setRegistryString("HKLM", 64, common, "InstallRoot", win32control::windowsPath(suite.root));
    win32control::setRegistryString("HKLM", 64, common, "TrustedSigner1", Suite::makerName());
    win32control::setRegistryString("HKLM", 64, common, "TrustedSigner2", Suite::makerName() + QStringLiteral(".,"));
    win32control::installSystemModules();
    win32control::setAppDataFolder(win32control::windowsPath(suite.appData));
    suite.trustedRoot = win32control::makeRootAuthority(QStringLiteral("Stand-in Root"));
    suite.maker = win32control::makeCodeSigner(suite.trustedRoot, Suite::makerName());
    // Issued by the same root as the maker, so that the two differ in name and not in whether
    // their signatures verify.
    suite.other = win32control::makeCodeSigner(suite.trustedRoot, QStringLiteral("Someone Else Ltd"));
    return suite;
}

void writeHashList(const Suite &suite, const QByteArray &content)
{
    placeFile(suite.programDir + QStringLiteral("/data/verify_hash.dat"), content);
}

QByteArray sha256Hex(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}
} // namespace safelaunchtest
