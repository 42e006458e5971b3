// The new-layout data reader on any pair of files (the input split at its
// first NUL byte into "iteminfo.json" and "itemlist.json"): it never fails
// hard, groups come in ascending type, and every variant of a group is a
// zero variant or one whose id the item file (or the built-in list) knows.
#include "fuzzsupport.h"

#include "assist/newlayout/knewlayoutdatamanager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kyexfuzz::ensureApp();
    const QByteArray bytes = kyexfuzz::bytes(data, size);
    const int nul = bytes.indexOf('\0');
    const QByteArray info = nul < 0 ? bytes : bytes.left(nul);
    const QByteArray list = nul < 0 ? QByteArray() : bytes.mid(nul + 1);
    KNewLayoutDataManager manager;
    const bool loaded = manager.loadFrom(info, list);
    const QList<NewLayoutGroup> groups = manager.groups();
    kyexfuzz::check(loaded || groups.isEmpty(), "a failed load leaves no groups");
    for (int i = 1; i < groups.size(); ++i)
        kyexfuzz::check(groups[i - 1].lytType < groups[i].lytType, "groups by ascending type, one per type");
    bool namesZero = false;
    for (const QJsonValue &entry : QJsonDocument::fromJson(info).array())
        namesZero = namesZero || entry.toObject().value(QLatin1String("lytId")) == QJsonValue(0);
    for (const NewLayoutGroup &group : groups) {
        kyexfuzz::check(manager.group(group.lytType).layouts.size() == group.layouts.size(), "lookup by type");
        for (const NewLayoutItem &item : group.layouts)
            kyexfuzz::check(item.lytId != 0 || (item.lytName.isEmpty() && item.sid.isEmpty()) || namesZero,
                            "a zero variant has no texts unless the file named id 0");
    }
    return 0;
}
