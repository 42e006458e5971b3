// Plain driver of the fuzz targets: feeds every file of the folders (or the
// files) named on the command line once to the entry function of the target
// named first, so that the inputs found while fuzzing stay fixed in ordinary
// test runs: kyex_fuzz_replay <target> <files or folders...>.
#include "replaytargets.h"
#include "fuzzsupport.h"

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv)
{
    const ReplayTarget *target = kReplayTargets;
    while (target->name && (argc < 2 || std::strcmp(target->name, argv[1]) != 0))
        ++target;
    if (!target->name) {
        std::fprintf(stderr, "usage: %s <target> <files or folders...>; targets:", argv[0]);
        for (const ReplayTarget *t = kReplayTargets; t->name; ++t)
            std::fprintf(stderr, " %s", t->name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    QStringList files;
    for (int i = 2; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        if (QFileInfo(path).isDir()) {
            QDirIterator it(path, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                files << it.next();
        } else {
            files << path;
        }
    }
    std::sort(files.begin(), files.end());
    if (files.isEmpty()) {
        std::fprintf(stderr, "no input files\n");
        return 1;
    }
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return 1;
        }
        const QByteArray data = file.readAll();
        std::fprintf(stderr, "replay %s (%d bytes)\n", qPrintable(path), data.size());
        target->entry(reinterpret_cast<const uint8_t *>(data.constData()), size_t(data.size()));
    }
    std::printf("replayed %d inputs\n", int(files.size()));
    std::fflush(stdout);
    std::fflush(stderr);
    // Ends without the static destructors: the shared client's network
    // thread may still be winding down a request an input gave up, and Qt's
    // process-wide tables must not go away under it.
    kyexfuzz::removeProcessFolder();
    std::_Exit(0);
}
