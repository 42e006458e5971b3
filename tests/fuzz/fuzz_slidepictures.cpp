// The slide picture reply handlers on any bytes: the id reply of a task with
// records, then the picture adapter's reply to each request it filed; a
// picture the reply names is saved only inside the temporary folder.
#include "fuzzsupport.h"

#include "intentions/pictures/kslideimgtask.h"
#include "transport/shared/kyexidentifiers.h"

#include <QDir>
#include <QFileInfo>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kyexfuzz::ensureApp();
    const QByteArray body = kyexfuzz::bytes(data, size);
    KSlideImgTask task(nullptr);
    for (const char *key : {"a", "b", "k1"}) {
        KSlideImgRecord record;
        record.candidateIds = QStringList{QStringLiteral("c1"), QStringLiteral("c2")};
        task.setRecord(QString::fromLatin1(key), record);
    }
    task.onRequestImgIdFinish(QStringLiteral("r"), body);
    const QString folder = QDir(generatePptTempDir()).absolutePath();
    for (const QString &id : task.pendingRequestIds()) {
        task.onRequestImgUrlFinish(id, body);
        for (const char *key : {"a", "b", "k1"}) {
            const QString url = task.record(QString::fromLatin1(key)).pictureUrl;
            if (url.isEmpty())
                continue;
            const QString target = KSlideImgTask::pictureTargetPath(url);
            kyexfuzz::check(QFileInfo(target).absolutePath() == folder, "a picture is saved inside the temporary folder");
        }
    }
    return 0;
}
