#include "panels/hostui/kyexaishortcutsetting.h"

#include "support/hostui/kyexpanelhost.h"
#include "transport/bridges/dromiipcarg.h"

#include "hoxel/kcommand.h"
#include "hoxel/kshortcuts.h"
#include "hoxel/kxcustomribbonconfig.h"
#include "hoxel/kxmainwindow.h"
#include "mra/kcomptr.h"
#include "mra/mradocument.h"
#include "mra/mrashortcuts.h"
#include "mralite/kcloudsvrproxy.h"

#include <QCoreApplication>
#include <QKeySequence>

namespace {
const char kCommandId[] = "YexGenerateText_ShortCut";
const char kPrefix[] = "act=broadcast&";
const int kScope = 2;

KYexAIShortcutSetting *&slot()
{
    static KYexAIShortcutSetting *setting = nullptr;
    return setting;
}

QString commandId()
{
    return QLatin1String(kCommandId);
}

// "Ctrl+equal" stands for Ctrl+=.
QString normalised(const QString &value)
{
    return value == QLatin1String("Ctrl+equal") ? QStringLiteral("Ctrl+=") : value;
}

// One key combination that Qt reads back as it was given (no chords, no unknown keys).
bool isSingleKeySequence(const QString &text)
{
    const QKeySequence seq = QKeySequence::fromString(text, QKeySequence::PortableText);
    if (seq.count() != 1 || seq[0] == Qt::Key_unknown || (seq[0] & ~Qt::KeyboardModifierMask) == 0)
        return false;
    return seq.toString(QKeySequence::PortableText).compare(text, Qt::CaseInsensitive) == 0;
}

KComPtr<IKShortcutStore> shortcutStore()
{
    KComPtr<IKShortcutStore> store;
    IKApplication *app = kyexpanels::coreApplication();
    if (app)
        app->QueryInterface(mra_iidof<IKShortcutStore>(), store.putVoid());
    return store;
}

QStringList commandShortcuts(IKShortcutStore *store)
{
    QStringList list;
    if (store)
        store->getShortcuts(commandId(), kScope, &list);
    return list;
}

void sendReply(const QString &method, const std::map<std::string, std::string> &values)
{
    KCloudSvrProxy *proxy = KCloudSvrProxy::instance();
    if (!proxy)
        return;
    zep::dromi::DromiIpcArg record;
    record.method = method.toStdString();
    record.argMap = values;
    const apache::thrift::TBase *base = &record;
    proxy->ipcCall(QStringLiteral("dromiIpcCall"), {KIpcTypedArg{base, "DromiIpcArg"}});
}
} // namespace

KYexAIShortcutSetting::KYexAIShortcutSetting()
{
    if (KCloudSvrProxy *proxy = KCloudSvrProxy::instance()) {
        if (QObject *events = proxy->dromiEventObject())
            connect(events, SIGNAL(signal_broadcast(const QString &)), this, SLOT(onNotifyBroadcast(const QString &)));
    }
}

KYexAIShortcutSetting::~KYexAIShortcutSetting()
{
    if (slot() == this)
        slot() = nullptr;
}

KYexAIShortcutSetting *KYexAIShortcutSetting::instance()
{
    return slot();
}

KYexAIShortcutSetting *KYexAIShortcutSetting::ensureInstance()
{
    if (!slot())
        slot() = new KYexAIShortcutSetting;
    return slot();
}

void KYexAIShortcutSetting::releaseInstance()
{
    delete slot();
    slot() = nullptr;
}

QList<QPair<QString, QString>> KYexAIShortcutSetting::broadcastParts(const QString &message)
{
    QList<QPair<QString, QString>> parts;
    const QString prefix = QLatin1String(kPrefix);
    if (!message.startsWith(prefix, Qt::CaseInsensitive) || message.size() <= prefix.size())
        return parts;
    const QStringList pieces = message.mid(prefix.size()).split(QLatin1Char('&'));
    for (const QString &piece : pieces) {
        const int eq = piece.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString value = piece.mid(eq + 1);
        if (value.isEmpty())
            continue;
        parts.append(qMakePair(piece.left(eq), value));
    }
    return parts;
}

void KYexAIShortcutSetting::onNotifyBroadcast(const QString &message)
{
    if (!QCoreApplication::instance() || !kyexpanels::coreApplication())
        return;
    if (QCoreApplication::applicationName().compare(QLatin1String("yex"), Qt::CaseInsensitive) != 0)
        return;
    const QList<QPair<QString, QString>> parts = broadcastParts(message);
    if (parts.isEmpty() || !shortcutStore())
        return;
    for (const auto &part : parts) {
        const QString &key = part.first;
        if (key.compare(QLatin1String("YexaigcShortcut"), Qt::CaseInsensitive) == 0)
            assign(part.second);
        else if (key.compare(QLatin1String("YexaigcShortcutCheck"), Qt::CaseInsensitive) == 0)
            check(part.second);
        else if (key.compare(QLatin1String("GetYexaigcShortcut"), Qt::CaseInsensitive) == 0)
            query();
        else if (key.compare(QLatin1String("YexaigcUseShortcut"), Qt::CaseInsensitive) == 0)
            use(part.second);
    }
}

void KYexAIShortcutSetting::assign(const QString &value)
{
    const QString shortcut = normalised(value);
    // Only "#" (no shortcut) or one key combination may replace the binding.
    if (shortcut != QLatin1String("#") && !isSingleKeySequence(shortcut))
        return;
    KComPtr<IKShortcutStore> store = shortcutStore();
    if (!store)
        return;
    for (const QString &old : commandShortcuts(store.get()))
        store->unbind(old, commandId(), kScope);
    if (shortcut != QLatin1String("#"))
        store->bind(commandId(), shortcut, kScope, kScope);
    KxMainWindow *window = kyexpanels::currentMainWindow();
    KxCustomRibbonConfig *config = window ? window->customRibbonConfig() : nullptr;
    if (config && config->exportFile(QString()) >= 0)
        sendReply(QStringLiteral("notifyAIShortcutAssignResult"), {});
}

void KYexAIShortcutSetting::check(const QString &value)
{
    const QString shortcut = normalised(value);
    KComPtr<IKShortcutStore> store = shortcutStore();
    QString owner;
    if (store)
        store->getOwner(shortcut, kScope, &owner);
    sendReply(QStringLiteral("notifyAIShortcutResult"),
              {{"result", owner.isEmpty() ? "true" : "false"},
               {"conflictCmdName", shortcut.toStdString()},
               {"conflictCmdText", owner.isEmpty() ? std::string() : commandDisplayText(owner).toStdString()}});
}

void KYexAIShortcutSetting::query()
{
    const QStringList list = commandShortcuts(shortcutStore().get());
    sendReply(QStringLiteral("notifyAIShortcut"), {{"shortcut", list.value(0).toStdString()}});
}

void KYexAIShortcutSetting::use(const QString &value)
{
    const bool used = value == QLatin1String("true");
    IKApplication *app = kyexpanels::coreApplication();
    KComPtr<IKShortcutUseGroups> groups;
    if (!app || FAILED(app->QueryInterface(mra_iidof<IKShortcutUseGroups>(), groups.putVoid())) || !groups)
        return;
    int count = 0;
    groups->getCount(&count);
    // A missing group or target is passed over; the others still get the switch.
    for (int i = 0; i < count; ++i) {
        KComPtr<IKShortcutUseGroup> group;
        if (FAILED(groups->getItem(i, group.put())) || !group)
            continue;
        int targets = 0;
        group->getCount(&targets);
        for (int j = 0; j < targets; ++j) {
            KComPtr<IKShortcutUseTarget> target;
            if (SUCCEEDED(group->getItem(j, target.put())) && target)
                target->setShortcutUsed(used);
        }
    }
}

QList<KCommand *> KYexAIShortcutSetting::shortcutCommands() const
{
    QList<KCommand *> commands;
    KxMainWindow *window = kyexpanels::currentMainWindow();
    KShortcuts *shortcuts = window ? window->shortcuts() : nullptr;
    if (!shortcuts)
        return commands;
    for (int i = 0; i < shortcuts->count(); ++i) {
        KShortcut *item = shortcuts->shortcutAt(i);
        commands.append(item ? item->command() : nullptr);
    }
    return commands;
}

QString KYexAIShortcutSetting::commandDisplayText(const QString &id) const
{
    if (id.isEmpty() || !kyexpanels::currentMainWindow())
        return QString();
    for (KCommand *command : shortcutCommands()) {
        if (!command || command->property("id").toString().compare(id, Qt::CaseInsensitive) != 0)
            continue;
        QString name = command->text();
        if (name.isEmpty())
            name = command->descName();
        if (name.isEmpty())
            name = command->property("id").toString();
        return tr("All Commands") + QLatin1Char('>') + name;
    }
    return id;
}
