#include "mralite/kfiledialogservice.h"
#include "mralite/kfiledialogservicecontrol.h"

#include "vrx/kstandinreset.h"

namespace {
class AnswerMap : public dunmo::KNonAddRefReleaseUnknown<KROStringsMapImpl, IROStringsMap>
{
public:
    void clear() { m_pairs.clear(); }
};

struct Store
{
    bool available = true;
    bool saveAsEnabled = true;
    QString defaultFolder;
    bool confirm = false;
    QString fileName;
    int openSaved = 0;
    QList<kfiledialog::control::Dialog> dialogs;
    AnswerMap answer;
    Store()
    {
        vrx::standin::addResetHook([] { kfiledialog::control::reset(); });
    }
};

Store &store()
{
    static Store s;
    return s;
}

class StandInService : public KFileDialogService
{
public:
    int showDialog(int kind, IROStringsMap *params, IROStringsMap **result) override
    {
        Store &s = store();
        kfiledialog::control::Dialog dialog;
        dialog.kind = kind;
        int count = 0;
        if (params && params->getCount(&count) == S_OK) {
            for (int i = 0; i < count; ++i) {
                BSTR name, value;
                params->getName(i, &name);
                params->getValue(i, &value);
                dialog.params.append({name, value});
            }
        }
        s.dialogs.append(dialog);
        if (!s.confirm)
            return 0;
        s.answer.clear();
        s.answer.append(QStringLiteral("FileNames"), s.fileName);
        s.answer.append(QStringLiteral("OpenSavedFile"), QString::number(s.openSaved));
        if (result)
            *result = &s.answer;
        return 1;
    }
};
} // namespace

KFileDialogService *fileDialogService()
{
    static StandInService service;
    return store().available ? &service : nullptr;
}

bool FireDocSaveAsEnable(IKApplication *, bool)
{
    return store().saveAsEnabled;
}

QString applicationDefaultSaveFolder()
{
    return store().defaultFolder;
}

namespace kfiledialog {
namespace control {
QString Dialog::value(const QString &name) const
{
    for (const auto &pair : params) {
        if (pair.first == name)
            return pair.second;
    }
    return QString();
}
void setAvailable(bool available) { store().available = available; }
void setSaveAsEnabled(bool enabled) { store().saveAsEnabled = enabled; }
void setDefaultFolder(const QString &folder) { store().defaultFolder = folder; }
void answerWith(const QString &fileName, int openSavedFile)
{
    store().confirm = true;
    store().fileName = fileName;
    store().openSaved = openSavedFile;
}
void answerCancel() { store().confirm = false; }
QList<Dialog> dialogs() { return store().dialogs; }
void reset()
{
    Store &s = store();
    s.available = true;
    s.saveAsEnabled = true;
    s.defaultFolder.clear();
    s.confirm = false;
    s.fileName.clear();
    s.openSaved = 0;
    s.dialogs.clear();
}
} // namespace control
} // namespace kfiledialog
