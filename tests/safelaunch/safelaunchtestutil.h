#pragma once
// Helpers of the launch tests: a case run in a child process of its own (the
// library keeps its answers per process), copies of the recording program,
// and a suite installation with its folders, registry values and signers.
#include "win32/win32control.h"

#include "kyexaddons.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <string>

namespace safelaunchtest {
// In the test process: runs the current test alone in a child process, checks
// that it passed and returns true (the caller returns). In that child: false.
bool runInChild(const QMap<QString, QString> &environment = {});
#define SAFELAUNCH_CHILD_CASE(...)                                   \
    do {                                                             \
        if (::safelaunchtest::runInChild(__VA_ARGS__))               \
            return;                                                  \
    } while (0)

std::wstring wide(const QString &text);
QString fromWide(const std::wstring &text);

// Writes a file (making its folder); returns its Windows path.
QString placeFile(const QString &linuxPath, const QByteArray &bytes = "content");
// Copies the recording program to linuxPath; returns its Windows path.
QString placeRecorder(const QString &linuxPath);

struct LaunchRecord
{
    QStringList arguments;
    QMap<QString, QString> tags;  // the "_k_Scenario_t_" variables
};
// Waits (with a deadline) for count records of the program of that file name
// and reads the first.
bool waitForRecord(const QString &programName, LaunchRecord *record, int count = 1);
// Points the recording program at the test's temporary folder.
void recordLaunchesHere();

// The "_k_Scenario_t_" variables of this process.
QMap<QString, QString> launchTags();

// An installed suite under the test's temporary folder: the machine's
// "InstallRoot" names root, the system modules are in place, the shell's
// application-data folder is appData, and the maker's names are set.
struct Suite
{
    QString root, programDir, addons, utility, zavuvad, appData, bremolta, outside;  // Linux paths
    win32control::SigningIdentity trustedRoot, maker, other;
    static QString makerName() { return kyexaddons::makerName(); }
    // Places a file in folder (Linux) signed by signer (none when null); returns its Windows path.
    QString place(const QString &folder, const QString &name, const win32control::SigningIdentity *signer,
                  const QByteArray &bytes = "program") const;
};
Suite makeSuite();
// Writes one of the suite's hash lists ("verify_hash.dat" under verezu6\data).
void writeHashList(const Suite &suite, const QByteArray &content);
// The SHA-256 of bytes in lowercase hexadecimal.
QByteArray sha256Hex(const QByteArray &bytes);
} // namespace safelaunchtest
